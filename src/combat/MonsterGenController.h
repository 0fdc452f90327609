#pragma once
// A monster generator on the island. It comes into play with its land chunk and registers with
// the game manager (the first one starts the wave schedule). At each wave start the schedule
// hands it the wave number; it works out the wave's mix of monster kinds and releases them one
// by one, in random order, near itself.
#include <map>

#include "core/GameManager.h"
#include "host/core/Codec.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class MonsterGenController final : public Component {
public:
    using CharType = GameManager::CharType;

    static constexpr float kReleaseInterval = 0.5f;
    static constexpr float kCrowdedWait = 0.3f;
    static constexpr int kCrowdedCount = 60;      // endless: registered monsters that pause releasing
    static constexpr int kDrawBound = 10000;      // kind draws per release

    // The template released for each monster kind.
    TemplateRef slime;
    TemplateRef turtle;
    TemplateRef boxer;
    TemplateRef chest;
    TemplateRef grunt;
    TemplateRef giantBoxer;
    TemplateRef wizard;
    TemplateRef giantWizard;
    bool isDisableInEndless = false;
    bool isFirstFrame = true;
    std::map<CharType, int> monsterToGen;

    void StartGenWave(int waveCnt);
    // The mix wave `waveCnt` releases here, every kind from Slime to GiantWizard with its count;
    // the wave start fills `monsterToGen` from it, so a preview from it is what comes.
    std::map<CharType, int> CountsOfWave(int waveCnt) const;
    // Kinds outside Slime to GiantWizard release nothing.
    void GenMonster(CharType type);
    bool IsGenFinish() const;
    void ClearMonsterToGen();
    Routine GenWave();

    void Start() override;
    void Update() override;

    static void Describe(ClassInfo<MonsterGenController>& c);

private:
    const TemplateRef& TemplateOf(CharType type) const;
    static void SetStandardCounts(int w, std::map<CharType, int>& counts);
    static void SetEndlessCounts(int w, std::map<CharType, int>& counts);
    // A kind whose count is not 0, or Player when the draws ran out.
    CharType DrawKind() const;
};

}  // namespace qv
