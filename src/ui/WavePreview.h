#pragma once
// The next wave's monsters in the wave window while its countdown runs: a badge per kind in the
// wave with the number of them, summed over the registered generators from the counts each
// will release, so the preview is what comes. The player's settings can turn it off.
#include <map>
#include <vector>

#include "core/GameManager.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class WaveManager;

class WavePreview final : public Component {
public:
    using CharType = GameManager::CharType;
    using ObjectArray = std::vector<Ref<GameObject>>;

    static constexpr int kColumns = 3;
    static constexpr float kBadgeWidth = 80.0f;
    static constexpr float kRowHeight = 38.0f;
    static constexpr float kTop = 34.0f;  // the caption's room above the badges
    static constexpr float kFoot = 6.0f;
    static constexpr float kLeft = 5.0f;

    Ref<WaveManager> waveManager;
    Ref<GameObject> previewPart;  // the row under the window's button, hidden with the preview
    ObjectArray badges;           // by monster kind, Slime (1) to GiantWizard (8); each has a "Count" text

    // Every kind with the number the registered generators release in wave `waveCnt`.
    static std::map<CharType, int> NextWaveCounts(int waveCnt);

    void Update() override;

    static void Describe(ClassInfo<WavePreview>& c);

private:
    bool IsShown() const;
    // Shows the kinds in the wave in kind order, row by row, and fits the row's height to them.
    void ShowCounts(const std::map<CharType, int>& counts);
};

}  // namespace qv
