#pragma once
// The clock of the fighting, on the object "WaveInfo". While its window shows, the countdown to
// the next wave runs; at zero every monster generator is told the wave number and the window
// hides. When the enemy registry is empty the wave is over: the next countdown starts or, after
// the last wave of a standard cycle, the cycle ends. The endless mode never ends by waves.
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class Text;

class WaveManager final : public Component {
public:
    static constexpr float kFightAtOnceTime = 11.0f;
    static constexpr float kRobotCallTime = 10.0f;  // robots are called home from here on

    Ref<GameObject> realPart;  // the wave window
    Ref<GameObject> waveName;
    Ref<GameObject> waveTime;
    Ref<Text> waveTimeText;
    int waveCnt = 1;             // the next wave to start; during a wave, one more than its number
    float waveTimeDown = -1.0f;  // -1: never set
    bool isWaveWindowShow = false;
    bool isFirstWave = true;     // no wave has started in this game: fight-at-once asks first
    bool isfirstFrame = true;
    bool isCycleEnded = false;   // the end of the standard cycle has been handled
    // The countdown came from a save: the first generator's window and first countdown keep it
    // until the next wave starts.
    bool isCountdownRestored = false;

    float waveCD() const;
    int maxWaveNum() const;
    // The countdown's whole seconds, as the window shows them and a save keeps them.
    int WholeSecondsLeft() const;

    void ShowWaveWindow();
    void HideWaveWindow();
    void UpdateWaveInfo();
    void FirstWave();
    void FightAtOnce();
    void SkipToLastWave();
    void SetIsFirstWave(bool value) { isFirstWave = value; }

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<WaveManager>& c);

private:
    bool IsPastLastWave() const;
    float FirstCountdown() const;
    void CountDown();
    void StartWave();
    void WaveOver();
    void EndCycle();
};

}  // namespace qv
