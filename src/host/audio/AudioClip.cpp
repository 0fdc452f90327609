/*
 * Turns a clip name into a file path, decodes the WAV there and shares the result. Load() goes
 * through a cache keyed by path, while CheckAll() calls Read() directly, so a check sees the files
 * as they are now and leaves the cache untouched. Read() itself logs nothing: it hands the reason
 * back, and the caller logs or collects it.
 */
#include "host/audio/AudioClip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "host/core/Application.h"
#include "host/core/Log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Keyed by full path, so tests that switch content directories never see another's clips.
// Failures are kept too (as null), so a bad file is reported once, not at every play.
std::map<fs::path, std::shared_ptr<const AudioClip>>& cache() {
    static std::map<fs::path, std::shared_ptr<const AudioClip>> clips;
    return clips;
}

fs::path ClipFile(const std::string& name) {
    return Application::contentDirectory() / AudioClipAsset::folder / (name + AudioClipAsset::extension);
}

// The clip, or the reason it cannot be had.
std::shared_ptr<const AudioClip> Read(const fs::path& file, const std::string& name, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot open " + file.string();
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    WavResult wav = DecodeWav(bytes);
    if (!wav.ok()) {
        problem = file.string() + ": " + wav.error;
        return nullptr;
    }
    return std::make_shared<const AudioClip>(name, std::move(wav.sound));
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& name) {
    // Tested before a path is made from the name. A refused name gets no cache entry, so it is
    // logged at each call.
    if (!IsSafeContentName(name)) {
        Log::Error("audio clip '" + name + "': not a clip name");
        return nullptr;
    }
    const fs::path file = ClipFile(name);
    // A hit may be a null from an earlier failure, which is returned without another log line or
    // disk read.
    if (auto found = cache().find(file); found != cache().end()) return found->second;
    std::string problem;
    auto clip = Read(file, name, problem);
    if (!clip) Log::Error("audio clip '" + name + "': " + problem);
    cache().emplace(file, clip);
    return clip;
}

std::vector<std::string> AudioClip::CheckAll() {
    std::vector<std::string> problems;
    const fs::path folder = Application::contentDirectory() / AudioClipAsset::folder;
    std::error_code ec;
    // A content directory without an audio folder counts as having no problems.
    if (!fs::is_directory(folder, ec)) return problems;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == AudioClipAsset::extension) files.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string problem;
        if (!Read(file, file.stem().string(), problem)) problems.push_back(problem);
    }
    return problems;
}

}  // namespace qv
