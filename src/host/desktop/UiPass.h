#pragma once
// Draws the UI's quads over the scene: screen pixels, back to front, alpha blended. Keeps one
// texture per image and uploads it again only when its version moves on; textures of images
// nobody holds any more are freed.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "host/UiDrawList.h"
#include "host/desktop/GlProgram.h"

namespace qv {

class UiPass {
public:
    UiPass();
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(const UiDrawList& list, Vec2 screenSize);
    int drawCalls() const { return drawCalls_; }
    std::size_t textureCount() const { return textures_.size(); }
    std::uint64_t uploads() const { return uploads_; }  // image uploads so far

private:
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        glm::vec4 color;
    };
    struct Texture {
        GLuint id = 0;
        std::uint64_t version = 0;
        std::weak_ptr<const UiImage> image;
    };
    GLuint TextureFor(const std::shared_ptr<const UiImage>& image);
    void Flush(GLuint texture);
    void DropUnused();

    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0, white_ = 0;
    std::vector<Vertex> vertices_;
    std::unordered_map<const UiImage*, Texture> textures_;
    int drawCalls_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace qv
