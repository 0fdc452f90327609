// The game controller on the real scenes through the console's `pad`: the focus on the topmost
// menu's buttons moved by the d-pad and pressed by A, B closing, Start pausing, A buying land as
// E does where no menu is open, the shoulders stepping the game speed; and none of it without a
// pad.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "host/ui/Button.h"
#include "ui/PadMenu.h"

namespace qv::test {
namespace {

constexpr const char* kMenu = "UpgradeMenus/TowerMenu_1";
const std::string kCard = std::string(kMenu) + "/Panel/Card";
constexpr const char* kFocus = "get GameManagerGO PadController.focus";

class GamepadIslandTest : public ::testing::Test, public IslandFixture {
protected:
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    // A pad's button pressed, and the frames for it to go down and up again.
    void pad(const std::string& button) {
        expect("pad press " + button, "ok");
        expect("frames 2", "ok");
    }
    void OpenTowerMenu() {
        expect("call GameManager UiManager.SetTowerUpgradeMenuActive true 1", "ok");
        expect("frames 1", "ok");
    }
    // To the closed chunk towards +z, until its preview offers it (as a player walks up to it).
    void WalkToTheChunkAhead() {
        char move[96];
        std::snprintf(move, sizeof move, "call MainPlayer CharacterMover.Move (0, 0, %g)", 3.0 * kFrame);
        for (int i = 0; i < static_cast<int>(1.5 / kFrame); ++i) {
            expect(move, "ok");
            expect("frames 1", "ok");
        }
        expect("seconds 2", "ok");
        expect("get Island/Chunk_0_1 ChunkController.isReadyBuy", "ok true");
    }
};

TEST_F(GamepadIslandTest, WithoutAPadNoMenuTakesTheFocus) {
    OpenTowerMenu();
    expect("frames 2", "ok");
    expect(kFocus, "ok none");
    expect("exists " + kCard + "/Slot1/Buy/PadFocus", "ok false");
    expect("pad stick 0 0", "ok");  // plugged in
    expect("frames 1", "ok");
    expect(kFocus, "ok " + kCard + "/Slot1/Buy");
    expect("active " + kCard + "/Slot1/Buy/PadFocus", "ok true");
}

TEST_F(GamepadIslandTest, TheDpadMovesTheFocusToTheNearestButtonThatWayAndAPressesIt) {
    expect("pad stick 0 0", "ok");
    OpenTowerMenu();
    struct Step {
        const char* button;
        std::string focus;
    };
    const Step steps[] = {
        {"dup", "Slot1/Buy"},  // nothing above: it stays
        {"ddown", "Slot2/Buy"},  {"ddown", "Slot3/Buy"},  {"dup", "Slot2/Buy"},
        {"dright", "Slot2/Buy"},  // the buy buttons are the rightmost
        {"ddown", "Slot3/Buy"},  {"ddown", "Slot4/Buy"},  {"ddown", "Slot5/Buy"},  {"ddown", "Slot6/Buy"},
        {"ddown", "Slot7/Buy"},  {"ddown", "Slot8/Buy"},
        {"ddown", "CloseButton"},  // below the last slot, the nearer of the two foot buttons
        {"dleft", "AdButton"},   {"dright", "CloseButton"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " to " + s.focus);
        pad(s.button);
        expect(kFocus, "ok " + kCard + "/" + s.focus);
        expect("active " + kCard + "/" + s.focus + "/PadFocus", "ok true");
    }
    pad("a");  // the close button, as a click on it
    expect(std::string("get ") + kMenu + " TowerUpgradeMenuManager.isMenuActive", "ok false");
    expect(kFocus, "ok none");
    expect("exists " + kCard + "/CloseButton/PadFocus", "ok false");
}

// A player's finger on a covered button presses what covers it: A presses nothing then.
TEST_F(GamepadIslandTest, APressesTheFocusedButtonOnlyWhereNothingCoversIt) {
    expect("pad stick 0 0", "ok");
    OpenTowerMenu();
    expect("set " + kCard + "/CloseButton RectTransform.anchoredPosition (-130, 26)", "ok");  // onto the video button
    for (int i = 0; i < 8; ++i) pad("ddown");
    expect(kFocus, "ok " + kCard + "/AdButton");
    pad("a");
    expect("active Hud/Tips/Tip1", "ok false");  // the video button's "no video" note
    expect(std::string("get ") + kMenu + " TowerUpgradeMenuManager.isMenuActive", "ok true");
    expect("set " + kCard + "/CloseButton RectTransform.anchoredPosition (130, 26)", "ok");
    pad("a");
    expect("active Hud/Tips/Tip1", "ok true");
}

TEST_F(GamepadIslandTest, BClosesTheMenuAndStartPausesAndResumesAsEscapeDoes) {
    expect("pad stick 0 0", "ok");
    OpenTowerMenu();
    pad("b");
    expect(std::string("get ") + kMenu + " TowerUpgradeMenuManager.isMenuActive", "ok false");

    pad("start");
    expect("get GameManager UiManager.isPaused", "ok true");
    expect("active Dialogs/PauseBG", "ok true");
    expect(kFocus, "ok Dialogs/PauseBG/SettingsButton");  // the first that is not the way back
    pad("start");
    expect("get GameManager UiManager.isPaused", "ok false");
    pad("start");
    pad("b");  // the pause layer's way back
    expect("get GameManager UiManager.isPaused", "ok false");
    expect("active Dialogs/PauseBG", "ok false");
}

TEST_F(GamepadIslandTest, AWhereNoMenuIsOpenBuysTheLandAsEDoes) {
    expect("frames 2", "ok");
    WalkToTheChunkAhead();
    expect("call GameManager ResourceManager.SetResource 1 4", "ok");  // too little
    pad("a");
    expect("get Island/Chunk_0_1 ChunkController.state", "ok Preview");
    expect("call GameManager ResourceManager.SetResource 1 6", "ok");
    OpenTowerMenu();  // A is the menu's now: it presses the focused buy button instead
    pad("a");
    expect("get Island/Chunk_0_1 ChunkController.state", "ok Preview");
    expect("get GameManager ResourceManager.resources[1]", "ok 6");
    pad("b");
    pad("a");
    expect("get Island/Chunk_0_1 ChunkController.state", "ok Active");
    expect("get GameManager ResourceManager.resources[1]", "ok 1");
}

TEST_F(GamepadIslandTest, TheShouldersStepTheGameSpeedWithinOneToThree) {
    struct Step {
        const char* button;
        int speed;
    };
    const Step steps[] = {{"rb", 2}, {"rb", 3}, {"rb", 3}, {"lb", 2}, {"lb", 1}, {"lb", 1}};
    for (const Step& s : steps) {
        pad(s.button);
        expect("get GameManagerGO GameSettings.gameSpeed", "ok " + std::to_string(s.speed));
    }
}

// A scene of menus with a console, and the focus after each pad button pressed in turn.
struct MenuScenePad : GameFixture {
    struct Step {
        const char* button;
        const char* focus;
    };
    explicit MenuScenePad(const char* scene) {
        engine.LoadFirstScene(scene);
        frames(2);
    }
    std::string run(const std::string& line) {
        const std::vector<std::string> out = console.Run(line);
        EXPECT_EQ(out.size(), 1u) << line;
        return out.empty() ? "" : out.back();
    }
    void Press(std::initializer_list<Step> steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.button);
            EXPECT_EQ(run(std::string("pad press ") + s.button), "ok");
            frames(2);
            EXPECT_EQ(run(kFocus), std::string("ok ") + s.focus);
        }
    }
    Console console{engine, systems.input, kFrame};
};

