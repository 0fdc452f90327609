/*
 * Turns one cycle record into label text for a result card. Start decides whether there is a
 * record to show and sets the object's active state by it; only then does Fill walk the row
 * objects and ask ValueOf for each text. The row object's name is the key that picks the value, so
 * renaming a row in the scene data blanks its label. The counts go through the same number format
 * as the rest of the game.
 */
#include "ui/CycleStatsPanel.h"

#include <array>

#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "host/storage/Storage.h"
#include "host/ui/Text.h"

namespace qv {

namespace {

// The monsters' names by CharType, 1 to 8.
constexpr std::array<const char*, 9> kMonsterNames = {"", "史莱姆", "乌龟", "拳手", "宝箱怪", "蛮兵", "巨型拳手", "巫师", "巨型巫师"};

std::string Number(int n) { return GameManager::FormatNumber(n); }

std::string At(const std::array<int, CycleStatistics::kTowers>& list, int index) {
    return Number(list[static_cast<std::size_t>(index)]);
}

// The monsters killed of each kind that was, in kind order: "史莱姆 12 · 乌龟 3".
std::string KillsByKind(const CycleStatistics::Record& r) {
    std::string text;
    // Kind 0 has only an empty name, so counting starts at 1. With no kills at all the text stays
    // empty.
    for (std::size_t kind = 1; kind < kMonsterNames.size(); ++kind) {
        if (r.killsByKind[kind] == 0) continue;
        if (!text.empty()) text += " · ";
        text += std::string(kMonsterNames[kind]) + " " + Number(r.killsByKind[kind]);
    }
    return text;
}

std::string TowerRow(const CycleStatistics::Record& r, int index) {
    return "击败 " + At(r.killsByTower, index) + " · 伤害 " + At(r.towerDamage, index);
}

}  // namespace

std::string CycleStatsPanel::ValueOf(const std::string& row, const CycleStatistics::Record& r) {
    if (row == "WavesBeaten") return Number(r.wavesBeaten);
    if (row == "Kills") return Number(r.Kills());
    if (row == "KillsByKind") return KillsByKind(r);
    if (row == "Hero") return Number(r.killsByHero);
    if (row == "TownCenter") return TowerRow(r, 0);
    // Index 0 is the town centre, handled above, so "Tower1" is the first name tried.
    // "TowerDamage" matches none of these and falls through to its own test.
    for (int t = 1; t < CycleStatistics::kTowers; ++t)
        if (row == "Tower" + std::to_string(t)) return TowerRow(r, t);
    if (row == "Gunners") return Number(r.killsByGunner);
    if (row == "Thorns") return Number(r.killsByThorns);
    if (row == "TowerDamage") return Number(r.TowerDamage());
    if (row == "Glory") return Number(r.glory);
    if (row == "Crystal") return Number(r.crystal);
    if (row == "BuildingsLost") return Number(r.buildingsLost);
    if (row == "TimePlayed") return GameManager::FormatTime(r.secondsPlayed);
    return "";
}

void CycleStatsPanel::Start() {
    GameManager* gm = GameManager::Instance();
    const GameSettings* settings = GameSettings::Current();
    // Without settings the card counts as wanted.
    const bool wanted = !settings || settings->cycleStats;
    const CycleStatistics::Record* record = gm && wanted ? gm->cycleStats.Last(Storage::Get()) : nullptr;
    gameObject().SetActive(record != nullptr);
    if (record) Fill(*record);
}

void CycleStatsPanel::Fill(const CycleStatistics::Record& record) {
    GameObject* list = rows.get();
    if (!list) return;
    for (GameObject* row : list->children()) {
        GameObject* value = row->FindChild("Value");
        // A row without a "Value" child or without a Text on it is skipped, and the others are
        // still filled.
        Text* text = value ? value->GetComponent<Text>() : nullptr;
        if (text) text->text = ValueOf(row->name, record);
    }
}

void CycleStatsPanel::Describe(ClassInfo<CycleStatsPanel>& c) {
    c.field("rows", &CycleStatsPanel::rows);
}

}  // namespace qv
