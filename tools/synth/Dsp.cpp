/*
 * Fills buffers with one float per sample from formulas of time, then mixes, scales, fades and
 * limits them in place. Times in seconds become sample counts through Samples, so the functions
 * here agree on where a sound starts and ends. Svf and Reverb carry state from sample to sample
 * and must be fed in order, with a fresh one for each sound, as Noise and WithReverb do. Noise
 * also advances the caller's Rng, so the order of calls is part of the result.
 */
#include "Dsp.h"

#include <algorithm>

namespace qv::synth {

// The state only steps by an odd constant, and a copy is scrambled for the result, so every seed,
// zero included, runs through all 2^64 states.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so 1.0 is never
// reached.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

// The cast to unsigned char keeps the seed the same where char is signed and a byte above 127
// would be negative.
std::uint64_t SeedFor(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ 0x51A7E5EEDull;
}

// Rounds to the nearest sample: 0.1 s is 2205. A negative time becomes 0, since the cast would
// turn it into a huge count.
std::size_t Samples(double seconds) { return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kRate)); }
double Seconds(std::size_t samples) { return static_cast<double>(samples) / kRate; }

Buffer Render(double seconds, const std::function<float(double)>& f) {
    Buffer out(Samples(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = f(Seconds(i));
    return out;
}

// Grows `into` when the sound runs past its end: 0.5 s mixed at 0.8 s into a 1 s buffer leaves
// 28665 samples, 1.3 s. `sound` must be another buffer, as the resize would change both. The sum
// isn't limited and may pass 1.
void MixInto(Buffer& into, const Buffer& sound, double atSeconds, float gain) {
    const std::size_t start = Samples(atSeconds);
    if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0f);
    for (std::size_t i = 0; i < sound.size(); ++i) into[start + i] += gain * sound[i];
}

void Scale(Buffer& sound, float gain) {
    for (float& s : sound) s *= gain;
}

float Peak(const Buffer& sound) {
    float peak = 0.0f;
    for (float s : sound) peak = std::max(peak, std::abs(s));
    return peak;
}

float Rms(const Buffer& sound) {
    if (sound.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : sound) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(sound.size())));
}

// Silence stays as it is, having no peak to divide by.
void NormalizePeak(Buffer& sound, float peak) {
    if (const float p = Peak(sound); p > 0.0f) Scale(sound, peak / p);
}

// A fade longer than the sound is shortened to it. The first sample becomes exactly 0.
void FadeIn(Buffer& sound, double seconds) {
    const std::size_t n = std::min(sound.size(), Samples(seconds));
    for (std::size_t i = 0; i < n; ++i) sound[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void FadeOut(Buffer& sound, double seconds) {
    const std::size_t n = std::min(sound.size(), Samples(seconds));
    for (std::size_t i = 0; i < n; ++i) sound[sound.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// With a threshold of 0.8, a sample of 1.2 is 2 rooms over and becomes 0.8 + 0.2 × tanh(2), about
// 0.993. tanh starts with slope 1, so the curve leaves the threshold without a kink.
void SoftLimit(Buffer& sound, float threshold) {
    const float room = 1.0f - threshold;
    for (float& s : sound) {
        const float a = std::abs(s);
        if (a <= threshold) continue;
        const float over = (a - threshold) / room;
        s = std::copysign(threshold + room * std::tanh(over), s);
    }
}

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

float Decay(double t, double timeConstant) { return static_cast<float>(std::exp(-t / timeConstant)); }

// An attack of 0 skips the division for t from 0 on and starts at full level.
float AttackDecay(double t, double attack, double timeConstant) {
    if (t < attack) return static_cast<float>(t / attack);
    return Decay(t - attack, timeConstant);
}

float NoteEnvelope(double t, double attack, double length, double release) {
    if (t < 0.0) return 0.0f;
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (t <= length) return static_cast<float>(rise);
    // Multiplied by the rise, so a note shorter than its attack starts its release from the level
    // reached, without a jump. A release of 0 cuts at once.
    const double fall = release > 0.0 ? 1.0 - (t - length) / release : 0.0;
    return static_cast<float>(std::max(0.0, fall) * rise);
}

void Smoother::SetCutoff(double cutoffHz) { a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate)); }

Svf::Out Svf::operator()(float x, double cutoffHz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
    // 9922.5 Hz.
    const double fc = std::clamp(cutoffHz, 20.0, 0.45 * kRate);
    const float g = static_cast<float>(std::tan(kPi * fc / kRate));
    const float k = static_cast<float>(1.0 / std::max(q, 0.05));
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // The trapezoidal update needs the old states, so it comes after both v1 and v2 are worked
    // out.
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
}

// The feedback must stay below 1 for the tail to die away: the default room of 0.8 gives 0.924.
Reverb::Reverb(float roomSize, float damping) : feedback_(0.7f + 0.28f * roomSize), damping_(damping) {
    // Freeverb's tunings, halved for our sample rate.
    for (int length : {558, 594, 638, 678, 711, 745}) combs_.push_back({std::vector<float>(length, 0.0f)});
    for (int length : {278, 220}) allPasses_.push_back({std::vector<float>(length, 0.0f)});
}

// Returns the reverberation alone. It is silent for the first 558 samples, about 25 ms, until the
// shortest comb comes round.
float Reverb::operator()(float x) {
    float out = 0.0f;
    for (Comb& c : combs_) {
        const float y = c.line[c.pos];
        // A low-pass inside the loop: each pass loses more treble, so high sounds die first.
        c.store = y * (1.0f - damping_) + c.store * damping_;
        c.line[c.pos] = x + c.store * feedback_;
        c.pos = (c.pos + 1) % c.line.size();
        out += y;
    }
    out /= static_cast<float>(combs_.size());
    for (AllPass& a : allPasses_) {
        const float buffered = a.line[a.pos];
        a.line[a.pos] = out + buffered * 0.5f;
        a.pos = (a.pos + 1) % a.line.size();
        out = buffered - out;
    }
    return out;
}

Buffer Tone(double seconds, const std::function<double(double)>& hz, const std::function<float(double)>& amplitude) {
    Buffer out(Samples(seconds));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        out[i] = amplitude(t) * static_cast<float>(std::sin(phase));
        // Summing the phase keeps the sine continuous while the pitch moves; sin(2π × hz(t) × t)
        // would bend the pitch wrongly.
        phase += kTwoPi * hz(t) / kRate;
    }
    return out;
}

Buffer Noise(double seconds, Rng& rng, Pass pass, const std::function<double(double)>& cutoff, double q,
             const std::function<float(double)>& amplitude) {
    Buffer out(Samples(seconds));
    Svf filter;
    // Draws one random number a sample, so a changed length shifts every later draw from the same
    // Rng.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const Svf::Out f = filter(rng.noise(), cutoff(t), q);
        const float picked = pass == Pass::Low ? f.low : pass == Pass::Band ? f.band : f.high;
        out[i] = amplitude(t) * picked;
    }
    return out;
}

// The result is as long as `dry`, so a tail needs room left at the end of it.
Buffer WithReverb(const Buffer& dry, float wet, float roomSize, float damping) {
    Reverb reverb(roomSize, damping);
    Buffer out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) out[i] = dry[i] + wet * reverb(dry[i]);
    return out;
}

}  // namespace qv::synth
