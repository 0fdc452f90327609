/*
 * Makes the sound effects by layering short tones and bursts of filtered noise, and lists them by
 * name in one table. A recipe usually starts with its main layer as `out`, mixes the others in at
 * their own times and levels, and may finish with reverb. MixInto lengthens `out` where a layer
 * runs past it, while reverb adds no length, so it comes after the layers. The layers of a recipe
 * share one Rng, so adding, removing, reordering or resizing a noise layer changes the random
 * numbers of those after it.
 */
#include "Effects.h"

#include <algorithm>

#include "Instruments.h"

namespace qv::synth {
namespace {

using Amp = std::function<float(double)>;

// Tone and Noise take their pitch or cutoff as a function of time; this wraps a steady one.
std::function<double(double)> Fixed(double hz) {
    return [hz](double) { return hz; };
}

// A sine whose pitch falls from startRatio × hz to hz with time constant `fall`.
Buffer Drop(double seconds, double hz, double startRatio, double fall, const Amp& amplitude) {
    // With 150 Hz, a ratio of 1.8 and a fall of 0.012 the pitch starts at 270 Hz and is down to
    // about 194 Hz after 12 ms. The quick fall is what makes it a thump and not a note.
    return Tone(seconds, [=](double t) { return hz * (1.0 + (startRatio - 1.0) * std::exp(-t / fall)); }, amplitude);
}

// Struck metal or glass: inharmonic partials of `hz`, each with its level and ring time; those
// above the band are left out.
Buffer Chime(double seconds, double hz, const std::vector<double>& ratios, const std::vector<float>& levels,
             const std::vector<double>& rings) {
    // `levels` and `rings` are read with the index of `ratios`, so they need at least as many
    // entries.
    Buffer out(Samples(seconds), 0.0f);
    for (std::size_t p = 0; p < ratios.size(); ++p) {
        // A partial past half the sample rate, 11025 Hz, would fold back as a false lower tone;
        // the bound of 9922.5 Hz keeps clear of that. The crystal's highest, 1500 × 1.122 × 5.4,
        // is about 9088 Hz and stays.
        if (hz * ratios[p] > 0.45 * kRate) continue;
        // Capturing by reference is enough here, because Tone has called the function for every
        // sample before it returns.
        const Buffer partial = Tone(seconds, Fixed(hz * ratios[p]), [&](double t) {
            return levels[p] * AttackDecay(t, 0.001, rings[p]);
        });
        MixInto(out, partial, 0.0);
    }
    return out;
}

// Starts at full level with no attack. A tone still begins at zero, as its sine does, but noise
// gets a hard edge, which suits a strike.
Amp Ring(double timeConstant, float level = 1.0f) {
    return [=](double t) { return level * Decay(t, timeConstant); };
}

// Rises then falls over `length`, as air pushed past the ear.
Amp Swell(double length, float level = 1.0f) {
    return [=](double t) {
        // Past `length` the squared sine would rise again, so the sound is held at zero.
        if (t >= length) return 0.0f;
        const float s = static_cast<float>(std::sin(kPi * t / length));
        // Squaring makes both ends flat as well as zero, so the sound comes and goes without a
        // click. The top is at half of `length`.
        return level * s * s;
    };
}

// Short clicks scattered over [from, to): pieces tumbling, splinters, debris.
void Scatter(Buffer& into, Rng& rng, int count, double from, double to, double lowHz, double highHz, float level) {
    // Each click draws its time, then its centre frequency, its noise and its level, so a changed
    // `count` shifts what later layers draw. `to` must be above `from`, since the fade divides by
    // their distance.
    for (int i = 0; i < count; ++i) {
        const double at = rng.range(from, to);
        // Later clicks are quieter, from 1.0 at `from` down to 0.3 near `to`.
        const float fade = static_cast<float>(1.0 - (at - from) / (to - from) * 0.7);
        // After 30 ms a ring of 5 ms is down to e^-6, about 0.25%, so the click can end there
        // unheard.
        const Buffer click = Noise(0.03, rng, Pass::Band, Fixed(rng.range(lowHz, highHz)), 2.0, Ring(0.005));
        MixInto(into, click, at, level * fade * static_cast<float>(rng.range(0.5, 1.0)));
    }
}

// ---- Resource points

Buffer WoodHit(Rng& rng, double pitch) {
    // The body of the hit falls from 270 to 150 Hz at pitch 1. `pitch` moves this, the knock and
    // the main noise; the tick and the splinters keep their range, so the variants share the same
    // edge.
    Buffer out = Drop(0.35, 150.0 * pitch, 1.8, 0.012, Ring(0.06));
    MixInto(out, Tone(0.2, Fixed(480.0 * pitch), Ring(0.025, 0.45f)), 0.0);
    MixInto(out, Noise(0.2, rng, Pass::Band, Fixed(950.0 * pitch), 1.5, [](double t) { return AttackDecay(t, 0.001, 0.03); }),
            0.0, 0.9f);
    MixInto(out, Noise(0.02, rng, Pass::High, Fixed(3000.0), 0.7, Ring(0.002)), 0.0, 0.5f);
    Scatter(out, rng, 3, 0.02, 0.09, 1500.0, 2500.0, 0.15f);
    return out;
}

Buffer StoneHit(Rng& rng, double pitch) {
    // The rings are 60 ms at most, and shorter the higher the partial, so the uneven ratios give a
    // dull clack where the crystal's long rings give a bell.
    Buffer out = Chime(0.4, 1250.0 * pitch, {1.0, 1.87, 2.71, 3.9}, {1.0f, 0.6f, 0.4f, 0.25f}, {0.06, 0.045, 0.03, 0.02});
    MixInto(out, Noise(0.2, rng, Pass::Band, Fixed(2800.0 * pitch), 1.0, Ring(0.015, 1.4f)), 0.0);
    MixInto(out, Drop(0.25, 110.0, 1.5, 0.01, Ring(0.05, 0.7f)), 0.0);
    Scatter(out, rng, 4, 0.03, 0.14, 3000.0, 5000.0, 0.25f);
    return out;
}

Buffer CrystalHit(Rng& rng, double pitch) {
    // The table's 1.122 and 0.891 are a whole tone up and down: about 1683 and 1337 Hz.
    const double hz = 1500.0 * pitch;
    Buffer out = Chime(0.9, hz, {1.0, 2.76, 5.4}, {1.0f, 0.5f, 0.25f}, {0.55, 0.3, 0.12});
    // At pitch 1 the two lowest partials are 1500 and 1507.5 Hz, which beat 7.5 times a second.
    MixInto(out, Chime(0.9, hz * 1.005, {1.0, 2.76}, {0.6f, 0.3f}, {0.5, 0.25}), 0.0);  // the beat of a shimmer
    // A softer second bell about a fourth higher, 60 ms late, so it is heard as an answer to the
    // strike.
    MixInto(out, Chime(0.7, hz * 1.335, {1.0, 2.76}, {0.4f, 0.2f}, {0.35, 0.15}), 0.06);
    MixInto(out, Noise(0.02, rng, Pass::High, Fixed(5000.0), 0.7, Ring(0.004, 0.5f)), 0.0);
    return out;
}

// ---- Bubbles, chimes and clicks

// A bubble rises in pitch as it pops.
Buffer Bubble(double seconds, double fromHz, double rise, double riseTime, double ring) {
    // The pitch climbs towards fromHz × (1 + rise): from 300 Hz with a rise of 2 it heads for 900
    // Hz and has reached about 679 Hz after one riseTime.
    return Tone(
        seconds, [=](double t) { return fromHz * (1.0 + rise * (1.0 - std::exp(-t / riseTime))); },
        [=](double t) { return AttackDecay(t, 0.004, ring); });
}

// Uses no noise, so it leaves the Rng unnamed and sounds the same whatever the seed; the two
// variants differ only by `hz`.
Buffer SoftBubble(Rng&, double hz) {
    Buffer out = Bubble(0.3, hz, 2.0, 0.04, 0.05);
    MixInto(out, Bubble(0.2, hz * 1.5, 1.6, 0.03, 0.035), 0.07, 0.4f);
    return out;
}

Buffer BrightBubble(Rng& rng) {
    Buffer out = Bubble(0.4, 350.0, 2.5, 0.04, 0.07);
    const std::vector<int> sparkle = {79, 84, 88, 91};  // G5 C6 E6 G6
    for (std::size_t i = 0; i < sparkle.size(); ++i) {
        const Buffer chime = Chime(0.8, MidiToHz(sparkle[i]), {1.0, 2.0, 3.0}, {1.0f, 0.25f, 0.08f}, {0.35, 0.15, 0.08});
        // The notes start at 0.06, 0.125, 0.19 and 0.255 s. Each lasts 0.8 s, so the last
        // stretches `out` from 0.4 to 1.055 s, and the reverb has that length to ring in.
        MixInto(out, chime, 0.06 + 0.065 * static_cast<double>(i), 0.5f);
    }
    MixInto(out, Noise(0.6, rng, Pass::Band, Fixed(6000.0), 3.0, [](double t) { return AttackDecay(t, 0.1, 0.15); }),
            0.1, 0.08f);
    return WithReverb(out, 0.25f, 0.6f);
}

Buffer Money(Rng& rng) {
    const std::vector<double> ratios = {1.0, 2.0, 3.01, 4.1};
    const std::vector<float> levels = {1.0f, 0.4f, 0.2f, 0.1f};
    // The first coin is cut short so that the second, a fourth higher and 80 ms later, carries the
    // ring. The second also stretches `out` from 0.2 to 0.78 s.
    Buffer out = Chime(0.2, MidiToHz(83), ratios, levels, {0.05, 0.03, 0.02, 0.01});  // B5, short
    MixInto(out, Chime(0.7, MidiToHz(88), ratios, levels, {0.3, 0.15, 0.08, 0.05}), 0.08);  // E6, rings
    Scatter(out, rng, 5, 0.1, 0.35, 6000.0, 8000.0, 0.12f);  // small coins settling
    return WithReverb(out, 0.2f, 0.5f);
}

Buffer HeavyClick(Rng& rng) {
    Buffer out = Drop(0.15, 140.0, 2.5, 0.004, Ring(0.025));
    MixInto(out, Noise(0.05, rng, Pass::Band, Fixed(1800.0), 2.0, Ring(0.006, 0.8f)), 0.0);
    // A second, lower and softer strike 35 ms after the first, as a heavy switch goes down and
    // then catches.
    MixInto(out, Drop(0.1, 90.0, 1.5, 0.005, Ring(0.03, 0.5f)), 0.035);
    MixInto(out, Noise(0.04, rng, Pass::Band, Fixed(1200.0), 2.0, Ring(0.01, 0.4f)), 0.035);
    return out;
}

// ---- Carrying resources

// Heard with every piece picked up, hundreds of times a level: a short, soft pip.
Buffer Gather(Rng& rng, double hz) {
    // The pitch glides up by half, from 700 towards 1050 Hz, with a time constant of 15 ms, so
    // even a pip this short is heard to rise.
    Buffer out = Tone(0.1, [hz](double t) { return hz * (1.0 + 0.5 * (1.0 - std::exp(-t / 0.015))); },
                      [](double t) { return AttackDecay(t, 0.004, 0.022); });
    MixInto(out, Noise(0.02, rng, Pass::Band, Fixed(2200.0), 1.5, Ring(0.003, 0.2f)), 0.0);
    return out;
}

Buffer Delivery(Rng& rng) {
    Buffer out = Drop(0.3, 95.0, 1.6, 0.015, Ring(0.08));
    MixInto(out, Noise(0.2, rng, Pass::Low, Fixed(600.0), 0.7, Ring(0.05, 1.2f)), 0.0);
    Scatter(out, rng, 6, 0.04, 0.25, 2000.0, 3500.0, 0.35f);
    // E6 and G sharp 6 together, a major third, quiet under the thump. They start at 0.14 s and
    // stretch the sound from 0.3 to 0.59 s.
    for (int midi : {88, 92}) MixInto(out, Chime(0.45, MidiToHz(midi), {1.0, 2.0}, {1.0f, 0.2f}, {0.2, 0.08}), 0.14, 0.2f);
    return out;
}

// ---- Bows, cannons and guns

Buffer Twang(double hz, double ring) {
    return Additive(ring * 5.0, hz, 6, [=](int k, double t) {
        // Higher k is softer and shorter: k = 4 starts at a quarter of the level and has half the
        // ring time. The tone so loses its brightness first, as a plucked string does.
        return Decay(t, ring / std::sqrt(static_cast<double>(k))) / static_cast<float>(k);
    });
}

Buffer Whoosh(Rng& rng, double length, double fromHz, double toHz, float level) {
    // The centre moves in a straight line from `fromHz` to `toHz`, and the min holds it at `toHz`
    // should t pass `length`.
    return Noise(length, rng, Pass::Band, [=](double t) { return fromHz + (toHz - fromHz) * std::min(1.0, t / length); },
                 1.2, Swell(length, level));
}

// Every tower looses a volley about each second of a wave: short, and soft at the top.
Buffer ArrowShoot(Rng& rng, double pitch) {
    // `pitch` moves only the string; the air and the tick stay the same.
    Buffer out = Twang(240.0 * pitch, 0.03);
    MixInto(out, Whoosh(rng, 0.16, 1800.0, 600.0, 0.6f), 0.01);
    MixInto(out, Noise(0.015, rng, Pass::Band, Fixed(1500.0), 1.0, Ring(0.002, 0.25f)), 0.0);
    return out;
}

Buffer HeavyArrowShoot(Rng& rng) {
    Buffer out = Twang(120.0, 0.1);
    // WoodHit draws from the same Rng, so a change to its noise layers also changes the whoosh
    // that follows here.
    MixInto(out, WoodHit(rng, 0.8), 0.0, 0.5f);
    MixInto(out, Whoosh(rng, 0.42, 1500.0, 400.0, 0.9f), 0.02);
    return out;
}

Buffer CannonShoot(Rng& rng) {
    Buffer out = Drop(1.0, 80.0, 2.5, 0.03, Ring(0.25));
    // The low-pass closes from 1500 towards 200 Hz and is at about 678 Hz after 0.1 s, so the
    // blast opens bright and turns to a rumble.
    MixInto(out, Noise(0.8, rng, Pass::Low, [](double t) { return 200.0 + 1300.0 * std::exp(-t / 0.1); }, 0.7,
                       [](double t) { return AttackDecay(t, 0.002, 0.18); }), 0.0, 1.5f);
    MixInto(out, Noise(0.05, rng, Pass::High, Fixed(2000.0), 0.7, Ring(0.008, 0.8f)), 0.0);
    MixInto(out, Noise(1.0, rng, Pass::Low, Fixed(150.0), 0.7, Ring(0.5, 0.6f)), 0.0);
    return WithReverb(out, 0.2f, 0.7f);
}

// Over within the 0.6 s the burst stays on screen: its sound goes with it.
Buffer CannonBoom(Rng& rng) {
    // Leaves 20 ms of the 0.6 s spare. Every layer below has to end within this length.
    const double length = 0.58;
    Buffer out = Noise(length, rng, Pass::Low, [](double t) { return 150.0 + 3850.0 * std::exp(-t / 0.1); }, 0.7,
                       [](double t) { return AttackDecay(t, 0.003, 0.14); });
    // Done before the other layers are mixed in, so only the blast is raised.
    Scale(out, 1.5f);
    MixInto(out, Drop(length, 55.0, 3.0, 0.04, Ring(0.15, 1.2f)), 0.0);
    MixInto(out, Noise(length, rng, Pass::Low, Fixed(100.0), 0.7, Ring(0.18, 0.8f)), 0.0);
    Scatter(out, rng, 14, 0.04, 0.35, 3000.0, 5000.0, 0.25f);
    out = WithReverb(out, 0.2f, 0.6f);
    // The layers end within `length` and reverb adds nothing, so this holds the limit if a layer
    // is made longer. The min keeps it from padding a shorter sound.
    out.resize(std::min(out.size(), Samples(length)));
    // Comes after the reverb: faded earlier, the reverb would still be sounding at the cut. The
    // last sample ends at exactly 0.
    FadeOut(out, 0.12);
    return out;
}

// Two numbers shape the whole shot. With a body of 900 Hz and a ring of 0.04 s, the crack dies in
// 4 ms, the thump settles at 112.5 Hz with a ring of 60 ms, and the low tail runs for 0.24 s. A
// smaller ring tightens all the layers together.
Buffer GunShot(Rng& rng, double body, double ring) {
    Buffer out = Noise(0.05, rng, Pass::High, Fixed(1000.0), 0.7, Ring(ring * 0.1));
    MixInto(out, Noise(0.3, rng, Pass::Band, Fixed(body), 1.0, Ring(ring, 0.9f)), 0.0);
    MixInto(out, Drop(0.3, body / 8.0, 2.5, 0.01, Ring(ring * 1.5, 0.8f)), 0.0);
    MixInto(out, Noise(ring * 6.0, rng, Pass::Low, Fixed(800.0), 0.7, Ring(ring * 3.5, 0.3f)), 0.0);
    return WithReverb(out, 0.15f, 0.5f);
}

// ---- Buildings and the hero

Buffer BuildingHit(Rng& rng, double pitch) {
    Buffer out = Drop(0.45, 85.0 * pitch, 2.2, 0.02, Ring(0.12));
    MixInto(out, Noise(0.3, rng, Pass::Low, Fixed(500.0), 0.7, Ring(0.06, 1.4f)), 0.0);
    // A narrow band, with a q of 5, gives the noise a hollow note near 350 Hz. Its 10 ms attack
    // lets the thump land first.
    MixInto(out, Noise(0.4, rng, Pass::Band, Fixed(350.0 * pitch), 5.0, [](double t) { return AttackDecay(t, 0.01, 0.08); }),
            0.0, 0.3f);
    Scatter(out, rng, 3, 0.02, 0.15, 1200.0, 2500.0, 0.2f);
    return out;
}

Buffer BuildingDestroy(Rng& rng) {
    Buffer out = Noise(1.8, rng, Pass::Low, [](double t) { return 250.0 + 2250.0 * std::exp(-t / 0.3); }, 0.7,
                       [](double t) { return AttackDecay(t, 0.01, 0.5); });
    const std::vector<std::pair<double, double>> thuds = {{0.0, 100.0}, {0.12, 80.0}, {0.3, 110.0}, {0.45, 75.0}, {0.7, 90.0}};
    float level = 1.6f;
    // Each fall is three quarters as loud as the one before: 1.6, 1.2, 0.9, 0.675 and about 0.51.
    // Ring copies `level`, so lowering it afterwards leaves the thud just mixed alone.
    for (auto& [at, hz] : thuds) {
        MixInto(out, Drop(0.5, hz, 2.0, 0.02, Ring(0.12, level)), at);
        level *= 0.75f;
    }
    // The last click starts before 1.4 s and lasts 30 ms, inside the 1.8 s of `out`, so the debris
    // doesn't lengthen the sound.
    Scatter(out, rng, 40, 0.1, 1.4, 1500.0, 4000.0, 0.3f);
    return WithReverb(out, 0.25f, 0.7f);
}

Buffer Swing(Rng& rng, double length) {
    // The centre climbs from 500 to 2700 Hz at half of `length` and comes back. The swell peaks at
    // the same moment, so the swing is brightest where it is loudest.
    Buffer out = Noise(length, rng, Pass::Band, [=](double t) { return 500.0 + 2200.0 * std::sin(kPi * std::min(t / length, 1.0)); },
                       3.5, Swell(length));
    MixInto(out, Noise(length, rng, Pass::Low, Fixed(400.0), 0.7, Swell(length, 0.3f)), 0.0);
    return out;
}

Buffer Skill(Rng& rng) {
    const double length = 0.6;
    Buffer out = Noise(length, rng, Pass::Band, [=](double t) { return 400.0 + 1800.0 * t / length; }, 2.0, [=](double t) {
        // Taking the absolute value doubles the 4.5 turns a second to 9 pulses, about five in the
        // 0.6 s. The floor of 0.35 keeps the sound from stopping between them.
        const float spin = 0.35f + 0.65f * static_cast<float>(std::abs(std::sin(kTwoPi * 4.5 * t)));
        return spin * Swell(length)(t);
    });
    MixInto(out, Tone(length, [=](double t) { return 600.0 + 800.0 * t / length; }, Swell(length, 0.15f)), 0.0);
    // The closing stroke runs from 0.25 to 0.55 s, inside the skill's own length. It shares the
    // Rng and the recipe, so a change to Swing is heard here too.
    MixInto(out, Swing(rng, 0.3), 0.25, 0.6f);
    return out;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. Variants of a sound are one recipe with other numbers, and no sound is rendered until its
// function is called.
const std::vector<Effect>& SoundEffects() {
    static const std::vector<Effect> effects = {
        {"sfx_wood_hit_1", [](Rng& r) { return WoodHit(r, 1.0); }},
        {"sfx_wood_hit_2", [](Rng& r) { return WoodHit(r, 0.9); }},
        {"sfx_wood_hit_3", [](Rng& r) { return WoodHit(r, 1.12); }},
        {"sfx_stone_hit_1", [](Rng& r) { return StoneHit(r, 1.0); }},
        {"sfx_stone_hit_2", [](Rng& r) { return StoneHit(r, 0.92); }},
        {"sfx_stone_hit_3", [](Rng& r) { return StoneHit(r, 1.08); }},
        {"sfx_crystal_hit_1", [](Rng& r) { return CrystalHit(r, 1.0); }},
        {"sfx_crystal_hit_2", [](Rng& r) { return CrystalHit(r, 1.122); }},
        {"sfx_crystal_hit_3", [](Rng& r) { return CrystalHit(r, 0.891); }},
        {"sfx_bubble_1", [](Rng& r) { return SoftBubble(r, 300.0); }, 0.8f},
        {"sfx_bubble_2", [](Rng& r) { return SoftBubble(r, 360.0); }, 0.8f},
        {"sfx_bright_bubble", BrightBubble, 0.85f},
        {"sfx_money", Money, 0.85f},
        {"sfx_heavy_click", HeavyClick, 0.85f},
        {"sfx_gather_1", [](Rng& r) { return Gather(r, 700.0); }, 0.5f},
        {"sfx_gather_2", [](Rng& r) { return Gather(r, 820.0); }, 0.5f},
        {"sfx_delivery", Delivery},
        {"sfx_arrow_shoot_1", [](Rng& r) { return ArrowShoot(r, 1.0); }, 0.6f},
        {"sfx_arrow_shoot_2", [](Rng& r) { return ArrowShoot(r, 1.15); }, 0.6f},
        {"sfx_heavy_arrow_shoot", HeavyArrowShoot},
        {"sfx_cannon_shoot", CannonShoot},
        {"sfx_cannon_boom", CannonBoom},
        {"sfx_gun_shoot_1", [](Rng& r) { return GunShot(r, 900.0, 0.04); }},
        {"sfx_gun_shoot_2", [](Rng& r) { return GunShot(r, 800.0, 0.045); }},
        {"sfx_mc_gun_shoot", [](Rng& r) { return GunShot(r, 1300.0, 0.025); }, 0.7f},
        {"sfx_building_hit_1", [](Rng& r) { return BuildingHit(r, 1.0); }},
        {"sfx_building_hit_2", [](Rng& r) { return BuildingHit(r, 0.88); }},
        {"sfx_building_destroy", BuildingDestroy},
        {"sfx_player_attack_1", [](Rng& r) { return Swing(r, 0.26); }},
        {"sfx_player_attack_2", [](Rng& r) { return Swing(r, 0.3); }},
        {"sfx_player_skill", Skill},
    };
    return effects;
}

}  // namespace qv::synth
