/*
 * Turns a wave number into a count for each monster kind and works those counts down to zero by
 * spawning. StartGenWave fills monsterToGen and starts the GenWave routine, which draws a random
 * kind with some left, takes one off its count and has GenMonster place it. The counts in
 * monsterToGen are the only progress kept, so IsGenFinish reads them and ClearMonsterToGen ends a
 * release by zeroing them.
 */
#include "combat/MonsterGenController.h"

#include <algorithm>

#include "core/Wrapping.h"
#include "host/core/Random.h"
#include "host/input/Input.h"
#include "host/scene/SceneLoader.h"

namespace qv {

namespace {

// The loops, the draws and the range check in GenMonster all cover this span, so a monster kind
// numbered outside it would never be released.
constexpr int kFirstKind = static_cast<int>(GameManager::CharType::Slime);
constexpr int kLastKind = static_cast<int>(GameManager::CharType::GiantWizard);

// Counts are worked out in 64 bits, so no wave number, however large, overflows them; every
// count is bounded by its table's cap.
int Count(long long value) { return static_cast<int>(value); }

}  // namespace

// Lifecycle ---------------------------------------------------------------------------------

void MonsterGenController::Start() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isInEndless && isDisableInEndless) {
        Destroy(&gameObject());
        return;
    }
    ClearMonsterToGen();
}

void MonsterGenController::Update() {
    if (isFirstFrame) {
        // Cleared first, so registration happens in one Update only, even when no game manager is
        // there to take it.
        isFirstFrame = false;
        if (GameManager* gm = GameManager::Instance()) gm->RegisterMonsterGen(&gameObject());
    }
    if (Input::GetKeyDown("m")) GenMonster(CharType::Boxer);  // developer key: one Boxer here
}

// Waves -------------------------------------------------------------------------------------

void MonsterGenController::ClearMonsterToGen() {
    for (int k = kFirstKind; k <= kLastKind; ++k) monsterToGen[static_cast<CharType>(k)] = 0;
}

// An empty map counts as finished too.
bool MonsterGenController::IsGenFinish() const {
    return std::all_of(monsterToGen.begin(), monsterToGen.end(), [](const auto& kind) { return kind.second == 0; });
}

void MonsterGenController::StartGenWave(int waveCnt) {
    // The new counts replace the old ones, so monsters a previous wave had not yet released are
    // dropped, not added.
    monsterToGen = CountsOfWave(waveCnt);  // every kind, the ones not in the wave at 0
    StartRoutine(GenWave());
}

std::map<GameManager::CharType, int> MonsterGenController::CountsOfWave(int waveCnt) const {
    std::map<CharType, int> counts;
    for (int k = kFirstKind; k <= kLastKind; ++k) counts[static_cast<CharType>(k)] = 0;
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isInEndless) SetEndlessCounts(waveCnt, counts);
    else SetStandardCounts(waveCnt, counts);
    return counts;
}

// Each kind has its own span of waves and a cap. Wave 4 gives 3 Turtles, 6 Boxers and 2 Wizards;
// wave 0 gives nothing.
void MonsterGenController::SetStandardCounts(int wave, std::map<CharType, int>& counts) {
    // Below 0 the Slime count would turn negative and the release never end.
    if (wave < 0) return;
    const long long w = wave;
    if (w <= 3) counts[CharType::Slime] = Count(3 * w);
    if (w >= 2 && w <= 10) counts[CharType::Turtle] = Count(w - 1);
    if (w >= 3) counts[CharType::Boxer] = Count(std::min(3 * w - 6, 30LL));
    // The cap applies before the subtraction: 1 at wave 8, rising to 10 from wave 17 on.
    if (w >= 8) counts[CharType::Chest] = Count(std::min(w, 17LL) - 7);
    if (w >= 4 && w <= 16) counts[CharType::Wizard] = Count(std::min(2 * w, 16LL) - 6);
    if (w >= 14) counts[CharType::GiantBoxer] = Count(std::min(3 * w - 39, 15LL));
    if (w >= 11) counts[CharType::GiantWizard] = Count(std::min(2 * w - 20, 16LL));
    // Integer division adds one Grunt every second wave: 1 at waves 20 and 21, 2 at wave 22, 10
    // from wave 38.
    if (w >= 20) counts[CharType::Grunt] = Count(std::min((w - 18) / 2, 10LL));
}

