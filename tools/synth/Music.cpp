/*
 * Composes the game's music as lists of timed notes and renders them to sound. Each track function
 * opens a Score with a tempo, a length in beats and a seed from its name, adds chord parts,
 * melodies and drums, then passes it to Finish, which mixes it and sets loudness, limit and edge
 * fades. Nothing here ties the parts together: chords times beats a bar, bars of drums and beats
 * of melody have to be kept in step with the score's length by hand.
 */
#include "Music.h"

#include "Instruments.h"
#include "Score.h"

namespace qv::synth {
namespace {

// ---- Parts that follow the chords, one chord a bar.

void PadChords(Score& s, const std::vector<Chord>& chords, int barBeats, int lowest, float velocity) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar)
        for (int midi : chords[bar].Voicing(lowest))
            s.Play(Pad, static_cast<double>(bar * barBeats), barBeats * 0.98, midi, velocity, 0.5f);
}

// `pattern` indexes the chord's notes over two octaves (0-2 the first, 3-5 the next); -1 rests.
void Arpeggio(Score& s, Instrument voice, const std::vector<Chord>& chords, int barBeats, int lowest, double step,
              const std::vector<int>& pattern, float velocity, float send = 0.3f) {
    // Cut to a whole number, so step should divide the bar: 4 / 0.25 gives 16 steps, and an
    // 8-entry pattern is played twice.
    const int steps = static_cast<int>(barBeats / step);
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const std::vector<int> notes = chords[bar].Voicing(lowest);
        for (int i = 0; i < steps; ++i) {
            // i restarts with each bar, so the pattern does too. It must not be empty, since a
            // remainder by zero is undefined.
            const int index = pattern[static_cast<std::size_t>(i) % pattern.size()];
            if (index < 0) continue;
            // Index 4 is the chord's second note an octave up: 4 % 3 is 1 and 4 / 3 adds one lot
            // of 12. The voicing needs at least three notes.
            const int midi = notes[static_cast<std::size_t>(index % 3)] + 12 * (index / 3);
            // Every fourth step is stressed, not every beat: with half-beat steps that means beats
            // 0 and 2 of the bar.
            const float accent = i % 4 == 0 ? 1.0f : 0.8f;
            s.Play(voice, static_cast<double>(bar * barBeats) + i * step, step * 0.9, midi, velocity * accent, send);
        }
    }
}

struct BassStep {
    double beat, beats;
    int interval;  // semitones above the root
};

void BassLine(Score& s, Instrument voice, const std::vector<Chord>& chords, int barBeats, int lowest,
              const std::vector<BassStep>& steps, float velocity) {
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        // Intervals are added to the root whatever kind of chord it is; 7 and 12, a fifth and an
        // octave, suit both major and minor.
        const int root = chords[bar].Root(lowest);
        for (const BassStep& b : steps)
            s.Play(voice, static_cast<double>(bar * barBeats) + b.beat, b.beats, root + b.interval, velocity, 0.05f);
    }
}

// A drum pattern a bar: 'X' accented, 'x' normal, 'o' soft, anything else rests.
void Drums(Score& s, Instrument drum, int bars, int barBeats, const std::string& pattern, float velocity,
           int midi = 60, float send = 0.1f) {
    // The string spans one bar, so its length sets the grid: 16 characters over 4 beats give
    // quarter-beat steps, 8 give half beats. An empty string plays nothing.
    const double step = static_cast<double>(barBeats) / static_cast<double>(pattern.size());
    for (int bar = 0; bar < bars; ++bar) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            const float hit = c == 'X' ? 1.0f : c == 'x' ? 0.7f : c == 'o' ? 0.4f : 0.0f;
            if (hit > 0.0f) s.Play(drum, bar * barBeats + static_cast<double>(i) * step, step, midi, velocity * hit, send);
        }
    }
}

// Only in the listed bars (from 0), for fills and accents.
void DrumsInBars(Score& s, Instrument drum, const std::vector<int>& bars, int barBeats, const std::string& pattern,
                 float velocity, int midi = 60) {
    const double step = static_cast<double>(barBeats) / static_cast<double>(pattern.size());
    // Bar numbers are not checked against the score's length, and a bar listed twice is struck
    // twice.
    for (int bar : bars) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            const float hit = c == 'X' ? 1.0f : c == 'x' ? 0.7f : c == 'o' ? 0.4f : 0.0f;
            if (hit > 0.0f) s.Play(drum, bar * barBeats + static_cast<double>(i) * step, step, midi, velocity * hit, 0.15f);
        }
    }
}

