#pragma once
// Draws the UI's quads over the scene: screen pixels, back to front, alpha blended, in as few draw
// calls as it can. Every image is copied once into one shared atlas texture (again only when its
// version moves on), solid quads sample a white texel of it, and the frame's quads go out as one
// vertex buffer. An image too large for the atlas, or one that finds no room even after the atlas
// is compacted, keeps a texture of its own and splits the batch there. Images nobody holds any
// more, or that have not been drawn for a while, give their place back.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "host/desktop/GlProgram.h"
#include "host/ui/UiDrawList.h"

namespace qv {

// Places rectangles on horizontal shelves of a square page. A shelf's room comes back when all
// it holds is released (or on Reset), which suits labels: many of the same height, replaced often.
class ShelfPacker {
public:
    explicit ShelfPacker(int size) : size_(size) {}
    std::optional<glm::ivec2> Place(int width, int height);  // the corner, or none if no room
    void Release(glm::ivec2 corner);
    void Reset();

private:
    struct Shelf {
        int y = 0, height = 0, x = 0, live = 0;
    };
    Shelf* BestShelf(int width, int height, bool anyWaste);

    int size_;
    int top_ = 0;
    std::vector<Shelf> shelves_;  // bottom to top
};

class UiPass {
public:
    static constexpr int kAtlasSize = 2048;
    static constexpr std::uint64_t kKeepFrames = 120;  // an image undrawn this long leaves the atlas

    UiPass();
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(const UiDrawList& list, Vec2 screenSize);
    int drawCalls() const { return drawCalls_; }
    std::size_t imageCount() const { return entries_.size(); }  // images held, in the atlas or not
    std::size_t ownTextureCount() const;                         // of those, images with a texture of their own
    std::uint64_t uploads() const { return uploads_; }           // image copies to the GPU so far
    int atlasRebuilds() const { return rebuilds_; }

private:
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        glm::vec4 color;
    };
    struct Entry {
        std::weak_ptr<const UiImage> image;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
        std::optional<glm::ivec2> slot;  // padded corner in the atlas
        GLuint ownTexture = 0;
        int width = 0, height = 0;
    };
    struct Run {
        GLuint texture = 0;
        GLsizei count = 0;
    };

    Entry* EntryFor(const std::shared_ptr<const UiImage>& image);
    void Ensure(const std::shared_ptr<const UiImage>& image, Entry& e);
    bool PlaceInAtlas(Entry& e, const UiImage& image);
    void GiveOwnTexture(Entry& e, const UiImage& image);
    void Release(Entry& e);
    void ResetAtlas();
    void Rebuild();
    void CopyToAtlas(glm::ivec2 slot, const UiImage& image);
    void DropUnused();
    void AddQuad(const UiQuad& q, Entry* e);
    void Submit();

    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0, atlas_ = 0;
    ShelfPacker packer_{kAtlasSize};
    glm::ivec2 white_{0};  // padded corner of the white texel solid quads sample
    std::unordered_map<const UiImage*, Entry> entries_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<std::uint8_t> scratch_;  // a padded image on its way to the atlas
    std::uint64_t frame_ = 0;
    bool rebuiltThisFrame_ = false;
    int drawCalls_ = 0;
    int rebuilds_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace qv
