#pragma once
// The GLSL of the renderer's passes (OpenGL 3.3 core).
namespace qv::shaders {

// Lit parts: a sun with soft shadows over sky-and-ground ambient light. Flat normals per face.
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
// Depth only, from the sun.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Screen-space UI quads, textured and tinted.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace qv::shaders
