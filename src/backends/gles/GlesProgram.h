#pragma once
// A linked GLSL ES 3.00 program with its uniform locations looked up by name.
#include <GLES3/gl3.h>

#include <string>

namespace qb {

class GlesProgram {
public:
    GlesProgram() = default;
    ~GlesProgram();
    GlesProgram(const GlesProgram&) = delete;
    GlesProgram& operator=(const GlesProgram&) = delete;

    // Compiles and links; on failure `error` holds the driver's log.
    [[nodiscard]] bool build(const char* vertexSource, const char* fragmentSource, std::string* error);
    GLuint id() const { return program_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};

}  // namespace qb
