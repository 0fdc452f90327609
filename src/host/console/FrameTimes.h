#pragma once
// The wall-clock cost of frames since the start or the last reset, for the console's `perf`:
// how many, their median, 90th and 99th percentiles and the costliest. Memory stays bounded on
// any length of run: once the sample buffer is full, every other sample is dropped and from then
// on only every second frame is kept (then every fourth, ...), so what is kept stays an even
// spread over the whole run. The count and the costliest frame are always exact.
#include <cstddef>
#include <string>
#include <vector>

namespace qv {

class FrameTimes {
public:
    static constexpr std::size_t kMaxSamples = std::size_t{1} << 15;

    explicit FrameTimes(std::size_t maxSamples = kMaxSamples);

    void Record(double seconds);
    void Reset();

    long frames() const { return frames_; }
    double maxSeconds() const { return max_; }
    // The nearest-rank percentile (0 < percent <= 100) of the kept samples; 0 with none.
    double Percentile(double percent) const;
    std::size_t keptSamples() const { return samples_.size(); }

    // "frames N p50 A p90 B p99 C max D", the times in milliseconds with 3 decimals.
    std::string Summary() const;

private:
    void Thin();

    std::size_t maxSamples_;
    std::vector<double> samples_;
    long frames_ = 0;
    long stride_ = 1;  // one frame in this many is kept
    double max_ = 0.0;
};

}  // namespace qv
