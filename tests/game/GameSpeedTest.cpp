// Game speed and pausing on focus loss on the real island: 3x plays the same game as 1x, only
// more frames a shown frame; pause still freezes it; the HUD button and the keys set the speed;
// a lost focus pauses a running level once and never resumes it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "combat/FightFunction.h"
#include "core/GameSettings.h"
#include "game/FlowFixture.h"
#include "game/GameFixture.h"
#include "host/core/Application.h"
#include "host/core/Random.h"
#include "host/desktop/DesktopFace.h"
#include "ui/UiManager.h"

namespace qv::test {
namespace {

constexpr const char* kSpeedButton = "Hud/Controls/SpeedButton";

// Plays `gameSeconds` of the level as the window would at the speed set: shown frame by shown
// frame, each running the game frames the window runs for one frame of the wall clock.
// Answers the shown frames it took.
int PlayShownFrames(IslandFixture& f, double gameSeconds) {
    const int gameFrames = static_cast<int>(gameSeconds / kFrame + 0.5);
    int shown = 0;
    for (int run = 0; run < gameFrames; run += GameFramesToRun(1), ++shown) f.frames(GameFramesToRun(1));
    return shown;
}

// What a player could tell apart: the clock, the hero, every fighter's place and health, the
// ledger, the wave's count and countdown, and where the dice stand.
std::string GameStateOf(IslandFixture& f) {
    std::ostringstream s;
    s.precision(9);
    s << f.run("time") << " hero " << f.run("get MainPlayer Transform.position") << " wave "
      << f.run("get WaveInfo WaveManager.waveCnt") << " " << f.run("get WaveInfo WaveManager.waveTimeDown");
    for (int res = 1; res <= 4; ++res) s << " res" << res << " " << f.run("call GameManager ResourceManager.GetResource " + std::to_string(res));
    for (Component* c : f.engine.components())
        if (auto* fight = dynamic_cast<FightFunction*>(c); fight && !fight->isDestroying()) {
            const Vec3 p = fight->transform().position();
            s << "\n" << fight->gameObject().path() << " (" << p.x << ", " << p.y << ", " << p.z << ") hp " << fight->nowHP;
        }
    s << "\nnext draw " << Random::NextUInt();
    return s.str();
}

// The same seed and inputs: the hero walks off, a Giant Boxer and a Slime come at the town, and the
// schedule is skipped to its last wave, whose monsters come out during the run.
std::string PlayTheOpeningAt(int speed) {
    IslandFixture f;
    EXPECT_EQ(f.run("speed " + std::to_string(speed)), "ok " + std::to_string(speed));
    EXPECT_EQ(Application::gameSpeed(), speed);
    for (const char* kind : {"GiantBoxer", "Slime"}) EXPECT_TRUE(f.run(std::string("spawn ") + kind + " 2.5 0 2.5").starts_with("ok "));
    EXPECT_EQ(f.run("joystick 3 4"), "ok");
    EXPECT_EQ(f.run("key press end"), "ok");
    EXPECT_EQ(PlayShownFrames(f, 4.0), 240 / speed);
    EXPECT_EQ(f.run("count EnemyController"), "ok 2");  // on their way
    std::string states = GameStateOf(f);
    EXPECT_EQ(PlayShownFrames(f, 16.0), 960 / speed);
    EXPECT_EQ(f.engine.clock().frameCount, 1202);  // the fixture's first 2, then 20 s
    return states + "\n" + GameStateOf(f);
}

TEST(GameSpeedTest, ThreeTimesTheSpeedPlaysTheSameGameAsOnce) {
    const std::string once = PlayTheOpeningAt(1);
    EXPECT_EQ(PlayTheOpeningAt(3), once);
}

class GameSpeedIslandTest : public ::testing::Test, public IslandFixture {
protected:
    GameSettings& settings() { return *GameSettings::Current(); }
    std::string label() { return run(std::string("get ") + kSpeedButton + "/Label Text.text"); }
};

// Paused, the three frames of each shown frame stand still as one would; resumed, 3x goes on.
TEST_F(GameSpeedIslandTest, PauseFreezesTheGameAtThreeTimesTheSpeed) {
    ASSERT_EQ(run("speed 3"), "ok 3");
    ASSERT_EQ(run("joystick 5 0"), "ok");
    frames(1);
    gm().uiManager()->ChangePauseState();
    const double time = engine.clock().time;
    const Vec3 hero = positionOf("MainPlayer");
    EXPECT_EQ(PlayShownFrames(*this, 1.0), 20);
    EXPECT_EQ(engine.clock().time, time);
    ExpectNear(positionOf("MainPlayer"), hero, 1e-6f);
    gm().uiManager()->ChangePauseState();
    PlayShownFrames(*this, 0.5);
    EXPECT_GT(glm::distance(positionOf("MainPlayer"), hero), 0.5f);
}

// The button cycles 1x, 2x, 3x and round again, its label with it; the keys choose a speed, as
// rebound; whatever else sets the speed (the console, the settings) shows on the button too.
TEST_F(GameSpeedIslandTest, TheButtonAndTheKeysSetTheSpeedAndTheButtonShowsIt) {
    EXPECT_EQ(label(), "ok \"1x\"");
    for (const char* shown : {"2x", "3x", "1x", "2x"}) {
        ASSERT_EQ(run(std::string("click ") + kSpeedButton), "ok");
        EXPECT_EQ(label(), std::string("ok \"") + shown + "\"");
        EXPECT_EQ(Application::gameSpeed(), shown[0] - '0');
    }
    struct Case {
        const char* key;
        int speed;
    };
    settings().keySpeed2 = "k";
    for (const Case& c : {Case{"3", 3}, Case{"1", 1}, Case{"k", 2}, Case{"2", 2}, Case{"1", 1}, Case{"2", 1}}) {
        SCOPED_TRACE(c.key);
        press(c.key);
        frames(1);
        EXPECT_EQ(settings().gameSpeed, c.speed);
    }
    EXPECT_EQ(label(), "ok \"1x\"");
    ASSERT_EQ(run("speed 3"), "ok 3");
    frames(1);
    EXPECT_EQ(label(), "ok \"3x\"");
    settings().gameSpeed = 9;  // from outside the range: played and shown as the nearest
    frames(1);
    EXPECT_EQ(label(), "ok \"3x\"");
    EXPECT_EQ(Application::gameSpeed(), 3);
    ASSERT_EQ(run(std::string("click ") + kSpeedButton), "ok");
    EXPECT_EQ(settings().gameSpeed, 1);
}

// A lost focus pauses a running level once: lost again, or lost while paused, it stays paused;
// the focus coming back resumes nothing; with the setting off nothing happens.
TEST_F(GameSpeedIslandTest, LosingTheFocusPausesARunningLevelAndOnlyThePlayerResumesIt) {
    struct Case {
        bool setting;
        bool pausedBefore;
        std::vector<const char*> events;
        bool pausedAfter;
    };
    const Case cases[] = {
        {true, false, {"lost"}, true},
        {true, false, {"lost", "lost"}, true},
        {true, false, {"lost", "gained"}, true},
        {true, true, {"lost"}, true},
        {true, false, {"gained"}, false},
        {false, false, {"lost"}, false},
        {false, true, {"lost", "gained"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", paused " << c.pausedBefore << ", "
                                        << c.events.size() << " events");
        UiManager& ui = *gm().uiManager();
        if (ui.isPaused != c.pausedBefore) ui.ChangePauseState();
        settings().pauseOnFocusLoss = c.setting;
        for (const char* event : c.events) EXPECT_EQ(run(std::string("focus ") + event), "ok");
        frames(1);
        EXPECT_EQ(ui.isPaused, c.pausedAfter);
        EXPECT_EQ(Time::timeScale(), c.pausedAfter ? 0.0f : 1.0f);
        EXPECT_EQ(run("active Dialogs/PauseBG"), c.pausedAfter ? "ok true" : "ok false");
    }
}

// Between levels the scenes keep their own pace, whatever the player's speed.
TEST(GameSpeedFlowTest, TheScenesBetweenLevelsRunAtOnce) {
    FlowFixture f("MainScene", fs::path{});
    ASSERT_EQ(f.gm().gameState, GameManager::GameState::MainScene);
    ASSERT_TRUE(Application::SetGameSpeed(3));
    EXPECT_EQ(Application::gameSpeed(), 3);
    f.Arrive("StoreScene");
    EXPECT_EQ(GameSettings::Current()->gameSpeed, 3);
    EXPECT_EQ(Application::gameSpeed(), 1);
}

}  // namespace
}  // namespace qv::test
