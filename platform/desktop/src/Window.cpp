#include "platform/desktop/Window.h"

#include "platform/engine/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace desktop {

namespace {

// The share of the display's usable area a default window may take; the rest is for its frame.
constexpr float kDisplayShare = 0.9f;

bool driverRequested() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

// Without SDL_VIDEODRIVER only drivers that show a window may start: SDL would otherwise fall back to its
// offscreen driver and run with nothing on screen. Wayland is tried only where its socket folder exists,
// since libwayland prints its own complaint to standard error otherwise.
void limitToDisplayDrivers() {
    if (driverRequested())
        return;
    std::string drivers = "x11";
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir && *runtimeDir)
        drivers += ",wayland";
    drivers += ",KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

std::string videoError() {
    if (driverRequested())
        return "cannot start the video driver \"" + std::string(std::getenv("SDL_VIDEODRIVER")) +
               "\": " + SDL_GetError();
    return "no display (set SDL_VIDEODRIVER=offscreen to run without one)";
}

WindowSize defaultSize() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return kDefaultWindowSize;
    return defaultWindowSize({int(float(usable.w) * kDisplayShare), int(float(usable.h) * kDisplayShare)});
}

} // namespace

WindowSize fitWindowSize(WindowSize base, WindowSize area) {
    if (base.width < 1 || base.height < 1 || area.width < 1 || area.height < 1)
        return {std::max(base.width, 1), std::max(base.height, 1)};
    double scale = std::min(double(area.width) / base.width, double(area.height) / base.height);
    return {std::max(int(std::floor(base.width * scale)), 1),
            std::max(int(std::floor(base.height * scale)), 1)};
}

WindowSize defaultWindowSize(WindowSize area) {
    const WindowSize base = kDefaultWindowSize;
    if (area.width < 1 || area.height < 1 || (base.width <= area.width && base.height <= area.height))
        return base;
    return fitWindowSize(base, area);
}

std::unique_ptr<Window> Window::open(std::optional<WindowSize> size, std::string& error) {
    limitToDisplayDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = videoError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    WindowSize want = size ? *size : defaultSize();
    SDL_Window* window = SDL_CreateWindow(
        "Zelvaran", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, want.width, want.height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Vsync where the driver offers it; without it frames simply run as fast as they are made.
    SDL_GL_SetSwapInterval(1);
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

engine::Vec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

engine::Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

void Window::setIcon(const engine::Image& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        engine::log::warning("window: an icon of " + std::to_string(picture.width) + " x " +
                             std::to_string(picture.height) + " pixels with " +
                             std::to_string(picture.pixels.size()) + " pixels given is refused");
        return;
    }
    // Color32 is four bytes in R, G, B, A order, which SDL calls ABGR8888 on a little-endian machine and
    // RGBA32 everywhere.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<engine::Color32*>(picture.pixels.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::log::warning(std::string("window: the icon cannot be made: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void Window::show() {
    SDL_ShowWindow(window_);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

} // namespace desktop
