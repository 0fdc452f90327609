#pragma once
// The building blocks of the synthesiser: a seeded random source, buffers of samples, filters,
// envelopes and a small reverb. Everything is plain arithmetic, so a run gives the same files.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace qv::synth {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// splitmix64: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                           // [0, 1)
    float noise() { return static_cast<float>(uniform() * 2.0 - 1.0); }  // [-1, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

// Each sound draws from its own stream, seeded by its name, so adding a sound changes no other.
std::uint64_t SeedFor(std::string_view name);

std::size_t Samples(double seconds);
double Seconds(std::size_t samples);

// A buffer of `seconds`, each sample made by `f(t)` with t in seconds.
Buffer Render(double seconds, const std::function<float(double)>& f);
void MixInto(Buffer& into, const Buffer& sound, double atSeconds, float gain = 1.0f);
void Scale(Buffer& sound, float gain);
float Peak(const Buffer& sound);
float Rms(const Buffer& sound);
void NormalizePeak(Buffer& sound, float peak);
void FadeIn(Buffer& sound, double seconds);
void FadeOut(Buffer& sound, double seconds);
// Loudest parts pressed down smoothly above `threshold`, never past 1.
void SoftLimit(Buffer& sound, float threshold);

double MidiToHz(double midi);

// Envelopes, t in seconds from the start of the sound.
float Decay(double t, double timeConstant);  // e^(-t/tc)
float AttackDecay(double t, double attack, double timeConstant);
// Attack, hold at full, then release over `release`, for a note of `length`.
float NoteEnvelope(double t, double attack, double length, double release);

// A one-pole low-pass: gentle, for taking the edge off.
class Smoother {
public:
    explicit Smoother(double cutoffHz) { SetCutoff(cutoffHz); }
    void SetCutoff(double cutoffHz);
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

// A state-variable filter (trapezoidal), stable while its cutoff moves.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out operator()(float x, double cutoffHz, double q);

private:
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// A small room: parallel damped combs into two all-passes.
class Reverb {
public:
    explicit Reverb(float roomSize = 0.8f, float damping = 0.3f);
    float operator()(float x);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> allPasses_;
    float feedback_, damping_;
};

// A sine whose pitch follows hz(t), shaped by amplitude(t).
Buffer Tone(double seconds, const std::function<double(double)>& hz, const std::function<float(double)>& amplitude);

// White noise through a filter whose cutoff (or centre) follows cutoff(t), shaped by amplitude(t).
enum class Pass { Low, Band, High };
Buffer Noise(double seconds, Rng& rng, Pass pass, const std::function<double(double)>& cutoff, double q,
             const std::function<float(double)>& amplitude);

Buffer WithReverb(const Buffer& dry, float wet, float roomSize = 0.8f, float damping = 0.3f);

}  // namespace qv::synth
