#pragma once
// Voices for the music (and a few effects): each renders one note into a fresh buffer that
// includes its release and ring-out.
#include "Dsp.h"

namespace qv::synth {

struct Note {
    double hz = 440.0;
    double length = 0.5;  // seconds held
    float velocity = 1.0f;
};

using Instrument = Buffer (*)(const Note&, Rng&);

// Tuned voices.
Buffer Pluck(const Note& n, Rng& rng);          // harp or nylon guitar
Buffer ElectricPiano(const Note& n, Rng& rng);  // soft FM piano
Buffer Bell(const Note& n, Rng& rng);           // glassy FM bell
Buffer Marimba(const Note& n, Rng& rng);
Buffer Pad(const Note& n, Rng& rng);            // slow, warm chords
Buffer Bass(const Note& n, Rng& rng);           // round, for calm music
Buffer SynthBass(const Note& n, Rng& rng);      // bright attack, for battle
Buffer Brass(const Note& n, Rng& rng);
Buffer Strings(const Note& n, Rng& rng);        // short bowed notes
Buffer Lead(const Note& n, Rng& rng);           // hollow square lead
Buffer Flute(const Note& n, Rng& rng);
Buffer Timpani(const Note& n, Rng& rng);

// Drums: the note's velocity sets how hard, its pitch is ignored unless said.
Buffer Kick(const Note& n, Rng& rng);
Buffer Snare(const Note& n, Rng& rng);
Buffer HiHat(const Note& n, Rng& rng);
Buffer Shaker(const Note& n, Rng& rng);
Buffer Tom(const Note& n, Rng& rng);  // pitched by the note
Buffer Taiko(const Note& n, Rng& rng);
Buffer Crash(const Note& n, Rng& rng);

// Harmonics k = 1, 2, ... of `hz` below the top of the band, each weighted by gain(k, t); the
// pitch wobbles by `vibratoCents` at 5 Hz after the first quarter second.
Buffer Additive(double seconds, double hz, int maxHarmonic, const std::function<float(int, double)>& gain,
                double vibratoCents = 0.0, double detuneCents = 0.0);

}  // namespace qv::synth
