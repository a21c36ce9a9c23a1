/*
 * Compiles a vertex and a fragment shader and links them into one program, passing the driver's
 * log back as text when a stage fails. A failed link resets program_ to 0, which the destructor
 * takes as nothing to delete. The GL context must be current for building, for uniform lookups and
 * for destruction.
 */
#include "backends/gles/GlesProgram.h"

#include <vector>

namespace qb {
namespace {

// Returns 0 on failure, which GL never uses as the name of a shader.
GLuint compile(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // The buffer has at least one zeroed byte, so an empty log still reads as a valid empty
        // string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        if (error)
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlesProgram::~GlesProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlesProgram::build(const char* vertexSource, const char* fragmentSource, std::string* error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // A shader deleted while attached is only marked; GL frees it once the program goes, so this
    // needs no later cleanup whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(program_, len, nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

}  // namespace qb
