/*
 * Turns text notation into timed notes and chords, then renders them into one mono track. Parsed
 * melodies keep their times in beats, and the score converts these to seconds from its tempo when
 * a note is played. Playing adds each note to a dry buffer and, scaled, to a reverb send. Mixing
 * comes last, since it joins the two buffers and only sees notes already played.
 */
#include "Score.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace qv::synth {
namespace {

int PitchClass(char letter) {
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::invalid_argument(std::string("not a note letter: ") + letter);
    }
}

// The letter and its sharp or flat, from the front of `name`; `used` says how many characters.
int ParseAccidental(std::string_view name, std::size_t& used) {
    int pc = PitchClass(name.at(0));
    used = 1;
    if (name.size() > 1 && name[1] == '#') pc += 1, used = 2;
    else if (name.size() > 1 && name[1] == 'b') pc -= 1, used = 2;
    // Wraps within the octave, so a flat C gives 11 and a sharp B gives 0.
    return (pc + 12) % 12;
}

}  // namespace

int ParseNoteName(std::string_view name) {
    std::size_t used = 0;
    const int pc = ParseAccidental(name, used);
    // A name without an octave number makes stoi throw.
    const int octave = std::stoi(std::string(name.substr(used)));
    return 12 * (octave + 1) + pc;
}

std::vector<MelodyNote> ParseMelody(std::string_view text) {
    std::vector<MelodyNote> out;
    std::istringstream in{std::string(text)};
    std::string token;
    double beat = 0.0;
    while (in >> token) {
        if (token == "|") continue;
        const auto colon = token.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("melody note without length: " + token);
        const std::string name = token.substr(0, colon);
        const double beats = std::stod(token.substr(colon + 1));
        out.push_back({beat, beats, name == "r" ? -1 : ParseNoteName(name)});
        // Rests advance the time too: "E5:1 r:0.5 C5:2" starts its entries at beats 0, 1 and 1.5.
        beat += beats;
    }
    return out;
}

std::vector<int> Chord::Voicing(int lowest) const {
    std::vector<int> notes;
    for (int step : {0, minor ? 3 : 4, 7}) {
        const int pc = (root + step) % 12;
        // The second +12 keeps the offset non-negative when pc is below lowest. Bb from 60 gives
        // 70, 62, 65, so sorting yields an inversion with D at the bottom.
        notes.push_back(lowest + ((pc - lowest) % 12 + 12) % 12);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

int Chord::Root(int lowest) const { return lowest + ((root - lowest) % 12 + 12) % 12; }

Chord ParseChord(std::string_view name) {
    std::size_t used = 0;
    Chord c;
    c.root = ParseAccidental(name, used);
    // Only a suffix of exactly "m" gives a minor chord.
    c.minor = name.substr(used) == "m";
    return c;
}

std::vector<Chord> ParseChords(std::string_view names) {
    std::vector<Chord> out;
    std::istringstream in{std::string(names)};
    std::string token;
    while (in >> token) out.push_back(ParseChord(token));
    return out;
}

Score::Score(double bpm, double beats, std::uint64_t seed) : bpm_(bpm), beats_(beats), rng_(seed) {
    dry_.assign(Samples(lengthSeconds()), 0.0f);
    send_ = dry_;
}

void Score::Play(Instrument voice, double beat, double beats, int midi, float velocity, float send) {
    if (midi < 0) return;
    const Buffer note = voice(Note{MidiToHz(midi), beats * beatSeconds(), velocity}, rng_);
    MixInto(dry_, note, beat * beatSeconds());
    MixInto(send_, note, beat * beatSeconds(), send);
}

void Score::PlayMelody(Instrument voice, const std::vector<MelodyNote>& melody, double startBeat, float velocity,
                       float send, double legato) {
    // Legato shortens the sound but not the spacing, so the next note still starts on its beat.
    for (const MelodyNote& n : melody) Play(voice, startBeat + n.beat, n.beats * legato, n.midi, velocity, send);
}

Buffer Score::Mix(float reverb, bool loop) {
    const std::size_t length = Samples(lengthSeconds());
    const std::size_t tail = Samples(3.0);
    // Leaves at least three seconds past the end for the reverb to ring.
    dry_.resize(std::max(dry_.size(), length + tail), 0.0f);
    send_.resize(dry_.size(), 0.0f);
    Reverb room(0.85f, 0.35f);
    Buffer out(dry_.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = dry_[i] + reverb * room(send_[i]);
    if (!loop) {
        out.resize(length);
        return out;
    }
    // The modulo matters when the score is shorter than its tail: with a 2 s loop, sound at 4.5 s
    // lands at 0.5 s.
    for (std::size_t i = length; i < out.size(); ++i) out[(i - length) % length] += out[i];
    out.resize(length);
    return out;
}

}  // namespace qv::synth