// How loud the music is written, against the effects; the game's music volume scales it down.
constexpr float kLoudness = 1.3f;

// The game plays a track once and starts the next (another, or the same again) when it ends, a
// frame or so later: a loop starts and ends on a few milliseconds of fade, so the hand-over is a
// soft dip instead of a click.
constexpr double kLoopEdge = 0.006;

// Brought to a common loudness; pieces that do not loop fade out over their last `fade` seconds.
Buffer Finish(Score& s, float reverb, bool loop, float rms, double fade = 0.0) {
    // The order matters: level is measured on the whole mix, the limiter then catches peaks the
    // gain has raised, and the fades come last so that nothing alters the edges after them.
    Buffer out = s.Mix(reverb, loop);
    // With rms 0.14 the target is 1.3 × 0.14 = 0.182, so a mix measured at 0.091 is doubled. A
    // silent mix is left alone, which avoids dividing by zero.
    if (const float r = Rms(out); r > 0.0f) Scale(out, kLoudness * rms / r);
    SoftLimit(out, 0.85f);
    if (loop) {
        FadeIn(out, kLoopEdge);
        FadeOut(out, kLoopEdge);
    } else {
        FadeOut(out, fade);
    }
    return out;
}

// ---- Calm tracks: 80 beats a minute, four bars of four.

Buffer CalmMeadow(const std::string& name) {
    // 16 beats at 80 a minute last 12 seconds and match four chords of four beats. The name is
    // used only for the seed, so renaming the track can change its random details.
    Score s(80, 16, SeedFor(name));
    const auto chords = ParseChords("F C Dm Bb");
    PadChords(s, chords, 4, 53, 0.35f);
    Arpeggio(s, Pluck, chords, 4, 53, 0.5, {0, 1, 2, 4, 3, 2, 1, 2}, 0.45f);
    BassLine(s, Bass, chords, 4, 29, {{0, 2.5, 0}, {2.5, 1.5, 7}}, 0.7f);
    s.PlayMelody(Flute, ParseMelody("A4:1 C5:1 F5:1.5 E5:0.5 | D5:1 C5:1 G4:2 | A4:1 D5:1 F5:1 E5:0.5 D5:0.5 |"
                                    " D5:1 C5:0.5 Bb4:0.5 C5:2"), 0, 0.5f);
    Drums(s, Shaker, 4, 4, ".o.x.o.x", 0.25f);
    return Finish(s, 0.35f, true, 0.14f);
}

Buffer CalmBrook(const std::string& name) {
    Score s(80, 16, SeedFor(name));
    const auto chords = ParseChords("D Bm G A");
    PadChords(s, chords, 4, 54, 0.3f);
    // Whole-beat steps give four notes a bar, and only the first is stressed.
    Arpeggio(s, ElectricPiano, chords, 4, 50, 1.0, {0, 1, 2, 1}, 0.5f);
    BassLine(s, Bass, chords, 4, 38, {{0, 1.8, 0}, {2, 1.8, 7}}, 0.65f);
    s.PlayMelody(Bell, ParseMelody("F#5:2 E5:1 D5:1 | B4:1.5 C#5:0.5 D5:1 F#5:1 | G5:1.5 F#5:0.5 E5:1 D5:1 |"
                                   " E5:3 r:1"), 0, 0.35f, 0.35f);
    Drums(s, Kick, 4, 4, "x...............", 0.35f);
    Drums(s, Shaker, 4, 4, "..o...o...o...x.", 0.2f);
    return Finish(s, 0.4f, true, 0.13f);
}

