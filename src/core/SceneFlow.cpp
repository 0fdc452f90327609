// The game manager's part in the chain of scenes: the scene-change routines, the end of a
// cycle and its glory settlement, and the doubled glory of the store's rewarded video.
#include <cmath>
#include <string>

#include "ads/AdManager.h"
#include "audio/MusicManager.h"
#include "audio/SfxController.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "core/Wrapping.h"
#include "host/core/Application.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

constexpr float kFadeSeconds = 0.7f;
constexpr float kLoseFadeSeconds = 2.0f;
constexpr int kGlory = static_cast<int>(ResType::Glory);

// A float cut toward zero into 32 bits; beyond them, the nearest end.
int TruncToInt(float value) {
    if (std::isnan(value)) return 0;
    const float cut = std::trunc(value);
    if (cut >= 2147483648.0f) return 2147483647;
    if (cut < -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(cut);
}

}  // namespace

// Fades -------------------------------------------------------------------------------------

// The scene's own fade; a scene without a UI manager changes without one.
void GameManager::FadeToBlack(float seconds) {
    if (UiManager* ui = uiManager()) ui->FadeToBlack(seconds);
}

namespace {

// A level's music is quieter than the menus'; the scene's first track takes the volume.
void SetMusicVolume(GameManager& gm, bool isMainScene) {
    MusicManager* music = gm.musicManager();
    if (!music) return;
    if (isMainScene) music->SetMainVolume();
    else music->SetMenuVolume();
}

}  // namespace

Routine GameManager::LoadMainSceneImp() {
    FadeToBlack(kFadeSeconds);
    co_await WaitSeconds{kFadeSeconds};
    EnterLevel();
    Engine::current().LoadScene("MainScene");
    SetMusicVolume(*this, true);
    Log::Info("游戏周目数：" + std::to_string(gameCycleNum));
}

// A level ends once: while its win or lose routine runs, whatever else would end it (the warehouse
// falling during the leave's fade, the last wave beaten during the warehouse's) does nothing, or
// the purse would be settled twice and the lose scene loaded twice.
void GameManager::LoadWinScene() {
    if (isLevelEnding) return;
    isLevelEnding = true;
    StartRoutine(LoadWinSceneImp());
}

void GameManager::LoadLoseScene() {
    if (isLevelEnding) return;
    isLevelEnding = true;
    StartRoutine(LoadLoseSceneImp());
}

// The purse is settled by a win that ends a level; a won game shown again from the mode selection
// keeps the purse the win left.
Routine GameManager::LoadWinSceneImp() {
    if (isInLevel) {
        SettlePurse();
        KeepCycleStatistics();
    }
    isInLevel = false;
    FadeToBlack(kFadeSeconds);
    co_await WaitSeconds{kFadeSeconds};
    Engine::current().LoadScene("WinScene");
    SetMusicVolume(*this, false);
    gameState = GameState::WinScene;
    isLevelEnding = false;
}

Routine GameManager::LoadLoseSceneImp() {
    if (isInEndless) SettleEndlessBonus();
    else SettlePurse();
    if (isInLevel) KeepCycleStatistics();
    FadeToBlack(kLoseFadeSeconds);
    co_await WaitSeconds{kLoseFadeSeconds};
    Engine::current().LoadScene("LoseScene");
    SetMusicVolume(*this, false);
    gameState = GameState::LoseScene;
    isInLevel = false;
    isLevelEnding = false;
    SaveNow();
}

Routine GameManager::LoadStoreSceneImp(bool isEndless) {
    FadeToBlack(kFadeSeconds);
    co_await WaitSeconds{kFadeSeconds};
    isInLevel = false;
    isInEndless = isEndless;
    Engine::current().LoadScene(isEndless ? "StoreSceneENDLESS" : "StoreScene");
    SetMusicVolume(*this, false);
    gameState = GameState::StoreScene;
}

Routine GameManager::LoadModeSceneImp() {
    FadeToBlack(kFadeSeconds);
    co_await WaitSeconds{kFadeSeconds};
    Engine::current().LoadScene("ModeScene");
    SetMusicVolume(*this, false);
    gameState = GameState::MenuScene;
}

