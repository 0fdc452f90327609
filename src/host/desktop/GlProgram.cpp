/*
 * Compiles a vertex and a fragment shader, links them into one program and looks up its uniforms
 * on demand. The constructor either ends with a linked program or throws with the GL log after
 * deleting the objects it made. Set finds its location through Uniform but writes to whichever
 * program is in use, so Use has to come first.
 */
#include "host/desktop/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace qv {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so a reported length of 0 still yields a terminated, empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    program ? glGetProgramInfoLog(object, length, nullptr, log.data()) : glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(GLenum stage, const char* source, const std::string& label) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(label + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log);
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, const char* label) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, label);
    GLuint fs = 0;
    // A constructor that throws gets no destructor call, so the vertex shader has to be deleted
    // here.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, label);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // While attached, the shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(id_, true);
        glDeleteProgram(id_);
        throw std::runtime_error(std::string(label) + " program: " + log);
    }
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    // A name the program lacks is cached too, as -1, which glUniform calls silently ignore.
    if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name)).first;
    return it->second;
}

}  // namespace qv
