#pragma once
// Writing music down: melodies in a short text form, chords by name, and a score that places
// notes in beats and mixes them (dry, plus a reverb send) into one track.
//
// Melody text: "E5:1 G5:0.5 r:0.5 | C#5:2" — note name with octave (or r for a rest), then its
// length in beats; bar lines are for the reader.
#include <string>
#include <string_view>
#include <vector>

#include "Dsp.h"
#include "Instruments.h"

namespace qv::synth {

struct MelodyNote {
    double beat = 0.0;  // from the start of the melody
    double beats = 1.0;
    int midi = 60;      // -1 for a rest
};

std::vector<MelodyNote> ParseMelody(std::string_view text);
int ParseNoteName(std::string_view name);  // "C#4" → 61

struct Chord {
    int root = 0;  // pitch class, C = 0
    bool minor = false;
    // The chord's three notes in the octave from `lowest` up.
    std::vector<int> Voicing(int lowest) const;
    // The root in the octave from `lowest` up.
    int Root(int lowest) const;
};

Chord ParseChord(std::string_view name);  // "Bb", "F#m"
std::vector<Chord> ParseChords(std::string_view names);  // "Dm Bb C A"

class Score {
public:
    Score(double bpm, double beats, std::uint64_t seed);

    double beatSeconds() const { return 60.0 / bpm_; }
    double lengthSeconds() const { return beats_ * beatSeconds(); }
    Rng& rng() { return rng_; }

    // A note at `beat` held for `beats`; `send` of it goes to the reverb.
    void Play(Instrument voice, double beat, double beats, int midi, float velocity, float send = 0.2f);
    void PlayMelody(Instrument voice, const std::vector<MelodyNote>& melody, double startBeat, float velocity,
                    float send = 0.25f, double legato = 0.95);
    // The mix, as long as the score. A loop folds what rings past its end back onto its start, so
    // it repeats seamlessly; anything else is cut at the end.
    Buffer Mix(float reverb, bool loop);

private:
    double bpm_, beats_;
    Rng rng_;
    Buffer dry_, send_;
};

}  // namespace qv::synth
