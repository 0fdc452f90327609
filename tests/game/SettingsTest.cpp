// The player's settings on the game's own scenes: kept in their own store across a restart of
// the binary and a new game, stored values refused where they are read, the volumes on top of
// the scene's loudness and the master switch, and the panel from the title and from the pause
// overlay, by its buttons and by the keys, with a binding changing what its key does.
#include <gtest/gtest.h>

#include "audio/MusicManager.h"
#include "audio/SfxController.h"
#include "core/GameSettings.h"
#include "game/FlowFixture.h"
#include "game/GameProcess.h"
#include "host/audio/AudioSource.h"
#include "host/core/Application.h"
#include "host/input/Input.h"
#include "host/ui/Canvas.h"
#include "ui/SettingsMenu.h"

namespace qv::test {
namespace {

constexpr const char* kCard = "Settings/Panel/Card/";

class SettingsTest : public ::testing::Test, public FlowFixture {
protected:
    explicit SettingsTest(const std::string& scene = "MenuScene", const std::function<void()>& beforeLoad = {})
        : FlowFixture(scene, {}, beforeLoad) {}

    GameSettings& settings() { return *GameSettings::Current(); }
    bool PanelOpen() { return engine.FindByPath("Settings/Panel")->activeSelf(); }
    void click(const std::string& path) { ASSERT_EQ(console.Run("click " + path), std::vector<std::string>{"ok"}) << path; }
    void key(const std::string& name) {
        press(name);
        frames(2);
    }
    std::string Shown(const std::string& row) {
        const std::vector<std::string> out = console.Run("get " + std::string(kCard) + row + " Text.text");
        return out.empty() ? "" : out.front();
    }

