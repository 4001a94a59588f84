/*
 * Reads out OpenGL's pending error flags, either logging each one with the call and source
 * position it followed or silently discarding them.
 */
#include "GlCheck.h"

#include "platform/engine/Log.h"

#include <filesystem>
#include <string>

namespace gfx::detail {

namespace {

const char* errorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "unknown GL error";
    }
}

// A context that is lost reports errors forever; this many per check is enough to see what happened.
constexpr int kMaxErrorsPerCheck = 8;

} // namespace

bool checkGl(const char* call, const char* file, int line) {
    bool clean = true;
    // Each glGetError call returns one flag and clears it, so several may be waiting after a
    // single call; the loop ends at GL_NO_ERROR or at the limit.
    for (int i = 0; i < kMaxErrorsPerCheck; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        clean = false;
        engine::log::error(std::string("GL: ") + errorName(error) + " after " + call + " at " +
                           std::filesystem::path(file).filename().string() + ":" + std::to_string(line));
    }
    return clean;
}

void drainGlErrors() {
    // The condition does the work: every test reads and clears one flag, and the counter is
    // checked first.
    for (int i = 0; i < kMaxErrorsPerCheck && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace gfx::detail
