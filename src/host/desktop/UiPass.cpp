#include "host/desktop/UiPass.h"

#include <cstdint>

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

void UploadPixels(GLuint id, int width, int height, const std::uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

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
    white_ = MakeTexture();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    UploadPixels(white_, 1, 1, white);
}

UiPass::~UiPass() {
    for (auto& [image, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
}

GLuint UiPass::TextureFor(const std::shared_ptr<const UiImage>& image) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4)
        return white_;
    Texture& t = textures_[image.get()];
    // A new image at the address of a freed one is not the old one.
    const bool fresh = t.id == 0 || t.image.lock() != image;
    if (t.id == 0) t.id = MakeTexture();
    if (fresh || t.version != image->version) {
        UploadPixels(t.id, image->width, image->height, image->rgba.data());
        t.version = image->version;
        t.image = image;
        ++uploads_;
    }
    return t.id;
}

void UiPass::Flush(GLuint texture) {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
    ++drawCalls_;
}

void UiPass::DropUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiPass::Draw(const UiDrawList& list, Vec2 screenSize) {
    drawCalls_ = 0;
    DropUnused();
    if (list.quads.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    program_.Set("uScreen", screenSize);
    program_.Set("uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    GLuint current = white_;
    for (const UiQuad& q : list.quads) {
        const GLuint texture = TextureFor(q.image);
        if (texture != current) {
            Flush(current);
            current = texture;
        }
        const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width, y1 = q.rect.y + q.rect.height;
        const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.x + q.uv.width, v1 = q.uv.y + q.uv.height;
        const Vertex a{{x0, y0}, {u0, v0}, q.color}, b{{x1, y0}, {u1, v0}, q.color};
        const Vertex c{{x1, y1}, {u1, v1}, q.color}, d{{x0, y1}, {u0, v1}, q.color};
        vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    }
    Flush(current);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace qv
