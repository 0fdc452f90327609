/*
 * Turns a list of quads into textured triangles, batched by texture. Draw first stamps every image
 * of the frame, then gives each one a current copy in the atlas or in a texture of its own, and
 * only then builds vertices, because compacting the atlas can move images that were already
 * placed. The entries, the shelf packer and the atlas pixels describe the same layout and have to
 * change together. GL calls run throughout, construction and destruction included, so the context
 * must be current for the object's whole life.
 */
#include "host/desktop/UiPass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/desktop/Shaders.h"

namespace qv {
namespace {

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes)); }

GLuint MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Needs four bytes a pixel: a 2 x 2 image must hold at least 16. The product is taken in size_t so
// that large sizes do not overflow int.
bool Drawable(const UiImage* image) {
    return image && image->width > 0 && image->height > 0 &&
           image->rgba.size() >= static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4;
}

// The 2 is the border, one texel on each side, so the largest image that fits is 2046 x 2046.
bool FitsAtlas(int width, int height) { return width + 2 <= UiPass::kAtlasSize && height + 2 <= UiPass::kAtlasSize; }

// The image with a one texel border repeating its edges, so filtering at an edge of its place in
// the atlas sees what clamping at the edge of its own texture would, not a neighbour.
void Pad(const UiImage& image, std::vector<std::uint8_t>& out) {
    const auto w = static_cast<std::size_t>(image.width), h = static_cast<std::size_t>(image.height);
    const std::size_t row = (w + 2) * 4;
    out.resize(row * (h + 2));
    for (std::size_t y = 0; y < h + 2; ++y) {
        // The clamp repeats the first and last rows: with h = 3, y = 0 to 4 read source rows 0, 0,
        // 1, 2, 2.
        const std::uint8_t* src = image.rgba.data() + std::clamp<std::size_t>(y, 1, h) * w * 4 - w * 4;
        std::uint8_t* dst = out.data() + y * row;
        std::memcpy(dst + 4, src, w * 4);
        // The outer texels of the row copy its first and last pixels; on border rows this fills
        // the corners too.
        std::memcpy(dst, src, 4);
        std::memcpy(dst + row - 4, src + (w - 1) * 4, 4);
    }
}

}  // namespace

// Tries a snug shelf first, then a new shelf on top, and only then a shelf that wastes height, so
// low images do not use up tall shelves while the page still has room.
std::optional<glm::ivec2> ShelfPacker::Place(int width, int height) {
    if (width > size_ || height > size_) return std::nullopt;
    Shelf* shelf = BestShelf(width, height, false);
    if (!shelf && top_ + height <= size_) {
        shelves_.push_back({top_, height});
        top_ += height;
        shelf = &shelves_.back();
    }
    if (!shelf) shelf = BestShelf(width, height, true);
    if (!shelf) return std::nullopt;
    const glm::ivec2 corner{shelf->x, shelf->y};
    shelf->x += width;
    ++shelf->live;
    return corner;
}

// The lowest shelf with room that wastes least height; unless `anyWaste`, only a snug one.
ShelfPacker::Shelf* ShelfPacker::BestShelf(int width, int height, bool anyWaste) {
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height < height || s.x + width > size_) continue;
        // For a height of 20 the allowed waste is 20 / 4 + 2 = 7, so a shelf 27 high is snug and
        // one 28 high is not.
        if (!anyWaste && s.height - height > height / 4 + 2) continue;
        if (!best || s.height < best->height) best = &s;
    }
    return best;
}

void ShelfPacker::Release(glm::ivec2 corner) {
    // Every corner handed out carries its shelf's y, and no two shelves share one, so y alone
    // finds the shelf.
    auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) { return s.y == corner.y; });
    // Room inside a shelf is not reused piece by piece: x goes back to 0 only when the last
    // rectangle has left.
    if (shelf == shelves_.end() || --shelf->live > 0) return;
    shelf->x = 0;
    // Only empty shelves at the top return their height to the page. An empty one below a live
    // shelf keeps its height and waits for new rectangles, since moving it would shift corners in
    // use.
    while (!shelves_.empty() && shelves_.back().live == 0) {
        top_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

void ShelfPacker::Reset() {
    shelves_.clear();
    top_ = 0;
}

// The vertex array remembers the buffer behind each attribute, so Draw only has to bind the array.
// The atlas gets its storage before ResetAtlas, which already copies the white texel into it.
UiPass::UiPass() : program_(shaders::kUiVertex, shaders::kUiFragment, "ui") {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, color)));
    glBindVertexArray(0);
    atlas_ = MakeTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ResetAtlas();
}