// The title's buttons, and a dialog over them that takes the focus while it shows.
TEST(GamepadMenuTest, TheTitlesButtonsAndItsDialogTakeTheFocusInTurn) {
    MenuScenePad f("MenuScene");
    f.Press({
        {"dup", "UI/ContinueButton"},
        {"ddown", "UI/NewGameButton"},
        {"a", "UI/NewGameMenu/Card/ConfirmButton"},  // the dialog opens on its first button
        {"dright", "UI/NewGameMenu/Card/CancelButton"},
        {"b", "UI/ContinueButton"},  // closed by its cancel button: the title's first button again
    });
    EXPECT_EQ(f.run("active UI/NewGameMenu"), "ok false");
    EXPECT_EQ(f.run("scene"), "ok MenuScene");
}

// The store's upgrade panel opens on its first tile, not on the close button drawn before it.
TEST(GamepadMenuTest, TheStoresPanelOpensOnItsFirstTileAndBClosesIt) {
    MenuScenePad f("StoreScene");
    f.Press({
        {"ddown", "UI/OuterMenu/UpgradeButton"},
        {"a", "UI/GlobalStore/Items/Upgrade1"},
        {"dright", "UI/GlobalStore/Items/Upgrade2"},
        {"b", "UI/OuterMenu/NextLevelButton"},
    });
    EXPECT_EQ(f.run("active UI/GlobalStore"), "ok false");
}

// Every menu a pad works names a close button that is there, in every scene.
TEST(GamepadMenuTest, EveryPadMenusCloseButtonIsAButtonBelowIt) {
    for (const char* scene : {"MenuScene", "ModeScene", "StoreScene", "StoreSceneENDLESS", "WinScene", "LoseScene",
                              "MainScene"}) {
        SCOPED_TRACE(scene);
        GameFixture f;
        f.engine.LoadFirstScene(scene);
        int menus = 0;
        for (Component* c : f.engine.components()) {
            const PadMenu* menu = c ? GameObject::As<PadMenu>(c) : nullptr;
            if (!menu) continue;
            ++menus;
            if (menu->closeButton.empty()) continue;
            const GameObject* close = menu->CloseButtonObject();
            EXPECT_TRUE(close && close->GetComponent<Button>()) << menu->gameObject().path() << ": " << menu->closeButton;
        }
        EXPECT_GT(menus, 0);
    }
}

}  // namespace
}  // namespace qv::test
