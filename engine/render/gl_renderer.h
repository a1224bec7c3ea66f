#pragma once
// The OpenGL ES renderer.
//
// A frame is recorded first and drawn at its end. Quads go into one vertex
// array for the whole frame and into batches that break only where the GL
// state must change: the texture, the shader, blending on or off, the
// sampler, and the clips. At the end of the frame the vertices are uploaded
// once and the batches drawn in order. Recording the frame whole buys three
// things a direct renderer cannot have:
//  - what an opaque full-screen picture covers is never drawn, nor what lies
//    wholly inside the opaque middle of a big picture drawn later (a popup's
//    panel over the map), and quads off the frame are not kept at all;
//  - a clip whose shape is a union of upright rectangles (the board) costs a
//    scissor when the union is one rectangle, and a few solid rectangles in
//    the stencil otherwise, instead of its whole shape drawn again;
//  - a frame is compared with the one the framebuffer already holds: only the
//    rectangles where they differ are drawn again (the rest of the picture is
//    already right), and an unchanged frame draws nothing at all;
//  - a big opaque picture shown texel for texel (the map's sea) is copied
//    into the frame, not shaded pixel by pixel.
//
// Colours are premultiplied: textures are premultiplied when decoded and
// vertex colours when written, and blending is (ONE, ONE_MINUS_SRC_ALPHA),
// so tinted and faded sprites edge-filter without dark fringes and additive
// quads are just alpha 0.
//
// Drawing goes into an offscreen framebuffer of the design size; the window
// stretches it onto the screen (see window.h). gl_renderer.cpp reads the
// frame's flow from start to end, one file for each of its steps.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class GLRenderer : public Renderer {
public:
    // Needs a current GL ES 3 context. Null with `error` on failure.
    static std::unique_ptr<GLRenderer> create(int width, int height, std::string* error);
    ~GLRenderer() override;

    void beginFrame() override;
    void endFrame() override;
    // A frame offered again that meets pictures not decoded yet is set aside
    // at its end, once they are decoded side by side. Otherwise each picture
    // is decoded where it is first drawn.
    void offerFrameAgain() override { _mayRecordAgain = true; }
    bool needsFrameAgain() override;
    // The framebuffer holds the frame drawn last (not invalidated, cleared
    // to the same colour, no picture waiting to be decoded).
    bool canRepeatFrame() const override;
    void repeatFrame() override;
    void drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color) override;
    void drawQuads(Texture2D* texture, const Quad* quads, size_t count, ShaderState shader,
                   BlendMode blend) override;
    void beginLayer() override;
    void endLayer(std::unique_ptr<LayerPicture>& picture) override;
    void beginClipStencil(float alphaThreshold) override;
    void beginClipContent(bool inverted) override;
    void endClip() override;

    // What beginFrame clears to (opaque black by default).
    void setClearColor(const Color4B& color);
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // The frame drawn last, RGBA8 top row first.
    bool readPixels(std::vector<uint8_t>& rgba);
    // Stretches the frame onto the window's framebuffer (0) of that size.
    void blitToScreen(int screenWidth, int screenHeight);
    // A rectangle of the frame's pixels, from its bottom left corner (GL's
    // orientation, as the window's framebuffer counts them too).
    struct ScreenRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Copies onto the window's framebuffer (0), which must be of the frame's
    // own size and still hold the frame put on it last, only the rectangles
    // that the frames drawn since changed; gives them in `changed` (none
    // when nothing changed).
    void blitChangesToScreen(std::vector<ScreenRect>& changed);
    // Whether a frame drawn since the last blit changed any pixel.
    bool hasChangesSinceBlit() const { return !_changedSinceBlit.empty(); }
    // Draw calls of the last frame (benchmarks, batching tests).
    unsigned getDrawCallCount() const { return _lastDrawCalls; }
    // Whether the last frame changed any pixel of the one before it.
    bool didLastFrameChange() const { return _lastFrameChanged; }
    // The pixels the last frame drew again (its damaged area).
    long getLastFramePixels() const { return _lastFramePixels; }
    // The next frame is drawn whole, whatever the framebuffer holds.
    void invalidate() { _previousValid = false; }

    // The generation of the live context, 0 with none. Textures upload again
    // when it changes.
    static unsigned getContextGeneration();

