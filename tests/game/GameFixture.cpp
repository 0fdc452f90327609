/*
 * Builds a resource ledger and its HUD counters by hand, so a test can have them without loading a
 * scene.
 */
#include "game/GameFixture.h"

#include "host/ui/Text.h"

namespace qv::test {

ResourceManager& MakeLedger(GameFixture& f, bool withGlory) {
    GameObject* hud = f.make("Hud");
    // Returns the panel, not the label: the Text sits one level below the object the ledger holds.
    auto counter = [&](const char* name) -> GameObject* {
        GameObject* panel = f.make(name, hud);
        f.make("Label", panel)->AddComponent<Text>();
        return panel;
    };
    GameObject* owner = f.make("GameManager");
    auto* ledger = owner->AddComponent<ResourceManager>();
    ledger->moneyGo = counter("Money");
    ledger->woodGo = counter("Wood");
    ledger->stoneGo = counter("Stone");
    ledger->crystalGo = counter("Crystal");
    // Otherwise no Glory panel exists and gloryGo keeps its initial value.
    if (withGlory) ledger->gloryGo = counter("Glory");
    return *ledger;
}

ResourceManager& GameFixture::EnterLevelWithLedger() {
    gm().EnterLevel();
    return MakeLedger(*this);
}

}  // namespace qv::test
