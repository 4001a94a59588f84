/*
 * Turns a shader variant into a linked GL program: both stages are generated as source, compiled
 * and linked, then the uniform locations are looked up. A failed compile or link logs the driver's
 * text, deletes the GL objects made so far and yields a Program with id 0, which the renderer
 * records as a variant not to retry. A successful build ends with no program in use, so a caller
 * that tracks the current program must reset its record.
 */
#include "Program.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gfx::detail {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        GFX_GL(glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length));
    else
        GFX_GL(glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length));
    // The reported length counts the terminator and is 0 when there is no log; the minimum of one
    // zeroed byte keeps text.data() a valid empty string.
    std::vector<char> text(std::size_t(std::max(length, 1)), '\0');
    if (isProgram)
        GFX_GL(glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data()));
    else
        GFX_GL(glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data()));
    return text.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string_view what) {
    GLuint shader = GFX_GLV(glCreateShader(stage));
    const char* text = source.c_str();
    GFX_GL(glShaderSource(shader, 1, &text, nullptr));
    GFX_GL(glCompileShader(shader));
    GLint ok = GL_FALSE;
    GFX_GL(glGetShaderiv(shader, GL_COMPILE_STATUS, &ok));
    if (ok != GL_TRUE) {
        engine::log::error(std::string("Renderer: the ") +
                           (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of \"" +
                           std::string(what) + "\" does not compile: " + infoLog(shader, false));
        GFX_GL(glDeleteShader(shader));
        return 0;
    }
    return shader;
}

} // namespace

Program buildProgram(const ShaderVariant& variant, std::string_view what) {
    Program p;
    // Both stages compile before either result is checked, so one attempt logs the errors of both.
    GLuint vs = compile(GL_VERTEX_SHADER, vertexShaderSource(variant), what);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShaderSource(variant), what);
    if (!vs || !fs) {
        if (vs)
            GFX_GL(glDeleteShader(vs));
        if (fs)
            GFX_GL(glDeleteShader(fs));
        return p;
    }
    GLuint id = GFX_GLV(glCreateProgram());
    GFX_GL(glAttachShader(id, vs));
    GFX_GL(glAttachShader(id, fs));
    GFX_GL(glLinkProgram(id));
    // The program keeps the compiled stages; the shader objects are no longer needed.
    GFX_GL(glDetachShader(id, vs));
    GFX_GL(glDetachShader(id, fs));
    GFX_GL(glDeleteShader(vs));
    GFX_GL(glDeleteShader(fs));
    GLint ok = GL_FALSE;
    GFX_GL(glGetProgramiv(id, GL_LINK_STATUS, &ok));
    if (ok != GL_TRUE) {
        engine::log::error("Renderer: the program of \"" + std::string(what) +
                           "\" does not link: " + infoLog(id, true));
        GFX_GL(glDeleteProgram(id));
        return p;
    }
    p.id = id;
    auto at = [id](const char* name) { return GFX_GLV(glGetUniformLocation(id, name)); };
    p.modelViewProjection = at("u_modelViewProjection");
    p.model = at("u_model");
    p.vertexColor = at("u_vertexColor");
    p.normalMatrix = at("u_normalMatrix");
    p.mainTex = at("u_mainTex");
    p.color = at("u_color");
    p.clipRect = at("u_clipRect");
    p.lightPosition = at("u_lightPosition");
    p.lightDirection = at("u_lightDirection");
    p.lightColor = at("u_lightColor");
    p.lightCone = at("u_lightCone");
    p.ambient = at("u_ambient");
    // glUniform1i writes to the program in use, hence the bind. The value stays with the program,
    // so draws need not set the sampler again.
    GFX_GL(glUseProgram(id));
    GFX_GL(glUniform1i(p.mainTex, 0)); // the main texture always sits on unit 0
    GFX_GL(glUseProgram(0));
    return p;
}

void destroyProgram(Program& program) {
    if (program.id)
        GFX_GL(glDeleteProgram(program.id));
    // Resetting the whole record also zeroes the id, so a second call deletes nothing.
    program = Program{};
}

} // namespace gfx::detail