void MonsterGenController::SetEndlessCounts(int wave, std::map<CharType, int>& counts) {
    if (wave < 0) return;
    const long long w = wave;
    if (w <= 2) counts[CharType::Slime] = Count(std::min(5 * w, 10LL));
    if (w <= 4) counts[CharType::Turtle] = Count(3 * w);
    if (w >= 2) counts[CharType::Boxer] = Count(std::min(5 * w - 5, 30LL));
    if (w >= 3) counts[CharType::Chest] = Count(std::min(2 * w - 4, 10LL));
    if (w >= 3) counts[CharType::GiantBoxer] = Count(std::min(2 * w - 4, 15LL));
    // No lower wave limit here, so even wave 0 brings 5 Wizards; the cap of 20 is reached at wave
    // 8.
    counts[CharType::Wizard] = Count(std::min(2 * w + 5, 20LL));
    if (w >= 4) counts[CharType::GiantWizard] = Count(std::min(2 * w - 6, 50LL));
    if (w >= 7) counts[CharType::Grunt] = Count(std::min((w - 4) / 3, 100000LL));
}

// Several of these may run at once (one per wave started before the last drained); they all
// draw from the same counts.
Routine MonsterGenController::GenWave() {
    while (!IsGenFinish()) {
        GameManager* gm = GameManager::Instance();
        // In endless mode the release holds here until fewer than 60 enemies are registered,
        // looking again every 0.3 seconds. Another routine may empty the counts meanwhile, so the
        // draw below can find nothing.
        while (gm && gm->isInEndless && gm->enemies.size() >= static_cast<std::size_t>(kCrowdedCount))
            co_await WaitSeconds{kCrowdedWait};
        const CharType kind = DrawKind();
        if (kind != CharType::Player) {
            // Counted down before the spawn, so a kind with an empty template still drains and the
            // wave can end.
            --monsterToGen[kind];
            GenMonster(kind);
        }
        co_await WaitSeconds{kReleaseInterval};
    }
}

// Redraws until it hits a kind with some left; how many are left gives a kind no extra weight. The
// bound on draws keeps the loop from running forever when every count is 0.
GameManager::CharType MonsterGenController::DrawKind() const {
    for (int draw = 0; draw < kDrawBound; ++draw) {
        const CharType kind = GameManager::GetMonsterByID(Random::Range(kFirstKind, kLastKind + 1));
        const auto found = monsterToGen.find(kind);
        if (found != monsterToGen.end() && found->second != 0) return kind;
    }
    return CharType::Player;
}

void MonsterGenController::GenMonster(CharType type) {
    const int id = static_cast<int>(type);
    if (id < kFirstKind || id > kLastKind) return;
    const TemplateRef& templ = TemplateOf(type);
    if (templ.empty()) return;
    const Vec3 at = transform().position();
    const float r1 = Random::Range(-1.0f, 1.0f);
    const float r2 = Random::Range(-1.0f, 1.0f);
    Instantiate(templ, Vec3(at.x + r1, at.y, at.z + r2), kIdentity, &gameObject());
    // Reached only after a spawn, so kinds out of range or without a template are not counted.
    if (GameManager* gm = GameManager::Instance()) gm->monstersReleased = WrappingAdd(gm->monstersReleased, 1);
}

const TemplateRef& MonsterGenController::TemplateOf(CharType type) const {
    switch (type) {
    case CharType::Slime: return slime;
    case CharType::Turtle: return turtle;
    case CharType::Boxer: return boxer;
    case CharType::Chest: return chest;
    case CharType::Grunt: return grunt;
    case CharType::GiantBoxer: return giantBoxer;
    case CharType::Wizard: return wizard;
    case CharType::GiantWizard: return giantWizard;
    case CharType::Player:
    case CharType::Gunner:
    case CharType::McGunner: break;
    }
    // The function returns a reference, so the empty template has to outlive the call.
    static const TemplateRef none;
    return none;
}

// Registration ------------------------------------------------------------------------------

void MonsterGenController::Describe(ClassInfo<MonsterGenController>& c) {
    using M = MonsterGenController;
    c.field("slime", &M::slime)
        .field("turtle", &M::turtle)
        .field("boxer", &M::boxer)
        .field("chest", &M::chest)
        .field("grunt", &M::grunt)
        .field("giantBoxer", &M::giantBoxer)
        .field("wizard", &M::wizard)
        .field("giantWizard", &M::giantWizard)
        .field("isDisableInEndless", &M::isDisableInEndless)
        .field("isFirstFrame", &M::isFirstFrame)
        .field("monsterToGen", &M::monsterToGen)
        .op("StartGenWave", &M::StartGenWave)
        .op("GenMonster", &M::GenMonster)
        .op("IsGenFinish", &M::IsGenFinish)
        .op("ClearMonsterToGen", &M::ClearMonsterToGen);
}

}  // namespace qv
