#pragma once
// The game's music: calm tracks for building up, battle tracks for the waves, and the menu,
// store, win and lose pieces. Mono, at the synthesiser's rate.
#include <string>
#include <vector>

#include "Dsp.h"

namespace qv::synth {

struct Track {
    std::string name;
    Buffer (*make)(const std::string& name);
};

const std::vector<Track>& MusicTracks();

}  // namespace qv::synth
