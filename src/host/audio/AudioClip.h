#pragma once
// A sound as the game uses it: a named WAV file under data/audio, read once and shared.
#include <memory>
#include <string>
#include <vector>

#include "host/audio/Wav.h"
#include "host/core/Codec.h"

namespace qv {

class AudioClip {
public:
    AudioClip(std::string name, PcmSound sound) : name_(std::move(name)), sound_(std::move(sound)) {}

    const std::string& name() const { return name_; }
    const PcmSound& sound() const { return sound_; }
    int channels() const { return sound_.channels; }
    int sampleRate() const { return sound_.sampleRate; }
    double length() const { return sound_.seconds(); }  // seconds

    // data/audio/<name>.wav, read on first use and kept per content directory. A missing or
    // unreadable file is logged (once) and gives null: the game goes on without that sound.
    static std::shared_ptr<const AudioClip> Load(const std::string& name);
    // Reads every clip under data/audio; returns the problems (empty when all is well).
    static std::vector<std::string> CheckAll();

private:
    std::string name_;
    PcmSound sound_;
};

// A clip field: the name of a file in data/audio (without ".wav").
struct AudioClipAsset {
    static constexpr const char* folder = "audio";
    static constexpr const char* extension = ".wav";
};
using AudioClipRef = AssetRef<AudioClipAsset>;

}  // namespace qv
