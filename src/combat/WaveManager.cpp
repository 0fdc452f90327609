/*
 * Alternates a countdown in peace with a fight against one wave, and ends the cycle after the last
 * one. Update drives it, with isWaveWindowShow as the switch: while the window shows, CountDown
 * runs the time down and StartWave saves, hides the window, sets off the generators and advances
 * waveCnt. While it is hidden and no monsters remain, WaveOver shows it again or, past the last
 * wave, calls EndCycle. With waveCnt at 1 and the window hidden, Update only waits, so FirstWave
 * or ShowWaveWindow has to start the first countdown.
 */
#include "combat/WaveManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "audio/MusicManager.h"
#include "combat/BarrierController.h"
#include "combat/MonsterGenController.h"
#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "core/Wrapping.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/ui/Text.h"
#include "ui/ButtonMenuController.h"
#include "ui/UiManager.h"

namespace qv {

namespace {

constexpr int kBarrierUpgrade = 3;  // endless: barriers stand again after each wave
constexpr int kWinningWaves = 20;

// The countdown's whole seconds, cut toward zero; a value set from outside that no int holds
// shows as the nearest one.
int WholeSeconds(float seconds) {
    // NaN fails both range checks below and would reach the cast, which is undefined for it, as
    // for values outside int.
    if (std::isnan(seconds)) return 0;
    const float cut = std::trunc(seconds);
    // 2147483648 is exact as a float while the largest int is not, hence >= here; the lower bound
    // itself fits an int, hence the strict < below.
    if (cut >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (cut < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(cut);
}

void SetText(const Ref<GameObject>& go, const std::string& text) {
    if (GameObject* o = go.get())
        if (auto* t = o->GetComponent<Text>()) t->text = text;
}

}  // namespace

float WaveManager::waveCD() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isInEndless ? 81.0f : 121.0f;
}

int WaveManager::maxWaveNum() const {
    GameManager* gm = GameManager::Instance();
    const int cycle = gm ? gm->gameCycleNum : 1;
    // Cycles 1 to 4 give 4, 8, 12 and 16 waves, all short of kWinningWaves; EndCycle relies on
    // this to tell a win.
    return cycle < 5 ? WrappingMul(4, cycle) : kWinningWaves;
}

int WaveManager::WholeSecondsLeft() const { return WholeSeconds(waveTimeDown); }

// The window -------------------------------------------------------------------------------

void WaveManager::UpdateWaveInfo() {
    GameManager* gm = GameManager::Instance();
    std::string name = "第" + std::to_string(waveCnt);
    // Endless has no last wave, so only the number shows; wave 3 of cycle 2 reads 第3/8波.
    if (!(gm && gm->isInEndless)) name += "/" + std::to_string(maxWaveNum());
    SetText(waveName, name + "波");
}

void WaveManager::ShowWaveWindow() {
    UpdateWaveInfo();
    // The label is refreshed even when the window is already up, but the countdown is then left
    // alone.
    if (isWaveWindowShow) return;
    if (GameObject* window = realPart.get()) window->SetActive(true);
    isWaveWindowShow = true;
    // Only exactly -1 or 0 counts as unset. A time already chosen, as by FirstWave or StartWave,
    // is kept, and so is a restored 0, which starts the wave at the next countdown step.
    if (!isCountdownRestored && (waveTimeDown == -1.0f || waveTimeDown == 0.0f)) waveTimeDown = waveCD();
}

void WaveManager::HideWaveWindow() {
    if (GameObject* window = realPart.get()) window->SetActive(false);
    isWaveWindowShow = false;
}

// Commands ---------------------------------------------------------------------------------

// A restored countdown runs on.
void WaveManager::FirstWave() {
    if (!isCountdownRestored) waveTimeDown = FirstCountdown();
    ShowWaveWindow();
}

// The odd second is used up at once: 601 less a 0.02 s frame is 600.98, shown as 600 whole
// seconds.
float WaveManager::FirstCountdown() const {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isInEndless) return 151.0f;
    switch (gm ? gm->gameCycleNum : 1) {
    case 2: return 601.0f;
    case 3: return 361.0f;
    case 4: return 241.0f;
    case 5: return 121.0f;
    default: return 361.0f;
    }
}

void WaveManager::FightAtOnce() {
    GameManager* gm = GameManager::Instance();
    UiManager* ui = gm ? gm->uiManager() : nullptr;
    if (isFirstWave) {
        // Confirming clears isFirstWave and asks again.
        if (ui) ui->ShowFightAtOnceMenu();
        return;
    }
    if (ui) ui->HeavyClickSFX();
    // Never lengthens the wait: a longer one drops to kFightAtOnceTime, and asking again from
    // there gives 0, so the next CountDown starts the wave.
    waveTimeDown = waveTimeDown > kFightAtOnceTime ? kFightAtOnceTime : 0.0f;
}

void WaveManager::SkipToLastWave() {
    GameManager* gm = GameManager::Instance();
    // The last wave is still to be fought, since IsPastLastWave needs waveCnt above the maximum.
    waveCnt = gm && gm->isInEndless ? WrappingAdd(waveCnt, 5) : maxWaveNum();
    waveTimeDown = kFightAtOnceTime;
    UpdateWaveInfo();
}

// Per frame --------------------------------------------------------------------------------

void WaveManager::Start() {
    if (GameObject* window = realPart.get()) window->SetActive(false);
    GameObject* timeGo = waveTime.get();
    waveTimeText = timeGo ? timeGo->GetComponent<Text>() : nullptr;
    if (GameManager* gm = GameManager::Instance()) gm->isEnemyWaveIn = false;
    UpdateWaveInfo();
}

void WaveManager::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (isfirstFrame) {
        isfirstFrame = false;
        if (gm->gameCycleNum == 1) isFirstWave = false;  // the first cycle never asks
    }
    if (IsPastLastWave()) {
        // The last wave is under way, or a restored level is already past it: the cycle ends
        // once, at the first frame without monsters, and no further wave starts.
        if (!isCycleEnded && gm->enemies.empty()) WaveOver();
        return;
    }
    // Before the first wave there are no monsters either; the test on waveCnt keeps that from
    // passing as a wave won.
    if (isWaveWindowShow) CountDown();
    else if (waveCnt != 1 && gm->enemies.empty()) WaveOver();
}

