#pragma once
// A linked GLSL program built from ES 1.00 sources. The version line is added here: "#version
// 100" with a default float precision on ES contexts, "#version 120" on desktop contexts,
// whose GLSL accepts the same body.

#include <string>

#include "platform/render/gl_api.h"

namespace platform {

class ShaderProgram {
  public:
    // Attribute names are bound to locations 0, 1, 2, ... in the order given.
    ShaderProgram(const gl::Api& api, const std::string& vertexBody,
                  const std::string& fragmentBody, std::initializer_list<const char*> attributes);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False when compiling or linking failed; error() then says why.
    bool ok() const { return program_ != 0; }
    const std::string& error() const { return error_; }
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const;

  private:
    GLuint Compile(GLenum kind, const std::string& body);

    const gl::Api& api_;
    GLuint program_ = 0;
    std::string error_;
};

}  // namespace platform
