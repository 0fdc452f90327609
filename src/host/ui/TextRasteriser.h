#pragma once
// Turns text into pictures for the UI: white glyphs on transparent (the quad's colour tints
// them), one picture per (text, pixel size, line alignment). Pictures used lately are kept, so
// a label that does not change is drawn from the same picture every frame, and a counting label
// does not pile up pictures. The font is found and opened only when the first text is drawn.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "host/ui/UiDrawList.h"

struct _TTF_Font;

namespace qv {

struct FontFile {
    std::filesystem::path path;
    int faceIndex = 0;  // within a font collection (.ttc)
};

// The font fontconfig picks for `pattern`; empty path when it finds none.
FontFile FindFont(const char* pattern);
// The UI's font: sans serif with Chinese.
FontFile FindUiFont();
// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

class TextRasteriser {
public:
    static constexpr std::size_t kKeptPictures = 64;

    TextRasteriser() = default;
    ~TextRasteriser();
    TextRasteriser(const TextRasteriser&) = delete;
    TextRasteriser& operator=(const TextRasteriser&) = delete;

    // Uses this font file instead of asking fontconfig (before the first text is drawn).
    void UseFontFile(FontFile file) { override_ = std::move(file); }

    // The picture of `text` at `pixelSize` (line height in pixels), its lines aligned left (0),
    // centred (1) or right (2). Null for empty text or when there is no font.
    std::shared_ptr<const UiImage> Rasterise(const std::string& text, int pixelSize, int lineAlign);
    // Forgets pictures beyond kKeptPictures that were not used since the last call, oldest first.
    void EndFrame();

    std::size_t keptPictures() const { return pictures_.size(); }
    bool hasFont();

private:
    struct Picture {
        std::shared_ptr<const UiImage> image;
        std::uint64_t lastUsed = 0;
    };
    bool OpenFont();
    std::shared_ptr<UiImage> Render(const std::string& text, int pixelSize, int lineAlign);
    void WarnMissingGlyphs(const std::string& text);

    FontFile override_;
    _TTF_Font* font_ = nullptr;
    bool triedFont_ = false;
    bool initialisedTtf_ = false;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_set<char32_t> warnedGlyphs_;
    std::uint64_t frame_ = 1;
};

}  // namespace qv