UiPass::~UiPass() {
    // Entries in the atlas have ownTexture 0, which glDeleteTextures ignores.
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.ownTexture);
    glDeleteTextures(1, &atlas_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

std::size_t UiPass::ownTextureCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second.ownTexture != 0; }));
}

// An empty atlas but for the white texel.
void UiPass::ResetAtlas() {
    packer_.Reset();
    // Placed first on an empty page, so a corner is sure to come back. The 3 x 3 is one texel plus
    // its border.
    white_ = *packer_.Place(3, 3);
    UiImage white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    CopyToAtlas(white_, white);
}

void UiPass::CopyToAtlas(glm::ivec2 slot, const UiImage& image) {
    Pad(image, scratch_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Rows are packed without gaps. A one pixel wide image has padded rows of 12 bytes, which an
    // alignment of 8 would read wrongly.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, image.width + 2, image.height + 2, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
}

// Null tells AddQuad to draw a plain coloured quad. The pointer stays good while other images are
// added, because unordered_map does not move its elements; erasing the entry ends it.
UiPass::Entry* UiPass::EntryFor(const std::shared_ptr<const UiImage>& image) {
    if (!Drawable(image.get())) return nullptr;
    Entry& e = entries_[image.get()];
    // A new image at the address of a freed one is not the old one.
    if (e.image.lock() != image) {
        Release(e);
        e = Entry{};
        e.image = image;
    }
    e.lastFrame = frame_;
    return &e;
}

// An image used by several quads is uploaded for the first at most; the later calls find the
// version current and return.
void UiPass::Ensure(const std::shared_ptr<const UiImage>& image, Entry& e) {
    if ((e.slot || e.ownTexture) && e.version == image->version) return;
    // Same size, new version: the pixels are overwritten in place and the layout stays as it is.
    if (e.slot && e.width == image->width && e.height == image->height) {
        CopyToAtlas(*e.slot, *image);
        e.version = image->version;
        ++uploads_;
        return;
    }
    // Gives up the old place before asking for a new one, so the room it frees can be used again
    // at once.
    Release(e);
    e.width = image->width;
    e.height = image->height;
    if (!PlaceInAtlas(e, *image)) GiveOwnTexture(e, *image);
}

// False if the image has to go to a texture of its own. Full, the atlas is compacted once a
// frame, which also finds this image a home.
bool UiPass::PlaceInAtlas(Entry& e, const UiImage& image) {
    if (!FitsAtlas(image.width, image.height)) return false;
    if (auto slot = packer_.Place(image.width + 2, image.height + 2)) {
        e.slot = slot;
        CopyToAtlas(*slot, image);
        e.version = image.version;
        ++uploads_;
        return true;
    }
    if (rebuiltThisFrame_) return false;
    // Rebuild handles this entry as well, since EntryFor stamped it with the current frame. It
    // leaves with either a slot or its own texture, so there is nothing left to place.
    Rebuild();
    return true;
}

void UiPass::GiveOwnTexture(Entry& e, const UiImage& image) {
    e.slot.reset();
    if (!e.ownTexture) e.ownTexture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, e.ownTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Allocates the storage anew, so a texture already held can take an image of another size.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    e.version = image.version;
    ++uploads_;
}

void UiPass::Release(Entry& e) {
    if (e.slot) packer_.Release(*e.slot);
    e.slot.reset();
    if (e.ownTexture) glDeleteTextures(1, &e.ownTexture);
    e.ownTexture = 0;
}

// Packs this frame's images afresh, tallest first, and lets go of the rest.
void UiPass::Rebuild() {
    rebuiltThisFrame_ = true;
    ++rebuilds_;
    std::vector<std::pair<Entry*, std::shared_ptr<const UiImage>>> keep;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto image = it->second.image.lock();
        // No Release here: ResetAtlas below forgets all the shelves at once.
        if (it->second.lastFrame != frame_ || !image) {
            if (it->second.ownTexture) glDeleteTextures(1, &it->second.ownTexture);
            it = entries_.erase(it);
            continue;
        }
        if (FitsAtlas(image->width, image->height)) keep.emplace_back(&it->second, std::move(image));
        ++it;
    }
    // Tall images open the shelves, and lower ones can then fill what is left of them.
    std::sort(keep.begin(), keep.end(), [](const auto& a, const auto& b) { return a.second->height > b.second->height; });
    ResetAtlas();
    for (auto& [e, image] : keep) {
        e->slot.reset();
        e->width = image->width;
        e->height = image->height;
        const auto slot = packer_.Place(image->width + 2, image->height + 2);
        if (!slot) {
            GiveOwnTexture(*e, *image);
            continue;
        }
        // An image that had overflowed into its own texture moves back into the atlas here.
        if (e->ownTexture) glDeleteTextures(1, &e->ownTexture);
        e->ownTexture = 0;
        e->slot = slot;
        CopyToAtlas(*slot, *image);
        e->version = image->version;
        ++uploads_;
    }
}

