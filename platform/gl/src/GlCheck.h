// GlCheck.h — GL error checks for debug builds. GFX_GL wraps a statement, GFX_GLV an expression with a
// value; after the call every pending glGetError result is logged with the call text and its source line.
// Release builds compile the checks out.
#pragma once

#include <epoxy/gl.h>

namespace gfx::detail {

// Logs each pending GL error as raised by `call`; true when there was none.
bool checkGl(const char* call, const char* file, int line);
// Forgets errors raised before we took over (by the caller's context set-up).
void drainGlErrors();

template <class T> T checkedValue(T value, const char* call, const char* file, int line) {
    checkGl(call, file, line);
    return value;
}

} // namespace gfx::detail

#ifndef NDEBUG
#define GFX_GL(call)                                                                                         \
    do {                                                                                                     \
        call;                                                                                                \
        ::gfx::detail::checkGl(#call, __FILE__, __LINE__);                                                   \
    } while (false)
#define GFX_GLV(expr) ::gfx::detail::checkedValue((expr), #expr, __FILE__, __LINE__)
#else
#define GFX_GL(call)                                                                                         \
    do {                                                                                                     \
        call;                                                                                                \
    } while (false)
#define GFX_GLV(expr) (expr)
#endif
