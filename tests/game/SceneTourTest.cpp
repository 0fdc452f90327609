// The game's own seven scenes through the console, as a player clicks through them from a fresh
// data folder: a new standard game, its first cycle's four waves beaten, the store, the second cycle left
// early, back to the title, and the continue that finds the save outside a level. The exit
// questions pause the game: staying must run it on, or no fade would ever end.
#include <gtest/gtest.h>

#include "game/FlowFixture.h"

namespace qv::test {
namespace {

class SceneTourTest : public ::testing::Test, public FlowFixture {
protected:
    SceneTourTest() : FlowFixture("MenuScene", {}) {}

    void expect(const std::string& line, const std::string& answer) {
        EXPECT_EQ(console.Run(line), std::vector<std::string>{answer}) << line;
    }
    // Clicks, then lets the scene change's fade run out; the next scene is up and fading in.
    void clickAndArrive(const std::string& button, const std::string& next, double fade = 0.7) {
        expect("click " + button, "ok");
        seconds(fade + 0.05);
        ASSERT_EQ(scene(), next) << "after " << button;
        frames(2);
    }
    void expectStoreLabel(const std::string& text) {
        expect("get UI/OuterMenu/NextLevelButton/Label Text.text", "ok \"" + text + "\"");
    }

    std::string answer(const std::string& line) {
        const std::vector<std::string> out = console.Run(line);
        return out.empty() ? "" : out.back();
    }
    // The four waves of the first cycle from the corner (2, 2), opened by way of the land between,
    // fought off by the hero in fight mode beside the warehouse, its attack raised as the
    // blacksmith would raise it; each countdown cut short as the fight-at-once button does.
    void BeatTheFirstCycle() {
        for (const char* chunk : {"Chunk_1_0", "Chunk_2_0", "Chunk_2_1", "Chunk_2_2"})
            expect(std::string("call Island/") + chunk + " ChunkController.BuyChunk true", "ok");
        expect("set GameManagerGO GameManager.isPlayerFight true", "ok");
        expect("call MainPlayer PlayerController.SetAtk 100", "ok");
        expect("set MainPlayer Transform.position (2.1, 0, -0.6)", "ok");
        frames(2);
        for (int wave = 1; wave <= 4; ++wave) {
            SCOPED_TRACE("wave " + std::to_string(wave));
            expect("click WaveInfo/Window/FightButton", "ok");  // down to 11 s
            frames(1);
            expect("click WaveInfo/Window/FightButton", "ok");  // and at once
            frames(2);
            int frame = 0;
            while (answer("get WaveInfo WaveManager.isWaveWindowShow") != "ok true" &&
                   answer("get GameManagerGO GameManager.isFinish") != "ok true" && ++frame < 60 * 60)
                frames(1);
            ASSERT_LT(frame, 60 * 60) << "the wave did not end within a minute";
        }
        expect("get WaveInfo WaveManager.waveCnt", "ok 5");
        expect("get GameManagerGO GameManager.isFinish", "ok true");
    }

    Console console{engine, systems.input, kFrame};
};

TEST_F(SceneTourTest, ANewStandardGameThroughTwoCyclesAndBackByContinue) {
    expect("click UI/ExitButton", "ok");
    expect("click UI/ExitMenu/Card/CancelButton", "ok");
    expect("click UI/NewGameButton", "ok");
    expect("active UI/NewGameMenu", "ok true");
    clickAndArrive("UI/NewGameMenu/Card/ConfirmButton", "ModeScene");
    clickAndArrive("UI/StandardButton", "MainScene");
    expect("get GameManagerGO GameManager.gameCycleNum", "ok 1");
    expect("active ButtonMenu/Leave", "ok false");  // the first cycle offers no leave

    BeatTheFirstCycle();
    seconds(2.05);
    ASSERT_EQ(scene(), "LoseScene");
    frames(2);
    expect("active UI/LoseMenu/Info", "ok true");
    expect("active UI/LoseMenu/InfoEndless", "ok false");
    clickAndArrive("UI/LoseMenu/StoreButton", "StoreScene");
    expectStoreLabel("  下一关 (2/5)");
    expect("active UI/OuterMenu/MushroomWelcome", "ok true");
    expect("active UI/ResourceBar/Glory", "ok true");  // the purse

    clickAndArrive("UI/OuterMenu/NextLevelButton", "MainScene");
    expect("get GameManagerGO GameManager.gameCycleNum", "ok 2");
    expect("click Hud/Controls/ExitButton", "ok");
    expect("active Dialogs/PauseBG", "ok true");
    expect("click Dialogs/ExitMenu/Card/StayButton", "ok");
    expect("active Dialogs/PauseBG", "ok false");
    expect("click ButtonMenu/Leave", "ok");
    expect("active LeaveMenu/Panel", "ok true");
    clickAndArrive("LeaveMenu/Panel/Card/LeaveButton", "LoseScene", 2.0);
    clickAndArrive("UI/LoseMenu/StoreButton", "StoreScene");
    expectStoreLabel("  下一关 (2/5)");  // a left cycle is played again
    expect("active UI/OuterMenu/MushroomDiscount", "ok true");

    clickAndArrive("UI/OuterMenu/MenuButton", "MenuScene");
    clickAndArrive("UI/ContinueButton", "ModeScene");  // the save was made outside a level
    clickAndArrive("UI/StandardButton", "StoreScene");
    expectStoreLabel("  下一关 (2/5)");
    expect("get GameManagerGO GameManager.gameCycleNum", "ok 2");
}

}  // namespace
}  // namespace qv::test
