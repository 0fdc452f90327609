#pragma once
// A linked GLSL program with its uniforms looked up by name. Needs a current GL context.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "host/core/Math.h"

namespace qv {

class GlProgram {
public:
    // Throws std::runtime_error with the compiler's log when a stage does not build.
    GlProgram(const char* vertexSource, const char* fragmentSource, const char* label);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);
    void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void Set(const char* name, const Vec2& v) { glUniform2fv(Uniform(name), 1, &v[0]); }
    void Set(const char* name, const Vec3& v) { glUniform3fv(Uniform(name), 1, &v[0]); }
    void Set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace qv
