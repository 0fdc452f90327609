// The UI shell on the test data's small scenes: tips (their shared element, their sounds and
// how they overlap), the fades muting effects, pause freezing the game but not the UI, leaving
// a paused game, the volume button, the buy button, the fight-at-once dialog, the lose texts,
// the store's next-level label and welcome.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/SfxManager.h"
#include "combat/WaveManager.h"
#include "game/FlowFixture.h"
#include "host/console/Console.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "ui/EmphasizeAnimator.h"

namespace qv::test {
namespace {

class UiManagerTest : public ::testing::Test, public FlowFixture {
public:
    UiManagerTest() : FlowFixture("MainScene") { frames(1); }

    bool Shown(const char* path) { return engine.FindByPath(path)->activeSelf(); }
    long Played(const std::string& sound) { return std::count(played().begin(), played().end(), sound); }
    std::string TextAt(const char* path) { return engine.FindByPath(path)->GetComponentInChildren<Text>(true)->text; }
};

TEST_F(UiManagerTest, ASaveAndAFailedVideoShareTheSilentTipEveryOtherTipSounds) {
    struct Case {
        TipType tip;
        int element;
        bool sounds;
    };
    const Case cases[] = {{TipType::NoAdTip, 1, true},     {TipType::NoMoneyTip, 2, true},
                          {TipType::MaxLevelTip, 3, true}, {TipType::PrerequisiteTip, 4, true},
                          {TipType::PirzeTip, 5, true},    {TipType::LoadingAdTip, 6, true},
                          {TipType::SaveTip, 7, false},    {TipType::LoadAdFailTip, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        played().clear();
        ui().ShowTip(c.tip);
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(ui().tips[static_cast<std::size_t>(i)]->activeSelf(), i == c.element) << "tip " << i;
        EXPECT_EQ(Played("BigBubbleSFX"), c.sounds ? 1 : 0);
        seconds(1.05);
        EXPECT_FALSE(ui().tips[static_cast<std::size_t>(c.element)]->activeSelf());
    }
}

// Each tip hides the others at once and only itself a second later: one shown again within
// that second goes when the first showing's second is up.
TEST_F(UiManagerTest, ANewTipHidesTheOthersAndATipShownAgainGoesWithTheFirst) {
    ui().ShowTip(TipType::NoMoneyTip);
    seconds(0.5);
    ui().ShowTip(TipType::MaxLevelTip);
    EXPECT_FALSE(Shown("Hud/Tips/Tip2"));
    EXPECT_TRUE(Shown("Hud/Tips/Tip3"));
    ui().ShowTip(TipType::NoMoneyTip);
    seconds(0.55);  // the first NoMoneyTip's second is up
    EXPECT_FALSE(Shown("Hud/Tips/Tip2"));
    seconds(1.0);
    EXPECT_FALSE(Shown("Hud/Tips/Tip3"));
}

// From the start of a fade to black until the next scene's fade-in has ended, effects are
// muted; the black layer then stays, transparent.
TEST_F(UiManagerTest, AFadeMutesEffectsUntilTheNextSceneHasFadedIn) {
    GameObject* audio = make("AudioManager");
    KeepAcrossLoads(audio);
    auto* effects = audio->AddComponent<SfxManager>();
    seconds(1.0);
    Image* black = GameObject::Find("Black")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(black->color.a, 0.0f);  // this scene's fade-in is over
    gm().LoadModeScene();
    EXPECT_TRUE(gm().isFading);
    EXPECT_EQ(effects->defaultVolume, 0.0f);
    seconds(0.35);
    EXPECT_NEAR(black->color.a, 0.5f, 0.03f);
    played().clear();
    ui().BubbleSFX();
    EXPECT_TRUE(played().empty());
    seconds(0.4);
    ASSERT_EQ(scene(), "ModeScene");
    seconds(0.9);
    EXPECT_TRUE(gm().isFading);
    EXPECT_GT(GameObject::Find("Black")->GetComponent<Image>()->color.a, 0.0f);
    seconds(0.15);
    EXPECT_FALSE(gm().isFading);
    EXPECT_FLOAT_EQ(effects->defaultVolume, 0.6f);
    EXPECT_FLOAT_EQ(GameObject::Find("Black")->GetComponent<Image>()->color.a, 0.0f);
    EXPECT_TRUE(Shown("Black"));
}

// Paused, game time stands still: countdowns, waits and falling bodies; the keys and the
// buttons still answer. A second press runs the game on.
TEST_F(UiManagerTest, PauseFreezesTheGameButNotTheUi) {
    WaveManager& waves = *gm().waveManager();
    waves.ShowWaveWindow();
    GameObject* crate = make("Crate");
    crate->transform().SetPosition(Vec3(0, 50, 0));
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    frames(2);
    press("escape");
    frames(1);
    ASSERT_TRUE(ui().isPaused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(GameObject::Find("Hud/PauseButton")->GetComponent<Image>()->sprite, "play");
    EXPECT_TRUE(Shown("Hud/PauseBG"));
    const double time = Time::time();
    const float countdown = waves.waveTimeDown;
    const float height = crate->transform().position().y;
    ui().ShowTip(TipType::NoMoneyTip);
    frames(120);
    EXPECT_EQ(Time::time(), time);
    EXPECT_EQ(waves.waveTimeDown, countdown);
    EXPECT_EQ(crate->transform().position().y, height);
    EXPECT_TRUE(Shown("Hud/Tips/Tip2"));  // its second has not passed

    Console console{engine, systems.input, kFrame};
    EXPECT_EQ(console.Run("click Hud/PauseButton"), std::vector<std::string>{"ok"});
    frames(1);
    EXPECT_FALSE(ui().isPaused);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameObject::Find("Hud/PauseButton")->GetComponent<Image>()->sprite, "pause");
    EXPECT_FALSE(Shown("Hud/PauseBG"));
    frames(30);
    EXPECT_LT(waves.waveTimeDown, countdown);
    EXPECT_LT(crate->transform().position().y, height);
}

TEST_F(UiManagerTest, LeavingAPausedGameRunsTimeAgainAndQuitsAfterTheFade) {
    ui().ChangePauseState();
    ui().ExitGame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    seconds(0.65);
    EXPECT_FALSE(Application::isQuitRequested());
    seconds(0.1);
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST_F(UiManagerTest, TheVolumeButtonTurnsExactlyOneOffAndAnythingElseOn) {
    struct Case {
        float before;
        float after;
        const char* icon;
    };
    for (const Case c : {Case{1.0f, 0.0f, "volume-off"}, Case{0.0f, 1.0f, "volume-on"}, Case{0.5f, 1.0f, "volume-on"}}) {
        SCOPED_TRACE(c.before);
        gm().globalVolume = c.before;
        ui().OnVolumeButtonClick();
        EXPECT_EQ(gm().globalVolume, c.after);
        EXPECT_EQ(GameObject::Find("Hud/VolumeButton")->GetComponent<Image>()->sprite, c.icon);
    }
}

// The chunks ask for the button every frame: it pulses and sounds once; bought, it is out of
// sight until asked for again.
TEST_F(UiManagerTest, TheBuyButtonShownTwiceSoundsOnce) {
    GameObject* button = GameObject::Find("Hud/BuyChunkButton");
    const Vec3 home = ui().oriBuyChunkButtonPos;
    played().clear();
    ui().ShowBuyChunkButton();
    ui().ShowBuyChunkButton();
    EXPECT_EQ(Played("BigBubbleSFX"), 1);
    EXPECT_EQ(button->GetComponent<EmphasizeAnimator>()->rate.size(), 1u);
    ui().BuyChunk();
    ExpectNear(button->transform().position(), Vec3(10000.0f));
    ui().ShowBuyChunkButton();
    ExpectNear(button->transform().position(), home);
    EXPECT_EQ(Played("BigBubbleSFX"), 2);
}

// Before the first wave of cycle 2 the command asks first; confirming cuts the countdown.
TEST_F(UiManagerTest, FightAtOnceAsksBeforeTheFirstWaveAndConfirmingCutsTheCountdown) {
    WaveManager& waves = *gm().waveManager();
    waves.isFirstWave = true;
    waves.ShowWaveWindow();
    waves.waveTimeDown = 100.0f;
    played().clear();
    waves.FightAtOnce();
    EXPECT_TRUE(Shown("Hud/FightAtOnceMenu"));
    EXPECT_EQ(waves.waveTimeDown, 100.0f);
    ui().ConfirmFightAtOnce();
    EXPECT_FALSE(Shown("Hud/FightAtOnceMenu"));
    EXPECT_EQ(waves.waveTimeDown, 11.0f);
    EXPECT_EQ(played(), (std::vector<std::string>{"HeavyClickSFX", "GunShootSFX", "HeavyClickSFX", "HeavyClickSFX"}));
}

TEST_F(UiManagerTest, TheLoseSceneNamesTheEndlessWavesBeatenAndItsGlory) {
    struct Case {
        bool endless;
        bool standardShown;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.endless);
        gm().isInEndless = c.endless;
        gm().advanceLayerIns = 6;
        gm().gloryLastCycleENDLESS = 1600;
        Arrive("LoseScene");
        EXPECT_EQ(Shown("LoseMenu/Info"), c.standardShown);
        EXPECT_EQ(Shown("LoseMenu/InfoEndless"), !c.standardShown);
        if (c.endless) EXPECT_EQ(TextAt("LoseMenu/InfoEndless"), "您在本局中战胜了 5 波敌人\n获得了 1.6K 荣誉值!");
        EXPECT_EQ(LogCount("失败页面"), 1);
        log.clear();
    }
}

TEST_F(UiManagerTest, TheStoreNamesTheNextCycleAndWelcomesOnlyTheFirst) {
    struct Case {
        const char* scene;
        int cycle;
        bool finished;
        const char* label;
        bool welcome;
    };
    const Case cases[] = {
        {"StoreScene", 2, true, "  下一关 (3/5)", false},
        {"StoreScene", 2, false, "  下一关 (2/5)", false},
        {"StoreScene", 1, true, "  下一关 (2/5)", true},
        {"StoreSceneENDLESS", 1, false, "  下一关 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gm().gameCycleNum = c.cycle;
        gm().isFinish = c.finished;
        Arrive(c.scene);
        EXPECT_EQ(TextAt("Outer/NextLevel"), c.label);
        EXPECT_EQ(Shown("Welcome"), c.welcome);
        EXPECT_EQ(Shown("Discount"), !c.welcome);
    }
}

}  // namespace
}  // namespace qv::test
