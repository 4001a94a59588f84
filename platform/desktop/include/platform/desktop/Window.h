// Window.h — the program's one SDL window with its OpenGL 3.3 core context.
//
// open() starts SDL's video, makes a hidden resizable window and a context and makes it current (show() puts
// it on screen once the program knows it will run); GL functions are
// loaded by libepoxy on first use, so nothing else needs setting up before the renderer. The context lives
// exactly as long as the Window: everything holding GL objects must be gone before it is destroyed.
// Without a display, SDL_VIDEODRIVER=offscreen still gives a real context.
#pragma once

#include "platform/desktop/CommandLine.h"
#include "platform/engine/Png.h"
#include "platform/engine/Types.h"

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace desktop {

// The window size without --size: a phone's shape and size.
inline constexpr WindowSize kDefaultWindowSize{360, 640};

// `base` scaled up or down, keeping its shape, to the largest size that fits `area` (at least 1×1).
WindowSize fitWindowSize(WindowSize base, WindowSize area);
// The window size without --size for a display with `area` to give: kDefaultWindowSize, scaled down to fit
// when the area is smaller (never up); as it is when the area is unknown (a side below 1).
WindowSize defaultWindowSize(WindowSize area);

class Window {
public:
    // Opens the window at `size`, or at defaultWindowSize() for the display when absent. On failure
    // returns none, leaves SDL's video closed and sets `error` to one line saying what is missing.
    static std::unique_ptr<Window> open(std::optional<WindowSize> size, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    engine::Vec2 windowSize() const;   // window units, as mouse events report positions
    engine::Vec2 drawableSize() const; // pixels of the default framebuffer
    // Shows the frame drawn into the back buffer.
    void swap();
    // Puts the window on screen (it opens hidden).
    void show();
    // The window's icon (the title bar, the task bar). A picture that is empty or whose pixel count does not
    // match its size is refused with a warning and the icon stays as it was.
    void setIcon(const engine::Image& picture);
    SDL_Window* handle() const { return window_; }

private:
    Window(SDL_Window* window, void* context) : window_(window), context_(context) {}

    SDL_Window* window_;
    void* context_; // the SDL_GLContext
};

} // namespace desktop
