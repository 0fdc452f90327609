#pragma once
// 16-bit PCM WAV files, mono or stereo: what the game's clips are stored as. Plain standard C++,
// so the sound synthesiser in tools/ writes its files with the same code the game reads them with.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

struct PcmSound {
    int channels = 1;
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;  // interleaved

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

struct WavResult {
    PcmSound sound;
    std::string error;  // empty when the file was read
    bool ok() const { return error.empty(); }
};

// Reads a RIFF/WAVE file of 16-bit PCM (plain or extensible) with one or two channels.
WavResult DecodeWav(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeWav(const PcmSound& sound);

}  // namespace qv
