// The generated GLSL: every variant compiles and links as GLSL 3.30 core and, where the context accepts
// it, as GLSL ES 3.00, and every built-in shader maps to one of them.
#include "platform/engine/Shader.h"
#include "platform/gl/Shaders.h"
#include "support/GlContext.h"

#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace gltest {
namespace {

using gfx::GlslDialect;
using gfx::ShaderVariant;

// Compiles and links; the GL info log when something fails, empty when all is well.
std::string buildProblem(const ShaderVariant& v, GlslDialect dialect) {
    std::string problem;
    // Both stages append to the same problem string, so one call can report a broken vertex and a
    // broken fragment shader together. The shader is returned even when it fails to compile, which
    // lets the code below attach and delete it the same way in either case.
    auto stage = [&](GLenum type, const std::string& source) {
        GLuint s = glCreateShader(type);
        const char* text = source.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = GL_FALSE;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            problem += log;
        }
        return s;
    };
    GLuint vs = stage(GL_VERTEX_SHADER, gfx::vertexShaderSource(v, dialect));
    GLuint fs = stage(GL_FRAGMENT_SHADER, gfx::fragmentShaderSource(v, dialect));
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The link log is read only when both stages compiled. A stage that failed makes the link fail
    // too, and this assignment would replace the compile logs that name the real cause.
    if (problem.empty() && linked != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        problem = log;
    }
    // Deleting the program detaches its shaders, so the two deletes after it free them at once.
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return problem;
}

// Counts through the 2^5 settings of five switches, with bit 0 going to the first member in
// declaration order: bits = 5 sets the first and the third. A sixth switch would stay at its
// default here until the loop bound and the list grow with it.
std::vector<ShaderVariant> everyVariant() {
    std::vector<ShaderVariant> out;
    for (int bits = 0; bits < 32; ++bits)
        out.push_back({bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)});
    return out;
}

using GlShaders = GlTest;

TEST_F(GlShaders, EveryVariantBuildsInBothDialects) {
    std::vector<GlslDialect> dialects{GlslDialect::Core330};
    if (epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        dialects.push_back(GlslDialect::Es300);
    else
        std::cout << "[ NOTE ] no GL_ARB_ES3_compatibility: GLSL ES 3.00 not checked\n";
    for (GlslDialect d : dialects)
        for (const ShaderVariant& v : everyVariant()) {
            // A failed EXPECT does not stop the loops, so the trace tells which dialect and
            // variant each failure belongs to.
            SCOPED_TRACE(testing::Message()
                         << (d == GlslDialect::Es300 ? "ES 3.00" : "3.30 core") << ", variant " << v.key());
            EXPECT_EQ(buildProblem(v, d), "");
        }
}

TEST_F(GlShaders, VariantKeysAreDistinctAndFollowTheBuiltInShaders) {
    std::vector<std::uint32_t> keys;
    for (const ShaderVariant& v : everyVariant())
        keys.push_back(v.key());
    // std::unique drops only neighbouring duplicates, hence the sort; it returns the end iterator
    // when no two keys are equal.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());

    struct Case {
        const char* shader;
        ShaderVariant variant;
    };
    // Switches left out of an entry keep their defaults. Two shaders may share a variant, as the
    // two Unlit ones do.
    const std::vector<Case> cases = {
        {"qz2D/Alpha Blended", {.vertexColor = true}},
        {"qz2D/Alpha Blended (Use Vertex Color)", {.vertexColorOnly = true}},
        {"qz2D/Alpha Blended (Clipping)", {.clipping = true, .vertexColor = true}},
        {"qz2D/Alpha Blended (Use Vertex Color) (Clipping)", {.clipping = true, .vertexColorOnly = true}},
        {"Unlit/Texture", {}},
        {"Unlit/Transparent", {}},
        {"Lit/Spot", {.vertexColor = true, .lit = true}},
    };
    for (const Case& c : cases) {
        const engine::Shader* s = engine::findShader(c.shader);
        // An ASSERT, because s is dereferenced next.
        ASSERT_NE(s, nullptr) << c.shader;
        EXPECT_EQ(ShaderVariant::of(*s), c.variant) << c.shader;
    }
}

} // namespace
} // namespace gltest
