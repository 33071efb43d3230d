/*
 * Compiles two shader bodies, links them into a program and keeps either the program's id or an
 * error text. The constructor does all the work and stores the id only after a successful link, so
 * an object that failed holds no GL program and its destructor has nothing to delete. The function
 * table is held by reference and must outlive the object.
 */
#include "platform/render/shader_program.h"

#include <vector>

namespace platform {

ShaderProgram::ShaderProgram(const gl::Api& api, const std::string& vertexBody,
                             const std::string& fragmentBody,
                             std::initializer_list<const char*> attributes)
    : api_(api) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody);
    // A failed vertex shader skips the fragment shader, so error_ keeps the first message.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentBody) : 0;
    if (!vs || !fs) {
        if (vs)
            api_.DeleteShader(vs);
        return;
    }
    GLuint program = api_.CreateProgram();
    api_.AttachShader(program, vs);
    api_.AttachShader(program, fs);
    GLuint location = 0;
    // Locations take effect only at link time, so they are bound before the program is linked.
    for (const char* name : attributes)
        api_.BindAttribLocation(program, location++, name);
    api_.LinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so the handles can go now, whether
    // or not the link worked.
    api_.DeleteShader(vs);
    api_.DeleteShader(fs);
    GLint linked = 0;
    api_.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        api_.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
        api_.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error_ = std::string("shader link failed: ") + log.data();
        api_.DeleteProgram(program);
        return;
    }
    program_ = program;
}

ShaderProgram::~ShaderProgram() {
    if (program_)
        api_.DeleteProgram(program_);
}

GLint ShaderProgram::Uniform(const char* name) const {
    return program_ ? api_.GetUniformLocation(program_, name) : -1;
}

GLuint ShaderProgram::Compile(GLenum kind, const std::string& body) {
    // GLSL wants the version line ahead of other code, so bodies must come without one.
    std::string source = api_.es ? "#version 100\nprecision mediump float;\n" : "#version 120\n";
    source += body;
    const char* text = source.c_str();
    GLuint shader = api_.CreateShader(kind);
    api_.ShaderSource(shader, 1, &text, nullptr);
    api_.CompileShader(shader);
    GLint compiled = 0;
    api_.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        GLint length = 0;
        api_.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
        api_.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error_ = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader compile failed: " + log.data();
        api_.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace platform