    Console console{engine, systems.input, kFrame};
};

// The first run changes two settings and starts a new game, then is killed; the next run of the
// binary finds them, and the new game's erased save left them alone.
TEST(SettingsRestartTest, SettingsSurviveANewGameAndARestartOfTheBinary) {
    TempDir dir;
    {
        GameProcess game(dir.path());
        for (const std::string line : {"frames 2", "click UI/SettingsButton", "click Settings/Panel/Card/MusicVolume/Less",
                                       "click Settings/Panel/Card/KeyBuy/Value", "key press k", "frames 3",
                                       "click Settings/Panel/Card/CloseButton", "click UI/NewGameButton",
                                       "click UI/NewGameMenu/Card/ConfirmButton", "seconds 1"})
            ASSERT_EQ(game.Ask(line), "ok") << line;
        EXPECT_EQ(game.Ask("get GameManagerGO GameManager.gameCycleNum"), "ok 1");
        game.Kill();  // as a crash would: what is kept was flushed when it changed
    }
    GameProcess game(dir.path());
    ASSERT_EQ(game.Ask("frames 2"), "ok");
    EXPECT_EQ(game.Ask("get GameManagerGO GameSettings.musicVolume"), "ok 90");
    EXPECT_EQ(game.Ask("get GameManagerGO GameSettings.keyBuy"), "ok \"k\"");
    EXPECT_EQ(game.Ask("get GameManagerGO GameSettings.effectVolume"), "ok 100");
}

// A value that is no value of its setting, or of the wrong kind, is named in the log and leaves
// the default; good values beside them are taken.
struct StoredValue {
    const char* name;
    int number;
    const char* text;  // stored as text when not null
    bool refused;
};
const StoredValue kStored[] = {
    {"gameSpeed", 7, nullptr, true},      {"musicVolume", -5, nullptr, true}, {"uiScale", 0, "big", true},
    {"frameCap", 45, nullptr, true},      {"fullScreen", 2, nullptr, true},   {"keyBuy", 0, "f13", true},
    {"keyPause", 5, nullptr, true},       {"effectVolume", 40, nullptr, false}, {"keyWalkUp", 0, "i", false},
    {"rangeRings", 1, nullptr, false},
};

void WriteStoredValues() {
    KeyValueStore store(Storage::SettingsFile());
    for (const StoredValue& v : kStored) {
        const std::string key = std::string(GameSettings::kKeyPrefix) + v.name;
        if (v.text) store.SetString(key, v.text);
        else store.SetInt(key, v.number);
    }
    store.Flush();
}

class StoredSettingsTest : public SettingsTest {
protected:
    StoredSettingsTest() : SettingsTest("MenuScene", WriteStoredValues) {}
};

TEST_F(StoredSettingsTest, BadStoredValuesAreLoggedByKeyAndKeepTheirDefaults) {
    const GameSettings defaults;
    const GameSettings& s = settings();
    EXPECT_EQ(s.gameSpeed, defaults.gameSpeed);
    EXPECT_EQ(s.musicVolume, defaults.musicVolume);
    EXPECT_EQ(s.uiScale, defaults.uiScale);
    EXPECT_EQ(s.frameCap, defaults.frameCap);
    EXPECT_EQ(s.fullScreen, defaults.fullScreen);
    EXPECT_EQ(s.keyBuy, defaults.keyBuy);
    EXPECT_EQ(s.keyPause, defaults.keyPause);
    EXPECT_EQ(s.effectVolume, 40);
    EXPECT_EQ(s.keyWalkUp, "i");
    EXPECT_TRUE(s.rangeRings);
    for (const StoredValue& v : kStored)
        EXPECT_EQ(log.contains(std::string("设置 settings.") + v.name + " "), v.refused) << v.name;
    EXPECT_EQ(Canvas::screenScale(), 1.0f);
}

// The music's volume is the scene's loudness times the master switch times the player's share;
// an effect plays at its own loudness times the player's share.
TEST_F(SettingsTest, TheVolumesMultiplyTheScenesLoudnessAndTheMasterSwitch) {
    MusicManager& music = *gm().musicManager();
    AudioSource& playing = *music.currentMusic;
    settings().musicVolume = 50;
    settings().Save();
    EXPECT_FLOAT_EQ(music.volume, MusicManager::defaultVolumeMenu * 0.5f);
    EXPECT_FLOAT_EQ(playing.volume, music.volume);
    ui().OnVolumeButtonClick();  // master off
    EXPECT_FLOAT_EQ(playing.volume, 0.0f);
    ui().OnVolumeButtonClick();
    EXPECT_FLOAT_EQ(playing.volume, MusicManager::defaultVolumeMenu * 0.5f);

    NullAudio& audio = *systems.audio.nullAudio();
    SfxController& sfx = *GameObject::Find("GameManager")->GetComponent<SfxController>();
    sfx.BubbleSFX();
    const float full = audio.played().back().volume;
    settings().effectVolume = 30;
    settings().Save();
    sfx.BubbleSFX();
    EXPECT_FLOAT_EQ(audio.played().back().volume, full * 0.3f);
}

// Each button of the panel opened from the title changes its setting, shows the new value and
// puts it into effect; numbers stop at their ends.
TEST_F(SettingsTest, ThePanelFromTheTitleChangesEachSettingByItsButtons) {
    EXPECT_FALSE(PanelOpen());
    click("UI/SettingsButton");
    ASSERT_TRUE(PanelOpen());
    struct Case {
        const char* button;
        const char* value;  // the row's value text afterwards
        std::function<bool()> inEffect;
    };
    const GameSettings& s = settings();
    const Case cases[] = {
        {"GameSpeed/More", "GameSpeed/Value", [&] { return s.gameSpeed == 2; }},
        {"GameSpeed/More", "GameSpeed/Value", [&] { return s.gameSpeed == 3; }},
        {"GameSpeed/More", "GameSpeed/Value", [&] { return s.gameSpeed == 3; }},
        {"MusicVolume/Less", "MusicVolume/Value", [&] { return s.musicVolume == 90; }},
        {"EffectVolume/More", "EffectVolume/Value", [&] { return s.effectVolume == 100; }},
        {"UiScale/More", "UiScale/Value", [&] { return s.uiScale == 105 && Canvas::screenScale() == 1.05f; }},
        {"FrameCap/Less", "FrameCap/Value", [&] { return Application::targetFrameRate() == 30 && Application::frameRateCapped(); }},
        {"FrameCap/More", "FrameCap/Value", [&] { return s.frameCap == 60; }},
        {"FrameCap/More", "FrameCap/Value", [&] { return s.frameCap == 0 && !Application::frameRateCapped(); }},
        {"FullScreen/Value", "FullScreen/Value/Label", [&] { return s.fullScreen && Application::fullScreenWanted(); }},
        {"RangeRings/Value", "RangeRings/Value/Label", [&] { return s.rangeRings; }},
        {"CycleStats/Value", "CycleStats/Value/Label", [&] { return !s.cycleStats; }},
    };
    const char* shown[] = {"2x", "3x", "3x", "90%", "100%", "105%", "30", "60", "不限", "开", "开", "关"};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].button);
        click(kCard + std::string(cases[k].button));
        EXPECT_TRUE(cases[k].inEffect());
        EXPECT_EQ(Shown(cases[k].value), "ok \"" + std::string(shown[k]) + "\"");
    }
    click(kCard + std::string("CloseButton"));
    EXPECT_FALSE(PanelOpen());
    Application::SetFullScreenWanted(false);
}

