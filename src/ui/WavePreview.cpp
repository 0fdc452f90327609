/*
 * Shows which monsters the next wave brings, as a panel of badges with counts. Each Update decides
 * whether the panel is visible, sums the wave over the generators and passes the totals to
 * ShowCounts, which packs the badges into a grid and fits the panel's height to it.
 */
#include "ui/WavePreview.h"

#include <string>

#include "combat/MonsterGenController.h"
#include "combat/WaveManager.h"
#include "core/GameSettings.h"
#include "core/Wrapping.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace qv {

namespace {

void SetShown(GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// Only a change is written: a text is drawn anew when it changes.
void SetText(Text& text, const std::string& value) {
    if (text.text != value) text.text = value;
}

}  // namespace

std::map<GameManager::CharType, int> WavePreview::NextWaveCounts(int waveCnt) {
    std::map<CharType, int> total;
    GameManager* gm = GameManager::Instance();
    if (!gm) return total;
    // Kinds are summed across generators: 3 from one and 2 from another give 5.
    for (const Ref<GameObject>& go : gm->monsterGen)
        if (GameObject* o = go.get())
            if (auto* generator = o->GetComponent<MonsterGenController>())
                for (const auto& [kind, count] : generator->CountsOfWave(waveCnt))
                    total[kind] = WrappingAdd(total[kind], count);
    return total;
}

// No settings (a level built without the manager's object) play as the defaults: shown.
bool WavePreview::IsShown() const {
    const GameSettings* settings = GameSettings::Current();
    const WaveManager* waves = waveManager.get();
    return (!settings || settings->wavePreview) && waves && waves->isWaveWindowShow;
}

void WavePreview::Update() {
    const bool shown = IsShown();
    SetShown(previewPart.get(), shown);
    // IsShown has already proved `waveManager` set, so it is used unchecked here. While hidden,
    // nothing is counted and the badges keep their last state.
    if (shown) ShowCounts(NextWaveCounts(waveManager->waveCnt));
}

void WavePreview::ShowCounts(const std::map<CharType, int>& counts) {
    int place = 0;
    // A badge's index is its CharType value, so the order of `badges` must follow that enum; index
    // 0 is not used.
    for (std::size_t id = 1; id < badges.size(); ++id) {
        GameObject* badge = badges[id].get();
        if (!badge) continue;
        const auto found = counts.find(static_cast<CharType>(id));
        const int count = found == counts.end() ? 0 : found->second;
        SetShown(badge, count > 0);
        if (count <= 0) continue;
        // `place` counts only shown badges, so hidden kinds leave no gaps. If `kColumns` were 4,
        // place 5 would land in column 1 of row 1, both counted from 0.
        if (auto* rect = badge->GetComponent<RectTransform>())
            rect->anchoredPosition = Vec2(kLeft + kBadgeWidth * static_cast<float>(place % kColumns),
                                          -kTop - kRowHeight * static_cast<float>(place / kColumns));
        if (GameObject* label = badge->FindChild("Count"))
            if (auto* text = label->GetComponent<Text>()) SetText(*text, "×" + std::to_string(count));
        ++place;
    }
    // Rounds up to whole rows: with 4 columns, 5 badges need 2 rows. No badges give 0, leaving
    // just `kTop` plus `kFoot`.
    const int rows = (place + kColumns - 1) / kColumns;
    if (GameObject* part = previewPart.get())
        if (auto* rect = part->GetComponent<RectTransform>())
            rect->sizeDelta.y = kTop + kRowHeight * static_cast<float>(rows) + kFoot;
}

void WavePreview::Describe(ClassInfo<WavePreview>& c) {
    using P = WavePreview;
    c.field("waveManager", &P::waveManager).field("previewPart", &P::previewPart).field("badges", &P::badges);
}

}  // namespace qv
