// qv_synth: writes every sound effect and music track of the game as 16-bit mono WAV files.
//
//   qv_synth [OUTPUT_DIR]   (default data/audio)
//   qv_synth --list         the names it would write
//
// The same program always writes the same files: all randomness comes from seeds made from
// each sound's name.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Effects.h"
#include "Music.h"
#include "host/audio/Wav.h"

namespace qv::synth {
namespace {

// Drops the quiet end of a sound (below -66 dB), ending with a few milliseconds of fade.
void TrimTail(Buffer& sound) {
    const float floor = 0.0005f;
    std::size_t end = sound.size();
    while (end > 0 && std::abs(sound[end - 1]) < floor) --end;
    sound.resize(std::min(sound.size(), end + Samples(0.01)));
    FadeOut(sound, 0.005);
}

PcmSound ToPcm(const Buffer& sound) {
    PcmSound pcm;
    pcm.channels = 1;
    pcm.sampleRate = kRate;
    pcm.samples.reserve(sound.size());
    for (float s : sound) {
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        pcm.samples.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0f)));
    }
    return pcm;
}

bool Write(const std::filesystem::path& folder, const std::string& name, const Buffer& sound, std::uintmax_t& total) {
    const std::vector<std::uint8_t> bytes = EncodeWav(ToPcm(sound));
    const std::filesystem::path file = folder / (name + ".wav");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "qv_synth: cannot write %s\n", file.string().c_str());
        return false;
    }
    total += bytes.size();
    std::printf("%-26s %6.2f s %8zu bytes\n", name.c_str(), Seconds(sound.size()), bytes.size());
    return true;
}

int Run(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::uintmax_t total = 0;
    bool ok = true;
    for (const Effect& e : SoundEffects()) {
        Rng rng(SeedFor(e.name));
        Buffer sound = e.make(rng);
        NormalizePeak(sound, e.peak);
        TrimTail(sound);
        ok = Write(folder, e.name, sound, total) && ok;
    }
    for (const Track& t : MusicTracks()) ok = Write(folder, t.name, t.make(t.name), total) && ok;
    std::printf("%zu files, %.2f MB in %s\n", SoundEffects().size() + MusicTracks().size(),
                static_cast<double>(total) / (1024.0 * 1024.0), folder.string().c_str());
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace qv::synth

int main(int argc, char** argv) {
    using namespace qv::synth;
    const std::string arg = argc > 1 ? argv[1] : "data/audio";
    if (arg == "--list") {
        for (const Effect& e : SoundEffects()) std::printf("%s\n", e.name.c_str());
        for (const Track& t : MusicTracks()) std::printf("%s\n", t.name.c_str());
        return 0;
    }
    if (arg == "--help" || arg == "-h") {
        std::printf("usage: qv_synth [OUTPUT_DIR] | --list\n");
        return 0;
    }
    return Run(arg);
}