bool WaveManager::IsPastLastWave() const {
    GameManager* gm = GameManager::Instance();
    // Already true while the last wave is fought: in cycle 1, starting wave 4 makes waveCnt 5.
    return !(gm && gm->isInEndless) && waveCnt > maxWaveNum();
}

void WaveManager::CountDown() {
    GameManager* gm = GameManager::Instance();
    waveTimeDown -= Time::deltaTime();
    // Runs every frame from this point down, not once.
    if (waveTimeDown <= kRobotCallTime) gm->CallbackRobot();
    if (waveTimeDown <= 0.0f) StartWave();
    if (Text* text = waveTimeText.get()) text->text = GameManager::FormatTime(WholeSecondsLeft());
}

void WaveManager::StartWave() {
    GameManager* gm = GameManager::Instance();
    // Saved before the countdown, the wave flag and waveCnt change, so the level is saved as it
    // stood in peace.
    gm->SaveNow();
    Log::Info("[战斗前自动保存]");
    isCountdownRestored = false;
    // Sets the next peace's countdown already; ShowWaveWindow then finds it set and leaves it.
    waveTimeDown = waveCD();
    HideWaveWindow();
    gm->isEnemyWaveIn = true;
    if (MusicManager* music = gm->musicManager()) music->EndPeace();
    isFirstWave = false;
    gm->CallbackRobot();
    const GameManager::ObjectList generators = gm->monsterGen;  // a copy: releasing may register more
    for (const Ref<GameObject>& go : generators)
        if (GameObject* o = go.get())
            if (auto* generator = o->GetComponent<MonsterGenController>()) generator->StartGenWave(waveCnt);
    // Advanced after the generators have received the current number; from here on it names the
    // next wave.
    waveCnt = WrappingAdd(waveCnt, 1);
}

void WaveManager::WaveOver() {
    GameManager* gm = GameManager::Instance();
    gm->ReleaseRobot();
    gm->isEnemyWaveIn = false;
    if (MusicManager* music = gm->musicManager()) music->EndBattle();
    if (IsPastLastWave()) EndCycle();
    else ShowWaveWindow();
    ButtonMenuController* buttons = gm->buttonMenuController();
    if (buttons) buttons->ShowLeaveButton();
    if (gm->isInEndless && SaveManager::EndlessLevel(kBarrierUpgrade) != 0) {
        // A copy, so the loop holds even if a rebuild changes the list.
        const GameManager::ObjectList barriers = gm->barriers;
        for (const Ref<GameObject>& go : barriers)
            if (GameObject* o = go.get())
                if (auto* barrier = o->GetComponent<BarrierController>()) barrier->Rebuild();
    }
    if (buttons) buttons->UpdateAdvanceInfo();
    // Saved last, after the window or cycle end and the barriers are settled.
    gm->SaveNow();
    Log::Info("[战斗后自动保存]");
}

void WaveManager::EndCycle() {
    // Stops Update from calling WaveOver again on later frames, which would end the cycle
    // repeatedly.
    isCycleEnded = true;
    HideWaveWindow();  // a restored level past its last wave had shown a countdown
    GameManager* gm = GameManager::Instance();
    if (maxWaveNum() == kWinningWaves) gm->Win();
    else gm->Finish();
}

// Registration ------------------------------------------------------------------------------

void WaveManager::Describe(ClassInfo<WaveManager>& c) {
    using W = WaveManager;
    // waveCD and maxWaveNum are worked out from mode and cycle at each read, so they are
    // registered as getters, not fields.
    c.field("realPart", &W::realPart)
        .field("waveName", &W::waveName)
        .field("waveTime", &W::waveTime)
        .field("waveTimeText", &W::waveTimeText)
        .field("waveCnt", &W::waveCnt)
        .field("waveTimeDown", &W::waveTimeDown)
        .field("isWaveWindowShow", &W::isWaveWindowShow)
        .field("isFirstWave", &W::isFirstWave)
        .field("isfirstFrame", &W::isfirstFrame)
        .field("isCycleEnded", &W::isCycleEnded)
        .field("isCountdownRestored", &W::isCountdownRestored)
        .property<float>("waveCD", [](W& w) { return w.waveCD(); })
        .property<int>("maxWaveNum", [](W& w) { return w.maxWaveNum(); })
        .op("ShowWaveWindow", &W::ShowWaveWindow)
        .op("HideWaveWindow", &W::HideWaveWindow)
        .op("UpdateWaveInfo", &W::UpdateWaveInfo)
        .op("FirstWave", &W::FirstWave)
        .op("FightAtOnce", &W::FightAtOnce)
        .op("SkipToLastWave", &W::SkipToLastWave)
        .op("SetIsFirstWave", &W::SetIsFirstWave);
}

}  // namespace qv
