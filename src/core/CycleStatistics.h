#pragma once
// What the last level of a cycle came to, shown by the win and the lose scene: the waves beaten,
// the monsters killed by kind and by whom (each tower apart), what each tower dealt, the glory
// and the crystal earned, the buildings lost and the time played. The manager's tally counts
// most of it; this keeps what the tally lacks while a level runs, and the last finished level's
// record, kept in the store under "stats." keys of its own (never the save's) so it outlives a
// restart.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class KeyValueStore;

class CycleStatistics {
public:
    static constexpr int kKinds = 11;   // by the manager's CharType: 1 to 8 are the monsters
    static constexpr int kTowers = 5;   // by tower index: 0 the town centre, 1 to 4 the plots
    static constexpr const char* kPrefix = "stats.";

    struct Record {
        int wavesBeaten = 0;
        std::array<int, kKinds> killsByKind{};
        int killsByHero = 0;
        std::array<int, kTowers> killsByTower{};
        int killsByGunner = 0;
        int killsByThorns = 0;
        std::array<int, kTowers> towerDamage{};  // health taken off monsters, rounded
        int glory = 0;
        int crystal = 0;
        int buildingsLost = 0;
        int secondsPlayed = 0;

        int Kills() const;        // by kind
        int KillsByWhom() const;  // hero, towers, gunners and thorns
        int TowerDamage() const;
        int TowerKills() const;
    };

    // The running level's counts (cleared when a level starts).
    std::array<int, kKinds> levelKillsByKind{};
    std::array<int, kTowers> levelTowerKills{};
    std::array<double, kTowers> levelTowerDamage{};
    double levelSeconds = 0.0;

    // The last ended level's record, read from the store at its first use in a run; none before
    // a level has ended (or after a new game).
    const Record* Last(const KeyValueStore& store);

    void ClearLevel();
    void CountKill(int charType);
    // A tower's projectile took `damage` off a monster, and felled it when `felled`.
    void CountTowerHit(int towerIndex, double damage, bool felled);
    void AddTime(double seconds);
    // The running level's record: what `fromTally` holds (waves, hero, gunners, thorns, glory,
    // crystal, buildings) with the kinds, the towers and the time counted here.
    Record Recorded(const Record& fromTally) const;

    // The record becomes the last one and is written to the store (not flushed).
    void Keep(const Record& record, KeyValueStore& store);
    // A new game: no last record, its keys deleted from the store (not flushed).
    void Forget(KeyValueStore& store);

private:
    // The last record from the store: none kept is no record, silently; a value missing, not a
    // whole number, negative, or kills by whom that do not add up to the kills by kind is
    // refused with a log line naming the key, and the store is left as it is.
    void Load(const KeyValueStore& store);
    void Forget();
    static std::vector<std::pair<std::string, int*>> Entries(Record& record);

    Record last_;
    bool hasLast_ = false;
    bool isRead_ = false;  // the store was read, or a record kept or forgotten since the start
};

}  // namespace qv
