#pragma once
// Screenshots as PNG files (libpng): RGBA pixels, rows from the top.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qv {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Throws std::runtime_error when the file cannot be written.
void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);
// Throws std::runtime_error when the file cannot be read as a PNG.
RgbaImage ReadPng(const std::filesystem::path& file);

}  // namespace qv