private:
    GLRenderer() = default;
    static constexpr uint32_t NO_QUAD = ~0u;
    struct Program {
        unsigned id = 0;
        int projection = -1, texture = -1, threshold = -1;
        // The frame size its projection was last set for.
        mutable int projectedWidth = 0, projectedHeight = 0;
        bool failed = false;  // could not be built: the sprite program stands in
    };
    struct PackedVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        bool operator==(const PackedVertex&) const = default;
    };
    // Whole pixels, GL's orientation (y up), half-open.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
        // The pixels both hold (empty, not negative, when none).
        PixelRect clippedTo(const PixelRect& o) const {
            PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
            return r.empty() ? PixelRect{} : r;
        }
        // The smallest rectangle holding both.
        PixelRect joinedWith(const PixelRect& o) const {
            return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
        }
        bool operator==(const PixelRect&) const = default;
    };
    // What a recorded frame does, in order.
    enum class Op : uint8_t {
        DRAW,           // a batch of quads
        STENCIL_BEGIN,  // the next batches write the stencil bit `bit`
        CONTENT,        // the next batches draw colour under a clip test
    };
    struct Command {
        Op op = Op::DRAW;
        // DRAW
        unsigned texture = 0;
        unsigned textureSerial = 0;  // changes whenever the texture's pixels do
        ShaderState shader = ShaderState::NORMAL;
        bool opaque = false;  // drawn without blending
        bool exact = false;   // sampled nearest (see isPixelExact)
        bool stencil = false; // writes the stencil, not colour
        bool copied = false;  // each quad is copied from its texture (see isCopyOfTexels)
        int textureWidth = 0, textureHeight = 0;  // with copied: the texture's size in texels
        float threshold = 1;  // with stencil: texels of alpha not above it leave holes
        uint32_t firstQuad = 0, quadCount = 0;
        // STENCIL_BEGIN: the bit (none when out of bits); CONTENT: the test
        unsigned bit = 0;
        unsigned ref = 0, mask = 0;
        bool scissored = false;
        PixelRect scissor;
        bool operator==(const Command&) const = default;
    };
    // One open clip while recording.
    struct ClipLevel {
        size_t commandStart = 0, vertexStart = 0;
        float threshold = 1;
        bool uprightShapes = true;  // every stencil quad so far is an upright rectangle
        bool inverted = false;
        bool scissor = false;       // clipped by a scissor, not a stencil bit
        unsigned bit = 0;           // with a stencil: its bit (0 when out of bits)
        PixelRect rect;             // with a scissor: the rectangle; with a stencil
                                    // shape showing its content: the shape's bounds
        bool bounded = false;       // a stencil whose content stays within rect
    };

    bool initGL(int width, int height, std::string* error);
    bool buildPrograms(std::string* error);
    // `program`, built first when this is its first use.
    const Program& ready(Program& program);
    void locateUniforms(Program& program);
    void useProgram(const Program& program);
    const Program& programFor(const Command& batch);

    // --- recording (gl_recording.cpp, gl_hiding.cpp, gl_clipping.cpp) ---
    // `copiedFrom`: the texture the quad is a copy of (see isCopyOfTexels).
    void record(unsigned texture, unsigned serial, const Quad& quad, ShaderState shader, bool opaque, bool exact,
                bool additive, const Texture2D* copiedFrom = nullptr);
    void appendQuad(const Quad& quad, bool additive);
    // The quad shows its texels one to one on whole pixels, upright or
    // turned by a multiple of 90 degrees.
    static bool isPixelExact(const Quad& quad, const Texture2D& texture);
    static bool isUprightRect(const Quad& quad);
    // The quad shows a big upright block of an opaque texture's texels one
    // to one, untinted and unturned (mirrored or not): the texels are what
    // drawing it writes. First in a frame it is copied (a fraction of the cost
    // in software); elsewhere it is drawn by a shader that only samples.
    static bool isCopyOfTexels(const Quad& quad, const Texture2D& texture);
    bool coversScreen(const Quad& quad) const;
    bool isOffFrame(const Quad& quad) const;
    // The first quad to reach the area, when it fills the area without
    // blending (the sea, a level's background): it then stands for the clear.
    bool filledFromTheStart(const PixelRect& area, size_t& command, uint32_t& quad) const;
    void boundClipShape(ClipLevel& level);
    // Drops everything recorded so far: an opaque full-screen picture hides it.
    void dropHidden();
    // Notes the pixels quad `index` surely overwrites, when it is big,
    // upright and drawn at full opacity (`texture` null for a colour).
    void noteOccluder(uint32_t index, const Quad& quad, const Texture2D* texture);
    // Marks the quads wholly inside what a later quad overwrites.
    void markHidden();
    // Decides the clip just shaped: a scissor, a few rectangles or the shape.
    void settleClipShape(ClipLevel& level);
    void pushContentTest();
    PixelRect enclosingScissor() const;

    // Batches of the same state: a quad may join one of them.
    static bool sameState(const Command& a, const Command& b);

    // --- still layers (gl_still_layers.cpp) ---
    struct StillPicture;
    // Draws the layer's recorded quads (this frame's lists while it runs)
    // into its picture's texture, `area` of the screen to its whole.
    void drawStillPicture(StillPicture& picture, const PixelRect& area);

    // --- reordering (gl_reordering.cpp) ---
    // Moves each quad into the latest earlier batch of its state that nothing
    // recorded since covers it from, within each stretch of draws between
    // clip changes.
    void mergeBatches();
    bool overlapsBatch(uint32_t batch, const PixelRect& rect) const;

    // --- drawing (gl_damage.cpp, gl_drawing.cpp) ---
    // Sets GL up to draw the current lists into `framebuffer` of that size,
    // and back to the resting state after.
    void beginDrawing(unsigned framebuffer, int width, int height);
    void endDrawing();
    // Every program's projection for a target of that size (set only when it changes).
    void setProjection(int width, int height);
    void submit();
    std::vector<PixelRect> damageAgainstPrevious() const;
    // Consecutive batches that draw alike (see drawAlike), or one clip command.
    struct Run {
        size_t begin, end;  // commands
        uint32_t quads;
    };
    static void runsOf(const std::vector<Command>& commands, std::vector<Run>& runs);
    // The damage of this frame against the last, run for run; false when
    // their runs differ (the frame is then drawn whole).
    bool damageByRuns(std::vector<PixelRect>& damage) const;
    void compareRuns(const Run& now, const Run& before, std::vector<PixelRect>& damage) const;
    // What drawing `area` costs, in pixels: each batch reaching into it is a
    // draw worth DRAW_COST pixels, and draws its part of the area.
    long drawingCost(const PixelRect& area) const;
    // `copied`: the quad already copied into the area (see copyQuad), left out.
    void drawCommands(const PixelRect& area, bool whole, uint32_t copied = NO_QUAD);
    void applyContent(const Command& command, const PixelRect& area);
    // Copies quad `quad` of a copied batch (see isCopyOfTexels), clipped to
    // `area`, into the framebuffer being drawn. A copy waits for the drawing
    // queued before it: copies come first in a frame, before any drawing.
    void copyQuad(const Command& batch, uint32_t quad, const PixelRect& area);
    PixelRect quadBounds(const PackedVertex* corners) const;
    // The bounds of the quads from vertex `first` on (empty for none).
    PixelRect quadsBounds(const std::vector<PackedVertex>& vertices, size_t first) const;

    int _width = 0, _height = 0;
    unsigned _framebuffer = 0, _colorBuffer = 0, _stencilBuffer = 0;
    unsigned _vertexArray = 0, _vertexBuffer = 0, _indexBuffer = 0, _whiteTexture = 0;
    Program _normal, _grey, _stencil, _copy;
    const Program* _currentProgram = nullptr;
    int _projectionWidth = 0, _projectionHeight = 0;
    unsigned _nearestSampler = 0;
    // The framebuffer being drawn, and the one copied quads read their texture through.
    unsigned _target = 0, _copySource = 0;

    // This frame as recorded, and the frame the framebuffer holds.
    std::vector<PackedVertex> _vertices, _previousVertices;
    std::vector<Command> _commands, _previousCommands;
    Color4B _previousClear{0, 0, 0, 0};
    bool _previousValid = false;
    bool _inFrame = false;

    // A clip shape's quads and the rectangles they make (empty: too ragged,
    // unless `empty` says the shape covers nothing).
    struct ShapeMemo {
        std::vector<PackedVertex> vertices;
        std::vector<PixelRect> shape;
        bool empty = false;
    };
    std::vector<ShapeMemo> _shapeMemos;
    std::vector<ClipLevel> _clips;
    // The frame set aside while a still layer records (depth 1 only), and
    // the layer's own lists once it ends.
    std::vector<PackedVertex> _layerOuterVertices, _layerVertices;
    std::vector<Command> _layerOuterCommands, _layerCommands;
    int _layerDepth = 0;
    bool _stencilOpen = false;  // the innermost clip is still taking its shape
    // The pictures this frame met before they were decoded (see offerFrameAgain).
    std::vector<RefPtr<Texture2D>> _undecoded;
    bool _mayRecordAgain = false, _frameSetAside = false;

    // The reordering's buffers (see mergeBatches), kept between frames: each
    // merged batch's state, bounds and list of quads (through `_nextQuad`).
    struct Merged {
        Command state;
        PixelRect bounds;
        uint32_t head = 0, tail = 0;
    };
    std::vector<Merged> _merged;
    std::vector<uint32_t> _nextQuad;
    // Each quad's pixel bounds, in the order of _vertices once merged.
    std::vector<PixelRect> _quadRects, _mergedRects;
    std::vector<PixelRect> _commandBounds;  // each command's quads' bounds (DRAW only)
    // The pixels big opaque quads of this frame overwrite, by quad, and the
    // quads they hide (see markHidden).
    struct Occluder {
        uint32_t quad;
        PixelRect rect;
    };
    std::vector<Occluder> _occluders;
    std::vector<PixelRect> _laterOccluders;
    std::vector<uint8_t> _hiddenQuads;
    std::vector<PackedVertex> _mergedVertices;
    std::vector<Command> _mergedCommands;

    // The run comparison's buffers (see damageByRuns), kept between frames.
    mutable std::vector<Run> _runsNow, _runsBefore;
    mutable std::vector<uint16_t> _runPairs;
    std::vector<uint32_t> _indices;                    // of the area being drawn
    std::vector<std::pair<uint32_t, uint32_t>> _ranges;  // each command's (first, count) of them
    std::vector<uint8_t> _rowBuffer;  // readPixels' row swap
    std::vector<uint32_t> _copiedQuads;  // by damaged area: the quad copied into it first
    // The damage of the frames drawn since the last blit to the screen.
    std::vector<PixelRect> _changedSinceBlit;
    void noteChangedSinceBlit(const std::vector<PixelRect>& damage);
    Color4B _clearColor{0, 0, 0, 255};
    unsigned _drawCalls = 0, _lastDrawCalls = 0;
    bool _lastFrameChanged = true;
    long _lastFramePixels = 0;
    unsigned _generation = 0;
};

}  // namespace engine
