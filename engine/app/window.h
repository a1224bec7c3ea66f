#pragma once
// The game's window and GL context, and the renderer drawing into it.
//
// Every frame is drawn into an offscreen 480 x 800 framebuffer (one pixel per
// design point) and, with a window, stretched onto it when presented. So a
// frame is the same pixel for pixel headless and windowed, and a screenshot
// reads back exactly what the game drew whatever the window's size.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/gl_renderer.h"

struct SDL_Window;
struct _XDisplay;

namespace engine {

class GLRenderer;
class Renderer;

// One window (and GL context) at a time per process: textures follow the
// live context (see GLRenderer::getContextGeneration).
class Window {
public:
    // Headless: no display needed (SDL's offscreen video driver unless
    // SDL_VIDEODRIVER names another), nothing shown. Null with `error` set
    // when no GL ES context can be had.
    static std::unique_ptr<Window> create(bool headless, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Renderer& getRenderer();
    GLRenderer& getGLRenderer() { return *_renderer; }
    // Shows the frame drawn last (windowed); headless it waits for the GPU.
    void present();
    // The frame drawn last as a 480 x 800 PNG, top row first.
    bool saveScreenshot(const std::string& pngPath, std::string* error);
    SDL_Window* getSDLWindow() const { return _window; }
    // The window's size in pixels (headless: the frame's).
    Size getDrawableSize() const;
    bool isHeadless() const { return _headless; }

    // The screen lost what it showed (uncovered, restored): the next frame is
    // presented even when it did not change.
    void invalidatePresented() { _presentedSize = {}; }

    // GLX's copy of part of a window's back buffer onto the window.
    using CopySubBuffer = void (*)(_XDisplay* display, unsigned long drawable, int x, int y, int width, int height);

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    Size _presentedSize;  // of the frame on screen; zero when there is none
    void* _context = nullptr;
    bool _headless = false;
    std::unique_ptr<GLRenderer> _renderer;
    // Set when frames are shown by copying what changed (see create).
    CopySubBuffer _copySubBuffer = nullptr;
    void* _display = nullptr;  // the X display of the window
    unsigned long _drawable = 0;
    std::vector<GLRenderer::ScreenRect> _changed;  // kept between frames
};

}  // namespace engine
