#pragma once
// OpenAL Soft's wave writer in place of a sound device, for tests that listen to the real mix.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qv::test {

namespace fs = std::filesystem;

// Points OpenAL Soft at its wave writer before the first device opens (it reads its settings
// once a process); the ctest entry sets the same variables. Returns the file it writes.
inline fs::path UseWaveWriter() {
    if (const char* file = std::getenv("QV_AUDIO_WAVE_FILE")) return file;
    static const fs::path dir = fs::temp_directory_path() / ("qv-audio-wave-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::atexit([] { fs::remove_all(dir); });
    std::ofstream(dir / "alsoft.conf") << "[wave]\nfile=" << (dir / "mix.wav").string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    setenv("QV_AUDIO_WAVE_FILE", (dir / "mix.wav").c_str(), 1);
    return dir / "mix.wav";
}

struct Mix {
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

// The wave writer's file: float32 (plain or extensible) or 16-bit PCM.
inline Mix ReadMix(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto u16 = [&b](std::size_t p) { return static_cast<unsigned>(b[p] | (b[p + 1] << 8)); };
    auto u32 = [&u16](std::size_t p) { return u16(p) | (u16(p + 2) << 16); };
    Mix mix;
    unsigned format = 0, bits = 0;
    for (std::size_t p = 12; p + 8 <= b.size();) {
        const std::size_t size = u32(p + 4);
        if (std::memcmp(&b[p], "fmt ", 4) == 0) {
            format = u16(p + 8);
            mix.channels = static_cast<int>(u16(p + 10));
            bits = u16(p + 22);
            if (format == 0xFFFE) format = u16(p + 32);
        } else if (std::memcmp(&b[p], "data", 4) == 0) {
            const std::size_t end = std::min(b.size(), p + 8 + size);
            for (std::size_t q = p + 8; q + bits / 8 <= end; q += bits / 8) {
                if (format == 3 && bits == 32) {
                    float f;
                    std::memcpy(&f, &b[q], 4);
                    mix.samples.push_back(f);
                } else if (format == 1 && bits == 16) {
                    mix.samples.push_back(static_cast<std::int16_t>(u16(q)) / 32768.0f);
                }
            }
            break;
        }
        p += 8 + size + (size & 1);
    }
    return mix;
}

}  // namespace qv::test
