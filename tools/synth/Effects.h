#pragma once
// The game's sound effects: hits, shots, bubbles, chimes, whooshes. Short, mono, at the
// synthesiser's rate.
#include <string>
#include <vector>

#include "Dsp.h"

namespace qv::synth {

struct Effect {
    std::string name;
    std::function<Buffer(Rng&)> make;
    float peak = 0.9f;  // what the loudest sample is brought to
};

const std::vector<Effect>& SoundEffects();

}  // namespace qv::synth