// Up and down move the mark, left and right change the marked row, escape closes.
TEST_F(SettingsTest, ThePanelIsWorkedByTheKeys) {
    click("UI/SettingsButton");
    key("down");
    EXPECT_TRUE(engine.FindByPath(std::string(kCard) + "MusicVolume/Focus")->activeSelf());
    EXPECT_FALSE(engine.FindByPath(std::string(kCard) + "GameSpeed/Focus")->activeSelf());
    key("left");
    key("left");
    EXPECT_EQ(settings().musicVolume, 80);
    key("up");
    key("right");
    EXPECT_EQ(settings().gameSpeed, 2);
    key("escape");
    EXPECT_FALSE(PanelOpen());
}

class PausedSettingsTest : public SettingsTest {
protected:
    PausedSettingsTest() : SettingsTest("MainScene") { frames(2); }
};

// From the pause overlay: escape closes the panel and leaves the game paused. The pause key
// bound to k through the panel pauses on k and no longer on escape; a walk key bound to one
// another action had swaps with it, and the hero's axis follows the binding.
TEST_F(PausedSettingsTest, ThePanelOverThePauseRebindsTheKeysTheGameReads) {
    key("escape");
    ASSERT_TRUE(ui().isPaused);
    click("Dialogs/PauseBG/SettingsButton");
    ASSERT_TRUE(PanelOpen());
    key("escape");
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(ui().isPaused);

    click("Dialogs/PauseBG/SettingsButton");
    click(kCard + std::string("KeyPause/Value"));
    EXPECT_EQ(Shown("KeyPause/Value/Label"), "ok \"请按键…\"");
    key("k");
    EXPECT_EQ(settings().keyPause, "k");
    EXPECT_EQ(Shown("KeyPause/Value/Label"), "ok \"K\"");
    click(kCard + std::string("KeyWalkUp/Value"));
    key("e");
    EXPECT_EQ(settings().keyWalkUp, "e");
    EXPECT_EQ(settings().keyBuy, "w");
    click(kCard + std::string("CloseButton"));
    EXPECT_TRUE(ui().isPaused);

    key("k");
    EXPECT_FALSE(ui().isPaused);
    key("escape");
    EXPECT_FALSE(ui().isPaused);
    systems.input.QueueKeyDown("e");
    frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    systems.input.QueueKeyUp("e");
}

}  // namespace
}  // namespace qv::test
