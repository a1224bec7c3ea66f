#include "engine/app/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <GLES3/gl3.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/director.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/image_io.h"

namespace engine {

namespace {
constexpr const char* WINDOW_TITLE = "Tidepool";
// Threads of the software rasteriser (Mesa's llvmpipe) in a window, unless
// LP_NUM_THREADS says otherwise. A busy frame takes a few milliseconds on
// four, well inside 1/60 s, while every thread more wakes for each frame
// however little it changed: on a many-core machine the map at rest costs a
// third less CPU. Headless runs keep the driver's own choice.
constexpr const char* WINDOW_RASTER_THREADS = "4";

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// The GL driver keeps what it allocates in its own globals and is unloaded
// when the context goes: its memory would then look leaked to the leak
// checker in every drawn run. Keeping every library loaded until the process
// ends costs nothing (it ends soon after) and keeps those pointers reachable.
int keepLoaded(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// The GLX calls that copy part of a window's back buffer onto the window
// (GLX_MESA_copy_sub_buffer), asked of the GL library SDL loaded.
using QueryGlxExtensions = const char* (*)(Display*, int screen);
using CurrentGlxContext = void* (*)();

bool hasExtension(const char* list, const char* name) {
    size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)); at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

// Null unless the window's context is GLX's and copies part of the back buffer.
Window::CopySubBuffer findCopySubBuffer(SDL_Window* window, void** display, unsigned long* drawable) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto current = reinterpret_cast<CurrentGlxContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto query = reinterpret_cast<QueryGlxExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!current || !query || !current()) return nullptr;
    Display* x11 = info.info.x11.display;
    if (!hasExtension(query(x11, DefaultScreen(x11)), "GLX_MESA_copy_sub_buffer")) return nullptr;
    *display = x11;
    *drawable = info.info.x11.window;
    return reinterpret_cast<Window::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
}
}  // namespace

std::unique_ptr<Window> Window::create(bool headless, std::string* error) {
    // Headless runs need no display: SDL's offscreen driver gives an EGL
    // context on a software rasteriser. An explicit SDL_VIDEODRIVER wins.
    if (headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!headless) setenv("LP_NUM_THREADS", WINDOW_RASTER_THREADS, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError(error, std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->_headless = headless;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The frame is drawn into the renderer's own framebuffer (its stencil
    // there) and only its colours reach the window: the window's surface
    // needs neither depth nor stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Size design = Director::getInstance().getWinSize();
    int width = int(design.width), height = int(design.height);
    Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    w->_window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->_window) {
        setError(error, std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        setError(error, std::string("cannot create a GL ES 3 context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_window, w->_context);
    dl_iterate_phdr(keepLoaded, nullptr);
    // With vsync a frame is swapped onto the window whole. Without it a swap
    // is only a copy of the whole back buffer, so where part of it can be
    // copied the window shows each frame by copying only what changed: the
    // back buffer, never swapped, keeps the frame shown last.
    if (!headless && SDL_GL_SetSwapInterval(1) != 0)
        w->_copySubBuffer = findCopySubBuffer(w->_window, &w->_display, &w->_drawable);
    std::string glError;
    w->_renderer = GLRenderer::create(width, height, &glError);
    if (!w->_renderer) {
        setError(error, "cannot set up drawing: " + glError);
        return nullptr;
    }
    return w;
}

Window::~Window() {
    _renderer.reset();
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Renderer& Window::getRenderer() { return *_renderer; }

void Window::present() {
    if (_headless) {
        glFinish();
        return;
    }
    // An unchanged frame leaves the screen as it is: nothing to stretch or
    // swap, and the rasteriser stays idle.
    Size drawable = getDrawableSize();
    bool shown = drawable == _presentedSize;
    if (shown && !_renderer->hasChangesSinceBlit()) return;
    _presentedSize = drawable;
    int width = int(drawable.width), height = int(drawable.height);
    if (!_copySubBuffer) {
        _renderer->blitToScreen(width, height);
        SDL_GL_SwapWindow(_window);
        return;
    }
    auto* display = static_cast<Display*>(_display);
    if (!shown || width != _renderer->getWidth() || height != _renderer->getHeight()) {
        _renderer->blitToScreen(width, height);
        _copySubBuffer(display, _drawable, 0, 0, width, height);
        return;
    }
    _renderer->blitChangesToScreen(_changed);
    for (const GLRenderer::ScreenRect& r : _changed) _copySubBuffer(display, _drawable, r.x, r.y, r.width, r.height);
}

bool Window::saveScreenshot(const std::string& pngPath, std::string* error) {
    std::vector<uint8_t> pixels;
    if (!_renderer->readPixels(pixels)) {
        setError(error, "cannot read the frame back");
        return false;
    }
    return savePNG(pngPath, pixels.data(), _renderer->getWidth(), _renderer->getHeight(), error);
}

Size Window::getDrawableSize() const {
    if (_headless || !_window) return {float(_renderer->getWidth()), float(_renderer->getHeight())};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {float(w), float(h)};
}

}  // namespace engine
