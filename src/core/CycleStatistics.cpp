/*
 * Counts what a running level adds up to and turns it into a record that outlives the run in the
 * key-value store. Kills, tower hits and time gather in the level counters; Recorded merges them
 * with the caller's tally, and Keep makes the result the last record and writes it out. Last reads
 * the store at its first use, and Load accepts a stored record only as a whole. Entries pairs keys
 * with fields for writing, reading and deleting alike, so the three cover the same set.
 */
#include "core/CycleStatistics.h"

#include <cmath>
#include <numeric>

#include "core/Wrapping.h"
#include "host/core/Log.h"
#include "host/storage/KeyValueStore.h"

namespace qv {

namespace {

constexpr const char* kKeptKey = "stats.kept";

int Sum(const auto& values) {
    int total = 0;
    for (int v : values) total = WrappingAdd(total, v);
    return total;
}

// A running sum (damage, seconds) as a stored whole number, held at the 32-bit ceiling.
int Rounded(double damage) {
    // The negated test also sends NaN to 0.
    if (!(damage > 0.0)) return 0;
    // The ceiling is tested before lround, whose long result may be only 32 bits wide. Halves
    // round away from zero, so 2.5 becomes 3.
    return damage >= 2147483647.0 ? 2147483647 : static_cast<int>(std::lround(damage));
}

void Refuse(const std::string& key, const std::string& why) {
    Log::Info("上次的本周目统计未读取：存储中 " + key + " " + why);
}

}  // namespace

int CycleStatistics::Record::Kills() const { return Sum(killsByKind); }
int CycleStatistics::Record::TowerKills() const { return Sum(killsByTower); }
int CycleStatistics::Record::TowerDamage() const { return Sum(towerDamage); }

int CycleStatistics::Record::KillsByWhom() const {
    return WrappingAdd(WrappingAdd(killsByHero, TowerKills()), WrappingAdd(killsByGunner, killsByThorns));
}

void CycleStatistics::ClearLevel() {
    levelKillsByKind.fill(0);
    levelTowerKills.fill(0);
    levelTowerDamage.fill(0.0);
    levelSeconds = 0.0;
}

void CycleStatistics::CountKill(int charType) {
    // The kind is used as an array index, so anything outside 0 to 10 is dropped.
    if (charType < 0 || charType >= kKinds) return;
    int& count = levelKillsByKind[static_cast<std::size_t>(charType)];
    count = WrappingAdd(count, 1);
}

void CycleStatistics::CountTowerHit(int towerIndex, double damage, bool felled) {
    if (towerIndex < 0 || towerIndex >= kTowers) return;
    const auto at = static_cast<std::size_t>(towerIndex);
    // Damage and felling are counted apart: a felling hit with no damage still adds a kill, and a
    // negative damage leaves the sum as it is.
    if (damage > 0.0) levelTowerDamage[at] += damage;
    if (felled) levelTowerKills[at] = WrappingAdd(levelTowerKills[at], 1);
}

void CycleStatistics::AddTime(double seconds) {
    if (seconds > 0.0) levelSeconds += seconds;
}

std::vector<std::pair<std::string, int*>> CycleStatistics::Entries(Record& r) {
    const std::string p = kPrefix;
    // The pointers lead into r, so the list is usable only while r lives. It holds 8 single
    // values, 11 kinds and two values for each of 5 towers, 29 entries in all.
    std::vector<std::pair<std::string, int*>> out = {
        {p + "wavesBeaten", &r.wavesBeaten},     {p + "killsByHero", &r.killsByHero},
        {p + "killsByGunner", &r.killsByGunner}, {p + "killsByThorns", &r.killsByThorns},
        {p + "glory", &r.glory},                 {p + "crystal", &r.crystal},
        {p + "buildingsLost", &r.buildingsLost}, {p + "secondsPlayed", &r.secondsPlayed}};
    for (int k = 0; k < kKinds; ++k)
        out.emplace_back(p + "killsByKind " + std::to_string(k), &r.killsByKind[static_cast<std::size_t>(k)]);
    for (int t = 0; t < kTowers; ++t) {
        out.emplace_back(p + "killsByTower " + std::to_string(t), &r.killsByTower[static_cast<std::size_t>(t)]);
        out.emplace_back(p + "towerDamage " + std::to_string(t), &r.towerDamage[static_cast<std::size_t>(t)]);
    }
    return out;
}

CycleStatistics::Record CycleStatistics::Recorded(const Record& fromTally) const {
    Record r = fromTally;
    r.killsByKind = levelKillsByKind;
    r.killsByTower = levelTowerKills;
    for (int t = 0; t < kTowers; ++t)
        r.towerDamage[static_cast<std::size_t>(t)] = Rounded(levelTowerDamage[static_cast<std::size_t>(t)]);
    r.secondsPlayed = Rounded(levelSeconds);
    return r;
}

const CycleStatistics::Record* CycleStatistics::Last(const KeyValueStore& store) {
    if (!isRead_) Load(store);
    return hasLast_ ? &last_ : nullptr;
}

void CycleStatistics::Keep(const Record& record, KeyValueStore& store) {
    last_ = record;
    // Marking the store as read keeps a later Last from loading over the record just kept.
    hasLast_ = isRead_ = true;
    for (const auto& [key, value] : Entries(last_)) store.SetInt(key, *value);
    // Load takes a missing marker as no record at all, so the marker has to go with the values.
    store.SetInt(kKeptKey, 1);
}

void CycleStatistics::Forget(KeyValueStore& store) {
    // last_ serves here only to list the keys; its values are not used.
    for (const auto& [key, value] : Entries(last_)) store.DeleteKey(key);
    store.DeleteKey(kKeptKey);
    Forget();
}

void CycleStatistics::Forget() {
    last_ = Record{};
    hasLast_ = false;
    // No record is also an answer: Last returns null from now on without reading the store again.
    // Load starts with this call, so a refused record is not tried a second time.
    isRead_ = true;
}

void CycleStatistics::Load(const KeyValueStore& store) {
    Forget();
    if (!store.HasKey(kKeptKey)) return;
    // The values go into a local record first, so a refusal halfway leaves last_ empty and not
    // half filled.
    Record read;
    for (const auto& [key, value] : Entries(read)) {
        if (!store.HasKey(key)) return Refuse(key, "缺失");
        if (!store.GetString(key).empty()) return Refuse(key, "不是整数");
        *value = store.GetInt(key);
        if (*value < 0) return Refuse(key, "的值 " + std::to_string(*value) + " 为负数");
    }
    // Both sums count the same kills. With 5 by the hero, 3 by towers, 2 by gunners and none by
    // thorns, the kinds must add up to 10.
    if (read.KillsByWhom() != read.Kills())
        return Refuse(std::string(kPrefix) + "killsByKind", "与按击败者计的击败数不符");
    last_ = read;
    hasLast_ = true;
}

}  // namespace qv
