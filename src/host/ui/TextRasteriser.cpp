/*
 * Finds a font, draws text with SDL_ttf and keeps the resulting pictures for reuse. Rasterise
 * looks in the cache first; on a miss it renders with the one open font, copies the pixels out of
 * SDL and stores the picture stamped with the current frame. EndFrame must run once after a
 * frame's texts are done, since it compares those stamps to pick what to drop and then moves the
 * frame on. A missing font is reported once, and texts then give null.
 */
#include "host/ui/TextRasteriser.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/core/Log.h"

namespace qv {
namespace {

constexpr const char* kUiFontPattern = "sans:lang=zh-cn";

// Every picture gets its own version, so a renderer that keys textures by address cannot
// mistake a new picture at a reused address for the old one.
std::uint64_t NextImageVersion() {
    static std::atomic<std::uint64_t> counter{0};
    // The first version handed out is 1, so 0 remains the mark of an image that was never given
    // one.
    return ++counter;
}

std::string PictureKey(const std::string& text, int pixelSize, int lineAlign) {
    // The numbers come first and hold no colon, so a text with colons cannot be mistaken for
    // another key: "12:3" at size 24, left, gives "24:0:12:3".
    return std::to_string(pixelSize) + ":" + std::to_string(lineAlign) + ":" + text;
}

// Pixels of an SDL surface as RGBA rows from the top.
std::shared_ptr<UiImage> CopyPixels(SDL_Surface* surface) {
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine. The converted copy is
    // freed here; `surface` stays the caller's.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    auto image = std::make_shared<UiImage>();
    image->width = rgba->w;
    image->height = rgba->h;
    image->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    // Row by row, because SDL may pad its rows: `pitch` can be larger than width * 4, while
    // UiImage rows are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image->rgba.data() + y * row, static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    image->version = NextImageVersion();
    return image;
}

}  // namespace

// A configuration of its own, dropped afterwards: nothing of fontconfig stays behind.
FontFile FindFont(const char* pattern) {
    FontFile found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    if (FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern))) {
        // Fontconfig expects both substitutions before a match; they fill in the configured rules
        // and the defaults the pattern leaves open.
        FcConfigSubstitute(config, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, wanted, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to `match`, so the path must be copied before the pattern is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) found.path = reinterpret_cast<char*>(file);
            int index = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.faceIndex = index;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(wanted);
    }
    FcConfigDestroy(config);
    return found;
}

FontFile FindUiFont() { return FindFont(kUiFontPattern); }

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int trailing = -1;  // bytes after the lead byte; -1 for a byte that cannot lead
        char32_t cp = 0;
        if (lead < 0x80) {
            trailing = 0;
            cp = lead;
        } else if ((lead >> 5) == 0x06) {
            trailing = 1;
            cp = lead & 0x1F;
        } else if ((lead >> 4) == 0x0E) {
            trailing = 2;
            cp = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            trailing = 3;
            cp = lead & 0x07;
        }
        // Reads the trailing bytes only if all of them are there. E4 B8 AD has lead bits 4,
        // becomes 0x138 after B8 and 0x4E2D after AD.
        bool ok = trailing >= 0 && i + trailing < text.size();
        for (int k = 1; ok && k <= trailing; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a broken sequence only one byte is skipped, so a good character right behind it is
        // still read. E4 B8 at the end of the text gives two U+FFFD.
        i += ok ? trailing + 1 : 1;
    }
    return out;
}

TextRasteriser::~TextRasteriser() {
    // The font goes first, as it needs the library still running. TTF_Quit answers only this
    // object's own successful TTF_Init.
    if (font_) TTF_CloseFont(font_);
    if (initialisedTtf_) TTF_Quit();
}

bool TextRasteriser::hasFont() {
    if (!triedFont_) OpenFont();
    return font_ != nullptr;
}

bool TextRasteriser::OpenFont() {
    // Set before the attempt, so a failure is remembered too: one search and one warning, not one
    // for each text.
    triedFont_ = true;
    const FontFile file = override_.path.empty() ? FindUiFont() : override_;
    if (file.path.empty()) {
        Log::Warning(std::string("UI text: no font matches '") + kUiFontPattern + "'; text is not drawn");
        return false;
    }
    if (TTF_Init() != 0) {
        Log::Warning(std::string("UI text: font library did not start (") + TTF_GetError() + "); text is not drawn");
        return false;
    }
    initialisedTtf_ = true;
    // The 24 is only a starting size; Render sets the wanted one before drawing.
    font_ = TTF_OpenFontIndex(file.path.c_str(), 24, file.faceIndex);
    if (!font_) {
        Log::Warning("UI text: cannot open font " + file.path.string() + " (" + TTF_GetError() + "); text is not drawn");
        return false;
    }
    return true;
}

std::shared_ptr<const UiImage> TextRasteriser::Rasterise(const std::string& text, int pixelSize, int lineAlign) {
    if (text.empty() || pixelSize <= 0 || !hasFont()) return nullptr;
    const std::string key = PictureKey(text, pixelSize, lineAlign);
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        // Marks the picture as used in this frame, which keeps EndFrame from dropping it.
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    std::shared_ptr<const UiImage> image = Render(text, pixelSize, lineAlign);
    if (image) pictures_[key] = {image, frame_};
    return image;
}

std::shared_ptr<UiImage> TextRasteriser::Render(const std::string& text, int pixelSize, int lineAlign) {
    WarnMissingGlyphs(text);
    if (TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
    // Size and alignment are state of the shared font, so both are set for each picture. The wrap
    // width of 0 below breaks lines only at line breaks.
    TTF_SetFontWrappedAlign(font_, std::clamp(lineAlign, 0, 2));
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return nullptr;  // e.g. text of nothing but line breaks
    std::shared_ptr<UiImage> image = CopyPixels(surface);
    SDL_FreeSurface(surface);
    return image;
}

void TextRasteriser::WarnMissingGlyphs(const std::string& text) {
    for (char32_t cp : DecodeUtf8(text)) {
        // Control characters such as line breaks need no glyph. The insert comes last, so the set
        // holds only missing code points and each is reported once.
        if (cp < 0x20 || TTF_GlyphIsProvided32(font_, cp) || !warnedGlyphs_.insert(cp).second) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        Log::Warning(std::string("UI text: the font has no glyph for ") + code + " in \"" + text + "\"");
    }
}

void TextRasteriser::EndFrame() {
    if (pictures_.size() > kKeptPictures) {
        std::vector<std::pair<std::uint64_t, std::string>> idle;
        // Pictures used in this frame are never candidates, even beyond the limit. Of 70 pictures
        // with 50 in use, the 6 oldest idle ones go; with 66 in use, all 4 idle ones go and 66
        // stay.
        for (const auto& [key, picture] : pictures_)
            if (picture.lastUsed < frame_) idle.emplace_back(picture.lastUsed, key);
        std::sort(idle.begin(), idle.end());
        for (std::size_t i = 0; i < idle.size() && pictures_.size() > kKeptPictures; ++i) pictures_.erase(idle[i].second);
    }
    ++frame_;
}

}  // namespace qv
