#pragma once
// A folder of the fuzz process's own under the temporary directory ($TMPDIR), made empty at
// start and removed at exit, for targets that read their input from files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace qv::fuzz {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& target)
        : path_(std::filesystem::temp_directory_path() /
                ("quorvale-fuzz-" + target + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `size` bytes as the whole of `file` (inside this folder or anywhere).
    static void Write(const std::filesystem::path& file, const void* data, std::size_t size) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    std::filesystem::path path_;
};

}  // namespace qv::fuzz