Buffer CalmGrove(const std::string& name) {
    Score s(80, 16, SeedFor(name));
    const auto chords = ParseChords("Em C G D");
    PadChords(s, chords, 4, 52, 0.3f);
    Arpeggio(s, Marimba, chords, 4, 55, 0.5, {0, 2, 1, 2, 3, 2, 1, 2}, 0.45f);
    BassLine(s, Pluck, chords, 4, 40, {{0, 1.5, 0}, {1.5, 1, 7}, {3, 1, 12}}, 0.6f);
    s.PlayMelody(Pluck, ParseMelody("B4:0.5 E5:0.5 G5:1 F#5:0.5 E5:0.5 D5:1 | E5:0.5 D5:0.5 C5:1 E5:1 G4:1 |"
                                    " D5:1 B4:0.5 D5:0.5 G5:1.5 F#5:0.5 | F#5:1 E5:0.5 D5:0.5 A4:2"), 0, 0.6f);
    // The hats fall between the beats, at 0.5, 1.5, 2.5 and 3.5.
    Drums(s, HiHat, 4, 4, "..o...o...o...o.", 0.15f);
    return Finish(s, 0.35f, true, 0.14f);
}

// ---- Menu and store.

Buffer MenuTheme(const std::string& name) {
    Score s(80, 16, SeedFor(name));
    const auto chords = ParseChords("C Am F G");
    PadChords(s, chords, 4, 55, 0.35f);
    Arpeggio(s, Pluck, chords, 4, 48, 0.25, {0, 1, 2, 3, 4, 3, 2, 1}, 0.3f);
    BassLine(s, Bass, chords, 4, 36, {{0, 3.8, 0}}, 0.6f);
    s.PlayMelody(Bell, ParseMelody("E5:1 G5:1 C6:1 B5:0.5 G5:0.5 | A5:2 E5:1 C5:1 | F5:1 A5:1 C6:1 A5:1 |"
                                   " G5:1.5 F5:0.5 E5:1 D5:1"), 0, 0.3f, 0.4f);
    // The kick on beats 0 and 2 alternates with the shaker on 1 and 3.
    Drums(s, Kick, 4, 4, "x.......o.......", 0.3f);
    Drums(s, Shaker, 4, 4, "....o.......o...", 0.2f);
    return Finish(s, 0.4f, true, 0.13f);
}

Buffer StoreTheme(const std::string& name) {
    Score s(120, 24, SeedFor(name));
    const auto chords = ParseChords("G Em C D G D");
    // The rests fall on beats 0 and 2. As the stressed step is one of them, the notes that sound
    // are all at 0.8 × 0.4 = 0.32.
    Arpeggio(s, Pluck, chords, 4, 55, 1.0, {-1, 0, -1, 1}, 0.4f, 0.15f);
    BassLine(s, Pluck, chords, 4, 43, {{0, 0.45, 0}, {1, 0.45, 7}, {2, 0.45, 12}, {3, 0.45, 7}}, 0.7f);
    s.PlayMelody(Marimba, ParseMelody("G4:0.5 B4:0.5 D5:0.5 B4:0.5 G4:1 r:1 | E4:0.5 G4:0.5 B4:0.5 G4:0.5 E4:1 r:1 |"
                                      " C5:0.5 E5:0.5 G5:0.5 E5:0.5 A5:1 G5:1 | F#5:0.5 A5:0.5 D5:0.5 F#5:0.5 A5:2 |"
                                      " B5:0.5 A5:0.5 G5:0.5 A5:0.5 B5:1 D5:1 | C5:0.5 B4:0.5 A4:0.5 F#4:0.5 D5:2"),
                 0, 0.7f, 0.2f);
    Drums(s, HiHat, 6, 4, "o.x.o.x.", 0.2f);
    Drums(s, Kick, 6, 4, "x...x...", 0.3f);
    return Finish(s, 0.25f, true, 0.14f);
}

// ---- Battle tracks: 160 beats a minute, eight bars of four.

