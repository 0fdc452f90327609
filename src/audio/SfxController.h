#pragma once
// A sound player for the game's sound effects. Until the clips and audio sources join, it keeps
// the names of the sounds it was asked to play (what would be heard), so the callers' sound
// rules can be checked.
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class SfxController final : public Component {
public:
    std::vector<std::string> played;  // the sounds asked for and audible, oldest first

    void BigBubbleSFX() { Play("BigBubbleSFX"); }
    void BrightBubbleSFX() { Play("BrightBubbleSFX"); }
    void HeavyClickSFX() { Play("HeavyClickSFX"); }
    void MoneySFX() { Play("MoneySFX"); }
    void GunShootSFX() { Play("GunShootSFX"); }

    static void Describe(ClassInfo<SfxController>& c);

private:
    // Nothing is heard while the master switch or the effect volume is at 0.
    void Play(const char* sound);
};

}  // namespace qv
