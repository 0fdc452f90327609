/*
 * Renders single notes into sample buffers by three routes: sums of sine harmonics, a two-sine FM
 * pair, and falling-pitch thumps or filtered noise. A voice picks its route, passes in small
 * functions of time for level, brightness or pitch, and may layer more buffers on the result.
 * Layers all start at sample 0 and are not limited here, so a stack can go beyond 1. The functions
 * may refer to the note directly because the buffer is complete before the voice returns.
 */
#include "Instruments.h"

#include <algorithm>

namespace qv::synth {
namespace {

// A sine above half the sample rate folds back as a false lower pitch. The gap of 0.05 × kRate
// leaves room for vibrato, which Additive does not count when it picks its harmonics.
constexpr double kTopOfBand = 0.45 * kRate;

double Cents(double cents) { return std::pow(2.0, cents / 1200.0); }

// FM pair: carrier at hz, modulator at ratio × hz, with index(t) and amplitude(t).
Buffer Fm(double seconds, double hz, double ratio, const std::function<double(double)>& index,
          const std::function<float(double)>& amplitude) {
    Buffer out(Samples(seconds));
    double carrier = 0.0, modulator = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // index(t) sets the brightness: at 0 a plain sine is left, and larger values strengthen
        // sidebands spaced hz × ratio apart.
        out[i] = amplitude(t) * static_cast<float>(std::sin(carrier + index(t) * std::sin(modulator)));
        carrier += kTwoPi * hz / kRate;
        modulator += kTwoPi * hz * ratio / kRate;
    }
    return out;
}

Buffer BandNoise(double seconds, Rng& rng, const std::function<double(double)>& centre, double q,
                 const std::function<float(double)>& amplitude) {
    return Noise(seconds, rng, Pass::Band, centre, q, amplitude);
}

Buffer HighNoise(double seconds, Rng& rng, double cutoff, const std::function<float(double)>& amplitude) {
    return Noise(seconds, rng, Pass::High, [cutoff](double) { return cutoff; }, 0.7, amplitude);
}

// A drum whose pitch falls from startRatio × hz to hz.
Buffer Thump(double seconds, double hz, double startRatio, double fall, double ring) {
    // With the kick's values, 48 Hz, ratio 3.2 and fall 0.03, the pitch starts at 153.6 Hz, is
    // about 87 Hz after 0.03 s and settles towards 48.
    return Tone(
        seconds, [=](double t) { return hz * (1.0 + (startRatio - 1.0) * std::exp(-t / fall)); },
        [=](double t) { return Decay(t, ring); });
}

void Add(Buffer& into, const Buffer& sound, float gain) {
    // Growing here lets a mix start from an empty buffer; a shorter sound leaves the tail as it
    // was.
    if (into.size() < sound.size()) into.resize(sound.size(), 0.0f);
    for (std::size_t i = 0; i < sound.size(); ++i) into[i] += gain * sound[i];
}

}  // namespace

Buffer Additive(double seconds, double hz, int maxHarmonic, const std::function<float(int, double)>& gain,
                double vibratoCents, double detuneCents) {
    const double base = hz * Cents(detuneCents);
    const int top = std::max(1, std::min(maxHarmonic, static_cast<int>(kTopOfBand / base)));
    Buffer out(Samples(seconds));
    // One running phase per harmonic: vibrato changes f from sample to sample, and adding up small
    // steps keeps the wave continuous where sin(2π f t) would jump.
    std::vector<double> phase(static_cast<std::size_t>(top), 0.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // Depth is 0 until 0.25 s, half at 0.4 s and full from 0.55 s, so short notes stay steady.
        const double depth = vibratoCents * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
        const double f = base * Cents(depth * std::sin(kTwoPi * 5.0 * t));
        float s = 0.0f;
        for (int k = 1; k <= top; ++k) {
            double& p = phase[static_cast<std::size_t>(k - 1)];
            s += gain(k, t) * static_cast<float>(std::sin(p));
            p += kTwoPi * f * k / kRate;
        }
        out[i] = s;
    }
    return out;
}

Buffer Pluck(const Note& n, Rng&) {
    // Low notes ring longer: 220 Hz gives 1.2 s, 440 Hz gives 0.6 s, and 880 Hz would give 0.3 s
    // but is held at 0.35.
    const double ring = std::clamp(1.2 * 220.0 / n.hz, 0.35, 2.0);
    const double release = 0.15;
    return Additive(n.length + 1.5, n.hz, 12, [&](int k, double t) {
        const float body = n.velocity / std::pow(static_cast<float>(k), 1.3f);
        const float damp = t > n.length ? Decay(t - n.length, release) : 1.0f;
        return body * Decay(t, ring / (0.6 + 0.5 * k)) * damp * std::min(1.0f, static_cast<float>(t / 0.002));
    });
}