Buffer BattleSiege(const std::string& name) {
    // Twice the calm tempo and twice the beats, so the loop still lasts 12 seconds.
    Score s(160, 32, SeedFor(name));
    const auto chords = ParseChords("Dm Dm Bb C Dm Dm Bb A");
    BassLine(s, SynthBass, chords, 4, 38,
             {{0, 0.45, 0}, {0.5, 0.45, 0}, {1, 0.45, 12}, {1.5, 0.45, 0}, {2, 0.45, 0}, {2.5, 0.45, 12},
              {3, 0.45, 0}, {3.5, 0.45, 7}}, 0.5f);
    // Stabs on steps 0, 3 and 6 land on beats 0, 1.5 and 3, a three-three-two rhythm against the
    // steady half-beat bass.
    Arpeggio(s, Brass, chords, 4, 50, 0.5, {0, -1, -1, 1, -1, -1, 2, -1}, 0.35f, 0.2f);
    s.PlayMelody(Brass, ParseMelody("D5:1.5 A4:0.5 D5:1 E5:1 | F5:1.5 E5:0.5 D5:1 A4:1 | Bb4:1 D5:1 F5:1 D5:1 |"
                                    " C5:1 E5:1 G5:2 | A5:1.5 G5:0.5 F5:1 E5:1 | F5:1 E5:0.5 D5:0.5 A4:2 |"
                                    " Bb4:1 D5:1 G5:1 F5:1 | E5:1 C#5:1 A4:2"), 0, 0.45f, 0.2f, 0.9);
    Drums(s, Kick, 8, 4, "x..x..x.x.....x.", 0.9f);
    Drums(s, Snare, 8, 4, "....X.......X...", 0.6f);
    Drums(s, HiHat, 8, 4, "x.o.x.o.x.o.x.o.", 0.25f);
    // Bars count from 0, so these fills take the second half of the fourth and eighth bars and
    // lead into the crashes at bar 4 and at the loop's restart.
    DrumsInBars(s, Taiko, {3, 7}, 4, "........X.x.X.X.", 0.8f);
    DrumsInBars(s, Crash, {0, 4}, 4, "X...............", 0.3f);
    return Finish(s, 0.2f, true, 0.17f);
}

Buffer BattleCharge(const std::string& name) {
    Score s(160, 32, SeedFor(name));
    const auto chords = ParseChords("Em C G D Em C D B");
    Arpeggio(s, Strings, chords, 4, 52, 0.5, {0, 1, 2, 1, 3, 2, 1, 2}, 0.35f, 0.2f);
    BassLine(s, SynthBass, chords, 4, 40,
             {{0, 0.9, 0}, {1, 0.45, 0}, {1.5, 0.45, 12}, {2, 0.9, 0}, {3, 0.45, 7}, {3.5, 0.45, 12}}, 0.5f);
    s.PlayMelody(Lead, ParseMelody("E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5 F#5:1 | E5:1.5 D5:0.5 C5:1 E5:1 |"
                                   " D5:0.5 G5:0.5 B5:1 A5:1 G5:1 | F#5:2 A5:1 F#5:1 | E5:0.5 G5:0.5 B5:1 E6:1 D6:1 |"
                                   " C6:1 B5:0.5 A5:0.5 G5:1 E5:1 | F#5:1 A5:1 D6:1 C6:1 | B5:2 D#5:1 F#5:1"),
                 0, 0.3f, 0.25f, 0.85);
    Drums(s, Kick, 8, 4, "x...x...x...x...", 0.85f);
    Drums(s, Snare, 8, 4, "....X.......X..o", 0.55f);
    Drums(s, HiHat, 8, 4, "o.x.o.x.o.x.o.x.", 0.25f);
    // Tom takes its pitch from the note, so 45 matters here; the hits grow from 0.42 to 0.6
    // towards the loop point.
    DrumsInBars(s, Tom, {7}, 4, "........x.x.X.X.", 0.6f, 45);
    DrumsInBars(s, Crash, {0, 4}, 4, "X...............", 0.3f);
    return Finish(s, 0.2f, true, 0.17f);
}

Buffer BattleStorm(const std::string& name) {
    Score s(160, 32, SeedFor(name));
    const auto chords = ParseChords("Am F G E Am F G E");
    PadChords(s, chords, 4, 52, 0.3f);
    BassLine(s, SynthBass, chords, 4, 33, {{0, 1.9, 0}, {2, 0.45, 0}, {2.5, 0.45, 0}, {3, 0.45, 12}, {3.5, 0.45, 0}},
             0.55f);
    s.PlayMelody(Brass, ParseMelody("A4:2 C5:1 B4:1 | A4:1.5 G4:0.5 F4:2 | G4:1 B4:1 D5:1 C5:1 | B4:3 G#4:1 |"
                                    " A4:1 C5:1 E5:2 | F5:1.5 E5:0.5 C5:2 | D5:1 B4:1 G4:1 B4:1 | E5:2 G#4:1 B4:1"),
                 0, 0.45f, 0.25f, 0.92);
    // There is no kick in this track: the taiko on beats 0 and 2 carries the pulse, and a single
    // snare on beat 2 makes the bar feel half as fast.
    Drums(s, Taiko, 8, 4, "X.......x.......", 0.8f);
    Drums(s, Tom, 8, 4, "..x...x...x.o.x.", 0.45f, 47);
    Drums(s, Snare, 8, 4, "........X.......", 0.6f);
    Drums(s, HiHat, 8, 4, "x.x.x.x.x.x.x.x.", 0.18f);
    DrumsInBars(s, Crash, {0, 4}, 4, "X...............", 0.3f);
    return Finish(s, 0.25f, true, 0.17f);
}

