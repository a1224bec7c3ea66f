// The GL renderer's frame, from first quad to the window (see
// gl_renderer.h for what recording the frame whole buys):
//  - beginFrame starts an empty list; drawQuads and drawSolidRect record
//    each quad into a batch of its state (gl_recording.cpp), clips shape and
//    test what follows (gl_clipping.cpp), and still layers stand for their
//    quads with one picture (gl_still_layers.cpp);
//  - endFrame submits: quads wholly under a later opaque one are dropped
//    (gl_hiding.cpp), batches of one state are joined (gl_reordering.cpp),
//    the frame is compared with the one the framebuffer holds
//    (gl_damage.cpp), and only the damaged rectangles are drawn
//    (gl_drawing.cpp);
//  - readPixels and blitToScreen hand the frame out.
// Set-up and the shader programs: gl_setup.cpp.
#include "engine/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/render/texture.h"

namespace engine {

namespace {
// A copy into a damaged area costs a set-up of its own, and on many
// rasteriser threads a hand-off: smaller areas draw the picture instead.
constexpr long MIN_COPY_AREA = 256 * 256;
}  // namespace

void GLRenderer::setClearColor(const Color4B& color) { _clearColor = color; }

void GLRenderer::beginFrame() {
    _inFrame = true;
    _mayRecordAgain = false;
    _vertices.clear();
    _commands.clear();
    _clips.clear();
    _occluders.clear();
    _stencilOpen = false;
    _drawCalls = 0;
}

void GLRenderer::endFrame() {
    if (!_inFrame) return;
    _inFrame = false;
    if (!_undecoded.empty()) {
        // Recorded without the pictures it met undecoded: they are decoded
        // side by side, and the frame is recorded again.
        Texture2D::decodeTogether(_undecoded);
        _undecoded.clear();
        _frameSetAside = true;
        return;
    }
    submit();
    _lastDrawCalls = _drawCalls;
}

bool GLRenderer::needsFrameAgain() {
    bool again = _frameSetAside;
    _frameSetAside = false;
    return again;
}

bool GLRenderer::canRepeatFrame() const {
    return _previousValid && !_inFrame && _undecoded.empty() && _clearColor == _previousClear;
}

void GLRenderer::repeatFrame() {
    _lastFrameChanged = false;
    _lastFramePixels = 0;
    _lastDrawCalls = 0;
}

void GLRenderer::submit() {
    mergeBatches();
    std::vector<PixelRect> damage = damageAgainstPrevious();
    _lastFrameChanged = !damage.empty();
    noteChangedSinceBlit(damage);
    _lastFramePixels = 0;
    if (!damage.empty()) {
        beginDrawing(_framebuffer, _width, _height);
        bool whole = damage.size() == 1 && damage.front().area() == long(_width) * _height;
        // The big areas a copied picture fills from the start are copied
        // first, before anything is drawn (a copy would wait for it).
        std::vector<uint32_t>& copied = _copiedQuads;
        copied.assign(damage.size(), NO_QUAD);
        for (size_t i = 0; i < damage.size(); ++i) {
            size_t command = 0;
            uint32_t quad = NO_QUAD;
            if (damage[i].area() >= MIN_COPY_AREA && filledFromTheStart(damage[i], command, quad) &&
                _commands[command].copied) {
                copyQuad(_commands[command], quad, damage[i]);
                copied[i] = quad;
            }
        }
        for (size_t i = 0; i < damage.size(); ++i) {
            drawCommands(damage[i], whole, copied[i]);
            _lastFramePixels += damage[i].area();
        }
        endDrawing();
    }
    // The framebuffer now holds this frame: the next one is told against it.
    _previousVertices.swap(_vertices);
    _previousCommands.swap(_commands);
    _previousClear = _clearColor;
    _previousValid = true;
}

// --- frames out -------------------------------------------------------------------

bool GLRenderer::readPixels(std::vector<uint8_t>& rgba) {
    endFrame();
    size_t row = size_t(_width) * 4;
    rgba.resize(row * size_t(_height));
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; pictures are stored top row first.
    std::vector<uint8_t>& swapRow = _rowBuffer;
    swapRow.resize(row);
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(_height - 1 - y) * row;
        std::memcpy(swapRow.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swapRow.data(), row);
    }
    return true;
}

void GLRenderer::blitToScreen(int screenWidth, int screenHeight) {
    endFrame();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _changedSinceBlit.clear();
}

void GLRenderer::blitChangesToScreen(std::vector<ScreenRect>& changed) {
    endFrame();
    changed.clear();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // One to one: each pixel of a rectangle is copied as the whole frame's
    // blit would copy it.
    for (const PixelRect& r : _changedSinceBlit) {
        glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        changed.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _changedSinceBlit.clear();
}

void GLRenderer::noteChangedSinceBlit(const std::vector<PixelRect>& damage) {
    // Frames drawn between two blits (not presented one by one) add up; a
    // long list becomes the one rectangle around it.
    constexpr size_t MAX_CHANGED_RECTS = 16;
    PixelRect frame{0, 0, _width, _height};
    for (const PixelRect& r : damage) {
        PixelRect inside = r.clippedTo(frame);
        if (!inside.empty()) _changedSinceBlit.push_back(inside);
    }
    if (_changedSinceBlit.size() <= MAX_CHANGED_RECTS) return;
    PixelRect around = _changedSinceBlit.front();
    for (const PixelRect& r : _changedSinceBlit) around = around.joinedWith(r);
    _changedSinceBlit.assign(1, around);
}

}  // namespace engine