Buffer ElectricPiano(const Note& n, Rng&) {
    return Fm(
        n.length + 1.2, n.hz, 1.0, [](double t) { return 0.25 + 1.4 * std::exp(-t / 0.35); },
        [&](double t) { return 0.8f * n.velocity * AttackDecay(t, 0.004, 1.1) * NoteEnvelope(t, 0.0, n.length, 0.4); });
}

// Ratio 3.5 puts the first sidebands at 2.5 and 4.5 times hz, off the harmonic series, hence the
// metallic ring. The end of the note does not damp it; length only stretches the decay.
Buffer Bell(const Note& n, Rng&) {
    return Fm(
        n.length + 2.0, n.hz, 3.5, [](double t) { return 2.2 * std::exp(-t / 0.7); },
        [&](double t) { return 0.7f * n.velocity * AttackDecay(t, 0.002, 0.9 + n.length * 0.3); });
}

// Sounds harmonics 1, 4 and 10 alone, the upper ones fading much sooner, plus a 20 ms noise tap.
// The buffer is 0.9 s whatever the note's length.
Buffer Marimba(const Note& n, Rng& rng) {
    Buffer out = Additive(0.9, n.hz, 10, [&](int k, double t) {
        if (k == 1) return n.velocity * Decay(t, 0.32);
        if (k == 4) return 0.35f * n.velocity * Decay(t, 0.06);
        if (k == 10) return 0.08f * n.velocity * Decay(t, 0.015);
        return 0.0f;
    });
    Add(out, BandNoise(0.02, rng, [&](double) { return n.hz * 4.0; }, 2.0,
                       [](double t) { return Decay(t, 0.003); }), 0.25f * n.velocity);
    return out;
}

Buffer Pad(const Note& n, Rng&) {
    const double release = 0.9;
    Buffer out;
    // Copies a few cents apart beat against the middle one, at about 1.8 and 1.5 Hz on a 440 Hz
    // note; the unequal offsets keep the two beats from falling together.
    for (double detune : {-7.0, 0.0, 6.0}) {
        Add(out, Additive(n.length + release, n.hz, 10, [&](int k, double t) {
            const float tremolo = 1.0f + 0.08f * static_cast<float>(std::sin(kTwoPi * 0.7 * t));
            return n.velocity * tremolo * NoteEnvelope(t, 0.4, n.length, release) / std::pow(static_cast<float>(k), 1.7f);
        }, 0.0, detune), 0.33f);
    }
    return out;
}

Buffer Bass(const Note& n, Rng&) {
    return Additive(n.length + 0.2, n.hz, 3, [&](int k, double t) {
        const float weight = k == 1 ? 1.0f : k == 2 ? 0.3f : 0.1f;
        const float body = 0.7f + 0.3f * AttackDecay(t, 0.008, 0.15);
        return weight * n.velocity * body * NoteEnvelope(t, 0.008, n.length, 0.12);
    });
}

Buffer SynthBass(const Note& n, Rng&) {
    return Additive(n.length + 0.1, n.hz, 14, [&](int k, double t) {
        // Grows from 0.12 towards 0.57, so the exponential for harmonic 8 falls from about 0.43 to
        // 0.02: a bright attack that closes like a filter.
        const double closing = 0.12 + 0.45 * (1.0 - std::exp(-t / 0.07));
        return n.velocity * static_cast<float>(std::exp(-(k - 1) * closing)) / static_cast<float>(k) *
               NoteEnvelope(t, 0.004, n.length, 0.06);
    });
}

Buffer Brass(const Note& n, Rng&) {
    const double release = 0.15;
    Buffer out;
    for (double detune : {-4.0, 4.0}) {
        Add(out, Additive(n.length + release, n.hz, 16, [&](int k, double t) {
            // The exponent per harmonic drops from 1.15 to 0.52 over the first 70 ms, so the tone
            // opens up; closing then adds up to 1 during the release and dulls it.
            const double opening = 1.0 - 0.7 * std::min(1.0, t / 0.07);
            const double closing = t > n.length ? (t - n.length) / release : 0.0;
            return n.velocity * static_cast<float>(std::exp(-(k - 1) * (opening * 0.9 + 0.25 + closing))) /
                   static_cast<float>(k) * NoteEnvelope(t, 0.035, n.length, release);
        }, 9.0, detune), 0.5f);
    }
    return out;
}

Buffer Strings(const Note& n, Rng&) {
    Buffer out;
    for (double detune : {-6.0, 5.0}) {
        Add(out, Additive(n.length + 0.15, n.hz, 14, [&](int k, double t) {
            return n.velocity / std::pow(static_cast<float>(k), 1.25f) * NoteEnvelope(t, 0.018, n.length, 0.12);
        }, 6.0, detune), 0.5f);
    }
    return out;
}