// ---- End of a level: short pieces that ring out.

Buffer WinFanfare(const std::string& name) {
    // The brass ends at beat 8 and the pad at 9, which leaves the rest of the 12 beats for ringing
    // out.
    Score s(120, 12, SeedFor(name));
    s.PlayMelody(Brass, ParseMelody("G4:0.5 C5:0.5 E5:0.5 G5:1.5 F5:0.5 A5:0.5 G5:4"), 0, 0.6f, 0.3f);
    // Keeps the rhythm of the line above note for note, so the two move as chords; both reach
    // their long last note on beat 4, where pad, low C, timpani and crash join in.
    s.PlayMelody(Brass, ParseMelody("E4:0.5 G4:0.5 C5:0.5 E5:1.5 C5:0.5 F5:0.5 E5:4"), 0, 0.35f, 0.3f);
    for (int midi : ParseChord("C").Voicing(48)) s.Play(Pad, 4, 5, midi, 0.4f, 0.5f);
    s.Play(Bass, 0, 3, 36, 0.6f);
    s.Play(Bass, 3, 1, 41, 0.6f);
    s.Play(Bass, 4, 4, 36, 0.7f);
    for (double beat : {0.0, 0.5, 1.0, 1.5, 3.0, 3.5}) s.Play(Timpani, beat, 0.5, 36, beat < 3 ? 0.4f : 0.6f);
    s.Play(Timpani, 4, 1, 31, 0.9f);
    s.Play(Crash, 4, 1, 60, 0.4f);
    // Adds 0, 4 and 7 semitones in turn, so C, E and G are heard twice, one every half beat from
    // 4.5 to 7.
    for (int i = 0; i < 6; ++i) s.Play(Bell, 4.5 + i * 0.5, 1, ParseNoteName("C6") + (i % 3 == 1 ? 4 : i % 3 == 2 ? 7 : 0), 0.25f, 0.5f);
    return Finish(s, 0.35f, false, 0.14f, 1.2);
}

Buffer LoseLament(const std::string& name) {
    Score s(72, 9, SeedFor(name));
    s.PlayMelody(ElectricPiano, ParseMelody("E5:1 D5:1 C5:1 B4:1 A4:3"), 0, 0.5f, 0.45f, 1.0);
    // Follows the piano's rhythm a third below until both meet on A4.
    s.PlayMelody(Flute, ParseMelody("C5:1 B4:1 A4:1 G#4:1 A4:3"), 0, 0.25f, 0.4f);
    const std::vector<std::pair<const char*, double>> chords = {{"Am", 2}, {"F", 1}, {"E", 1}, {"Am", 3}};
    double beat = 0.0;
    for (auto& [chord, beats] : chords) {
        for (int midi : ParseChord(chord).Voicing(52)) s.Play(Pad, beat, beats, midi, 0.35f, 0.5f);
        s.Play(Bass, beat, beats, ParseChord(chord).Root(33), 0.55f);
        // Chords follow on without gaps, starting at beats 0, 2, 3 and 4 and ending at 7 together
        // with the melody.
        beat += beats;
    }
    return Finish(s, 0.45f, false, 0.12f, 1.5);
}

}  // namespace

const std::vector<Track>& MusicTracks() {
    // Built once, on the first call. It holds functions, so building it renders no audio, and the
    // returned reference stays valid until the program exits.
    static const std::vector<Track> tracks = {
        {"music_calm_meadow", CalmMeadow},   {"music_calm_brook", CalmBrook},
        {"music_calm_grove", CalmGrove},     {"music_battle_siege", BattleSiege},
        {"music_battle_charge", BattleCharge}, {"music_battle_storm", BattleStorm},
        {"music_menu", MenuTheme},           {"music_store", StoreTheme},
        {"music_win", WinFanfare},           {"music_lose", LoseLament},
    };
    return tracks;
}

}  // namespace qv::synth
