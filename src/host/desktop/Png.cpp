/*
 * Writes and reads 8-bit RGBA images through libpng's simplified API, turning its failures into
 * exceptions that carry its message.
 */
#include "host/desktop/Png.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <png.h>

namespace qv {

void WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Four bytes per pixel with no row padding: a 2 by 3 image needs exactly 24 bytes. The check
    // also keeps libpng from reading past the vector.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw std::runtime_error("no image to write");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 tells libpng the rows are tightly packed.
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot write " + file.string() + ": " + why);
    }
}

RgbaImage ReadPng(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw std::runtime_error("cannot read " + file.string() + ": " + image.message);
    // Set between the two read calls: it makes libpng convert whatever the file holds to RGBA, and
    // PNG_IMAGE_SIZE below depends on it.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        throw std::runtime_error("cannot read " + file.string() + ": " + why);
    }
    return out;
}

}  // namespace qv
