#pragma once
// The OpenGL ES renderer.
//
// Quads are batched into one dynamic vertex buffer and drawn together until
// the texture, shader or blend changes (or a solid rectangle, a clip or the
// end of the frame needs the buffer). Colours are premultiplied: textures are
// premultiplied when decoded and vertex colours when written, and blending is
// (ONE, ONE_MINUS_SRC_ALPHA), so tinted and faded sprites edge-filter
// without dark fringes and additive quads are just alpha 0.
//
// Drawing goes into an offscreen framebuffer of the design size; the window
// stretches it onto the screen (see window.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/renderer.h"

namespace engine {

class GLRenderer : public Renderer {
public:
    // Needs a current GL ES 2 or 3 context. Null with `error` on failure.
    static std::unique_ptr<GLRenderer> create(int width, int height, std::string* error);
    ~GLRenderer() override;

    void beginFrame() override;
    void endFrame() override;
    void drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color) override;
    void drawQuads(Texture2D* texture, const Quad* quads, size_t count, ShaderState shader,
                   BlendMode blend) override;
    void beginClipStencil(float alphaThreshold) override;
    void beginClipContent(bool inverted) override;
    void endClip() override;

    // What beginFrame clears to (opaque black by default).
    void setClearColor(const Color4B& color) { _clearColor = color; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // The frame drawn last, RGBA8 top row first.
    bool readPixels(std::vector<uint8_t>& rgba);
    // Stretches the frame onto the window's framebuffer (0) of that size.
    void blitToScreen(int screenWidth, int screenHeight);
    // Draw calls of the last frame (benchmarks, batching tests).
    unsigned getDrawCallCount() const { return _lastDrawCalls; }

    // The generation of the live context, 0 with none. Textures upload again
    // when it changes.
    static unsigned getContextGeneration();

private:
    GLRenderer() = default;
    struct Program {
        unsigned id = 0;
        int projection = -1, texture = -1, threshold = -1;
    };
    struct PackedVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    enum class Mode { QUADS, STENCIL };
    bool initGL(int width, int height, std::string* error);
    bool buildPrograms(std::string* error);
    void flush();
    void useProgram(const Program& program);
    const Program& programFor(ShaderState shader) const;
    void appendQuad(const Quad& quad, bool additive);
    // Starts a new batch unless the state is the current batch's.
    void useBatchState(unsigned texture, ShaderState shader, bool opaque, bool exact);
    // The quad shows its texels one to one on whole pixels, upright.
    static bool isPixelExact(const Quad& quad, const Texture2D& texture);
    // Content drawing under `depth` nested clips (0: none).
    void applyClipTest(int depth);

    int _width = 0, _height = 0;
    unsigned _framebuffer = 0, _colorBuffer = 0, _depthStencil = 0;
    unsigned _vertexBuffer = 0, _indexBuffer = 0, _whiteTexture = 0;
    Program _normal, _grey, _stencil;
    const Program* _currentProgram = nullptr;
    std::vector<PackedVertex> _vertices;  // reserved once: the batch never reallocates
    unsigned _batchTexture = 0;
    ShaderState _batchShader = ShaderState::NORMAL;
    bool _batchOpaque = false;  // drawn without blending
    bool _batchExact = false;   // sampled nearest (see isPixelExact)
    unsigned _nearestSampler = 0;
    int _blending = -1;         // GL_BLEND as last set (-1: unknown)
    Mode _mode = Mode::QUADS;
    float _stencilThreshold = 1;
    int _clipDepth = 0;
    std::vector<bool> _clipInverted;
    std::vector<uint8_t> _rowBuffer;  // readPixels' row swap
    Color4B _clearColor{0, 0, 0, 255};
    unsigned _drawCalls = 0, _lastDrawCalls = 0;
    unsigned _generation = 0;
};

}  // namespace engine
