// The game's own seven scenes through the console, as a player clicks through them from a fresh
// data folder: a new standard game, its first cycle finished, the store, the second cycle left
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

    expect("call GameManagerGO GameManager.Finish", "ok");  // the cycle's last wave beaten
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