Routine GameManager::LoadMenuSceneImp() {
    FadeToBlack(kFadeSeconds);
    co_await WaitSeconds{kFadeSeconds};
    isInEndless = false;
    Engine::current().LoadScene("MenuScene");
    SetMusicVolume(*this, false);
    gameState = GameState::MenuScene;
}

// A paused game would never finish its fade: the time scale goes back to 1 first.
void GameManager::ExitGame() {
    Time::SetTimeScale(1.0f);
    StartRoutine(ExitGameImp());
}

Routine GameManager::ExitGameImp() {
    FadeToBlack(kFadeSeconds);
    co_await WaitSeconds{kFadeSeconds};
    Application::Quit();
}

// The end of a cycle ----------------------------------------------------------------------------

void GameManager::Win() {
    if (isWin || isLevelEnding) return;
    isWin = true;
    LoadWinScene();
}

void GameManager::Lose() {
    if (isLose || isLevelEnding) return;
    isLose = true;
    LoadLoseScene();
}

void GameManager::Finish() {
    if (isFinish || isLevelEnding) return;
    isFinish = true;
    Log::Info("Finish");
    LoadLoseScene();
}

int GameManager::GloryCounter() {
    ResourceManager* ledger = resourceManager();
    return ledger ? ledger->GetResource(kGlory) : 0;
}

// The purse of the current mode: the glory of this level on top of the purse it started with. A sum past
// the ceiling is held at it, as the endless purse is, rather than wrapped into a corrupted purse.
void GameManager::SettlePurse() {
    const int g = GloryCounter();
    if (isInEndless) {
        gloryStorageENDLESS = DealOverflow(WrappingAdd(g, gloryBeforeLastCycleENDLESS));
        gloryLastCycleENDLESS = g;
    } else {
        gloryStorage = DealOverflow(WrappingAdd(g, gloryBeforeLastCycle));
        gloryLastCycle = g;
    }
}

// The endless survival bonus: half the advance rate's share of the glory earned, in 32-bit float.
void GameManager::SettleEndlessBonus() {
    ResourceManager* ledger = resourceManager();
    const int earned = GloryCounter();
    const float rate = static_cast<float>(advanceRate());
    const int bonus = TruncToInt(rate / 100.0f * 0.5f * static_cast<float>(earned));
    if (ledger) {
        ledger->AddResource(kGlory, bonus);
        if (ledger->GetResource(kGlory) < 0 || ledger->GetResource(kGlory) > maxIntNum)
            ledger->SetResource(kGlory, maxIntNum);
    }
    const int g = GloryCounter();
    gloryLastCycleENDLESS = DealOverflow(g);
    gloryStorageENDLESS = DealOverflow(WrappingAdd(g, gloryBeforeLastCycleENDLESS));
}

// Doubled glory ---------------------------------------------------------------------------------

void GameManager::RequestDoubleGlory() {
    // The store's rewarded video (the endless one in the endless mode); its reward starts
    // ApplyDoubleGloryImp. With no video ready nothing more follows: the tip goes by itself.
    if (AdManager* ads = adManager()) {
        if (isInEndless) ads->GetStoreAdENDLESS();
        else ads->GetStoreAd();
    }
    if (UiManager* ui = uiManager()) ui->ShowTip(TipType::LoadingAdTip);
}

Routine GameManager::ApplyDoubleGloryImp() {
    co_await WaitSeconds{0.3f};
    PlayMoneySound();
    if (UiManager* ui = uiManager()) {
        ui->ShowTip(TipType::PirzeTip);
        ui->HideStoreAdButton();
    }
    ResourceManager* ledger = resourceManager();
    if (isInEndless) {
        if (!isDoubledENDLESS) {
            gloryStorageENDLESS = DealOverflow(WrappingAdd(GloryCounter(), gloryLastCycleENDLESS));
            if (ledger) ledger->SetResource(kGlory, gloryStorageENDLESS);
            isDoubledENDLESS = true;
            Log::Info("已增加" + std::to_string(gloryLastCycleENDLESS) + "荣誉值");
        }
    } else if (!isDoubled) {
        gloryStorage = DealOverflow(WrappingAdd(GloryCounter(), gloryLastCycle));
        if (ledger) ledger->SetResource(kGlory, gloryStorage);
        isDoubled = true;
        Log::Info("已增加" + std::to_string(gloryLastCycle) + "荣誉值");
    }
    SaveNow();
}

}  // namespace qv