void UiPass::DropUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // frame_ has already moved on: an image last drawn in frame 10 is dropped in frame 131,
        // when the difference reaches 121.
        if (it->second.image.expired() || frame_ - it->second.lastFrame > kKeepFrames) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiPass::AddQuad(const UiQuad& q, Entry* e) {
    const GLuint texture = e && !e->slot ? e->ownTexture : atlas_;
    // A run grows only while the texture stays the same. Quads are not regrouped by texture,
    // because their order decides what covers what.
    if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, 0});
    runs_.back().count += 6;
    Vec2 uv0(q.uv.x, q.uv.y), uv1(q.uv.x + q.uv.width, q.uv.y + q.uv.height);
    // The shader flips v, images being stored top row first; place the image's own 0..1 range
    // on its spot in the atlas accordingly.
    const float texel = 1.0f / static_cast<float>(kAtlasSize);
    if (!e) {
        // Both corners sit on the centre of the white texel, past the border, so filtering reads
        // pure white.
        uv0 = uv1 = Vec2((static_cast<float>(white_.x) + 1.5f) * texel, 1.0f - (static_cast<float>(white_.y) + 1.5f) * texel);
    } else if (e->slot) {
        const Vec2 corner(static_cast<float>(e->slot->x + 1), static_cast<float>(e->slot->y + 1));
        const Vec2 size(static_cast<float>(e->width), static_cast<float>(e->height));
        // With corner.y = 4 and a height of 10, v = 1 lands on atlas row 4 and v = 0 on row 14
        // once the shader has flipped them.
        const auto place = [&](Vec2 uv) { return Vec2((corner.x + uv.x * size.x) * texel, 1.0f - (corner.y + (1.0f - uv.y) * size.y) * texel); };
        uv0 = place(uv0);
        uv1 = place(uv1);
    }
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
    const Vertex a{{x0, y0}, {uv0.x, uv0.y}, q.color}, b{{x1, y0}, {uv1.x, uv0.y}, q.color};
    const Vertex c{{x1, y1}, {uv1.x, uv1.y}, q.color}, d{{x0, y1}, {uv0.x, uv1.y}, q.color};
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void UiPass::Submit() {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    // Runs lie one after another in the buffer, so each starts where the counts before it end.
    GLint first = 0;
    for (const Run& r : runs_) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, first, r.count);
        first += r.count;
        ++drawCalls_;
    }
}

void UiPass::Draw(const UiDrawList& list, Vec2 screenSize) {
    drawCalls_ = 0;
    ++frame_;
    rebuiltThisFrame_ = false;
    // Runs before the empty check, so unused images also leave while no UI is shown. It must come
    // before the entry pointers are gathered, as it erases entries.
    DropUnused();
    if (list.quads.empty()) return;
    glActiveTexture(GL_TEXTURE0);  // uploads bind textures: keep them off the scene's units
    // Mark every image of the frame first, so that compacting the atlas keeps them all.
    std::vector<Entry*> entries;
    entries.reserve(list.quads.size());
    for (const UiQuad& q : list.quads) entries.push_back(EntryFor(q.image));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]) Ensure(list.quads[i].image, *entries[i]);
    vertices_.clear();
    runs_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) AddQuad(list.quads[i], entries[i]);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    program_.Set("uScreen", screenSize);
    program_.Set("uImage", 0);
    glBindVertexArray(vao_);
    Submit();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace qv
