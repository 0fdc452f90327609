/*
 * Collects frame durations in bounded memory and reports percentiles in milliseconds. Record keeps
 * every stride_-th frame; when the store is full, Thin drops every other sample and doubles the
 * stride, so the samples stay evenly spread over the run. Percentiles come from the kept samples,
 * while the frame count and the maximum cover every recorded frame.
 */
#include "host/console/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv {

FrameTimes::FrameTimes(std::size_t maxSamples) : maxSamples_(std::max<std::size_t>(maxSamples, 2)) {
    samples_.reserve(maxSamples_);
}

void FrameTimes::Record(double seconds) {
    max_ = std::max(max_, seconds);
    const long frame = frames_++;
    if (frame % stride_ != 0) return;
    if (samples_.size() == maxSamples_) {
        Thin();
        // The doubled stride may rule out the current frame: with a limit of 3, frame 3 thins the
        // store to frames 0 and 2 and is itself dropped.
        if (frame % stride_ != 0) return;
    }
    samples_.push_back(seconds);
}

// Keeps the samples of every other kept frame: those of frames 0, 2s, 4s, ... for stride s.
void FrameTimes::Thin() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < samples_.size(); i += 2) samples_[kept++] = samples_[i];
    samples_.resize(kept);
    stride_ *= 2;
}

void FrameTimes::Reset() {
    samples_.clear();
    frames_ = 0;
    stride_ = 1;
    max_ = 0.0;
}

double FrameTimes::Percentile(double percent) const {
    if (samples_.empty()) return 0.0;
    // Sorted in a copy, because Thin relies on samples_ staying in frame order.
    std::vector<double> sorted = samples_;
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(sorted.size()));
    // Nearest rank, counted from 1: the 50th percentile of 10 samples has rank 5, so index 4.
    const std::size_t at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(rank, 1.0)) - 1, 0, sorted.size() - 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
}

std::string FrameTimes::Summary() const {
    char line[160];
    std::snprintf(line, sizeof line, "frames %ld p50 %.3f p90 %.3f p99 %.3f max %.3f", frames_, Percentile(50) * 1e3,
                  Percentile(90) * 1e3, Percentile(99) * 1e3, max_ * 1e3);
    return line;
}

}  // namespace qv