Buffer Lead(const Note& n, Rng&) {
    return Additive(n.length + 0.1, n.hz, 15, [&](int k, double t) {
        // Odd harmonics weighted 1/k form a square wave, and the exponential below rounds it off.
        if (k % 2 == 0) return 0.0f;
        return n.velocity / static_cast<float>(k) * static_cast<float>(std::exp(-0.1 * k)) *
               NoteEnvelope(t, 0.012, n.length, 0.08);
    }, 12.0);
}

Buffer Flute(const Note& n, Rng& rng) {
    const double release = 0.18;
    Buffer out = Additive(n.length + release, n.hz, 3, [&](int k, double t) {
        const float weight = k == 1 ? 1.0f : k == 2 ? 0.18f : 0.06f;
        return weight * n.velocity * NoteEnvelope(t, 0.07, n.length, release);
    }, 14.0);
    // Breath noise around the second harmonic; its shorter attack, 0.04 against 0.07 s, lets it
    // speak before the tone.
    Add(out, BandNoise(n.length + release, rng, [&](double) { return n.hz * 2.0; }, 3.0,
                       [&](double t) { return 0.25f * n.velocity * NoteEnvelope(t, 0.04, n.length, release); }), 1.0f);
    return out;
}

Buffer Timpani(const Note& n, Rng& rng) {
    Buffer out = Thump(1.6, n.hz, 1.15, 0.03, 0.7);
    Add(out, Thump(1.2, n.hz * 1.5, 1.1, 0.03, 0.45), 0.4f);
    Add(out, BandNoise(0.1, rng, [&](double) { return 600.0; }, 0.8, [](double t) { return Decay(t, 0.02); }), 0.4f);
    Scale(out, n.velocity);
    return out;
}

Buffer Kick(const Note& n, Rng& rng) {
    Buffer out = Thump(0.45, 48.0, 3.2, 0.03, 0.16);
    Add(out, HighNoise(0.01, rng, 2500.0, [](double t) { return Decay(t, 0.002); }), 0.4f);
    Scale(out, n.velocity);
    return out;
}

Buffer Snare(const Note& n, Rng& rng) {
    Buffer out = Thump(0.25, 190.0, 1.4, 0.01, 0.05);
    // The body is turned down before the noise goes in, for a balance of 0.6 to 1.2; velocity
    // comes last so that it scales both alike.
    Scale(out, 0.6f);
    Add(out, BandNoise(0.3, rng, [](double) { return 3200.0; }, 0.6, [](double t) { return Decay(t, 0.08); }), 1.2f);
    Scale(out, n.velocity);
    return out;
}

Buffer HiHat(const Note& n, Rng& rng) {
    // A note of 0.25 s gets the long ring and a 0.6 s buffer, one of 0.1 s the short ring and
    // 0.125 s.
    const double ring = n.length > 0.2 ? 0.12 : 0.025;
    return HighNoise(ring * 5.0, rng, 7000.0, [&](double t) { return n.velocity * Decay(t, ring); });
}

Buffer Shaker(const Note& n, Rng& rng) {
    return BandNoise(0.12, rng, [](double) { return 5500.0; }, 1.2,
                     [&](double t) { return n.velocity * AttackDecay(t, 0.012, 0.03); });
}

Buffer Tom(const Note& n, Rng& rng) {
    Buffer out = Thump(0.7, n.hz, 1.6, 0.04, 0.22);
    Add(out, BandNoise(0.08, rng, [&](double) { return n.hz * 6.0; }, 1.0, [](double t) { return Decay(t, 0.015); }), 0.3f);
    Scale(out, n.velocity);
    return out;
}

Buffer Taiko(const Note& n, Rng& rng) {
    Buffer out = Thump(1.0, 62.0, 2.2, 0.04, 0.3);
    Add(out, BandNoise(0.3, rng, [](double t) { return 300.0 + 900.0 * std::exp(-t / 0.02); }, 0.9,
                       [](double t) { return Decay(t, 0.05); }), 0.8f);
    Scale(out, n.velocity);
    return out;
}

Buffer Crash(const Note& n, Rng& rng) {
    Buffer out = HighNoise(1.6, rng, 4500.0, [&](double t) { return n.velocity * AttackDecay(t, 0.002, 0.45); });
    Add(out, BandNoise(1.2, rng, [](double) { return 6500.0; }, 2.0, [&](double t) { return n.velocity * Decay(t, 0.3); }), 0.5f);
    return out;
}

}  // namespace qv::synth
