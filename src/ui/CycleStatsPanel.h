#pragma once
// The win and the lose scene's card of the last cycle's statistics: each row's value label is
// filled from the game manager's last record when the scene starts. The card hides itself when
// the player turned the statistics off or no level has ended yet.
#include <string>

#include "core/CycleStatistics.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class CycleStatsPanel final : public Component {
public:
    Ref<GameObject> rows;  // holds one child a row, each with a "Value" label

    // The row names the card's data gives, and their values from `record`.
    static std::string ValueOf(const std::string& row, const CycleStatistics::Record& record);

    void Start() override;

    static void Describe(ClassInfo<CycleStatsPanel>& c);

private:
    void Fill(const CycleStatistics::Record& record);
};

}  // namespace qv
