// Clipping.
//
// Each open clip is either a scissor rectangle or a stencil bit of its own.
// A stencil clip's shape pass clears its bit and sets it wherever the shape
// draws; its content passes where every open stencil clip's bit matches
// what that clip wants (set, or clear when inverted) and inside every open
// scissor, so nested clips intersect.
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int STENCIL_BITS = 8;  // one bit per nested stencil clip
// A clip shape that is a union of upright rectangles is redrawn as at most
// this many disjoint rectangles; a more ragged one keeps its own quads.
constexpr size_t MAX_SHAPE_RECTS = 256;
// Clip shapes remembered with their rectangles, the newest kept.
constexpr size_t MAX_SHAPE_MEMOS = 4;

// The pixels whose centres an upright rectangle covers, as GL fills them.
struct Span {
    int lo, hi;
};
Span coveredPixels(float a, float b) {
    float lo = std::min(a, b), hi = std::max(a, b);
    return {int(std::ceil(lo - 0.5f)), int(std::ceil(hi - 0.5f))};
}

// The union of integer rectangles as disjoint rectangles (bands of rows,
// merged upward where a band repeats the one below); empty when it takes
// more than `limit`.
template <typename Rect>
std::vector<Rect> unionOf(const std::vector<Rect>& rects, size_t limit) {
    std::vector<int> xs, ys;
    for (const Rect& r : rects) {
        if (r.empty()) continue;
        xs.insert(xs.end(), {r.x0, r.x1});
        ys.insert(ys.end(), {r.y0, r.y1});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    if (xs.size() < 2 || ys.size() < 2) return {};
    size_t columns = xs.size() - 1, rows = ys.size() - 1;
    std::vector<uint8_t> covered(columns * rows, 0);
    auto index = [](const std::vector<int>& axis, int v) {
        return size_t(std::lower_bound(axis.begin(), axis.end(), v) - axis.begin());
    };
    for (const Rect& r : rects) {
        if (r.empty()) continue;
        size_t cx0 = index(xs, r.x0), cx1 = index(xs, r.x1), cy0 = index(ys, r.y0), cy1 = index(ys, r.y1);
        for (size_t cy = cy0; cy < cy1; ++cy)
            for (size_t cx = cx0; cx < cx1; ++cx) covered[cy * columns + cx] = 1;
    }
    std::vector<Rect> out, open;  // `open`: the runs of the band below, still growing upward
    for (size_t cy = 0; cy < rows; ++cy) {
        std::vector<Rect> band;
        for (size_t cx = 0; cx < columns;) {
            if (!covered[cy * columns + cx]) {
                ++cx;
                continue;
            }
            size_t start = cx;
            while (cx < columns && covered[cy * columns + cx]) ++cx;
            band.push_back({xs[start], ys[cy], xs[cx], ys[cy + 1]});
        }
        std::vector<Rect> grown;
        for (Rect& run : band) {
            auto below = std::find_if(open.begin(), open.end(), [&](const Rect& o) {
                return o.x0 == run.x0 && o.x1 == run.x1 && o.y1 == run.y0;
            });
            if (below != open.end()) {
                run.y0 = below->y0;
                below->x1 = below->x0;  // taken
            }
            grown.push_back(run);
        }
        for (const Rect& o : open)
            if (!o.empty()) out.push_back(o);
        open.swap(grown);
        if (out.size() + open.size() > limit) return {};
    }
    for (const Rect& o : open) out.push_back(o);
    return out;
}

}  // namespace

GLRenderer::PixelRect GLRenderer::enclosingScissor() const {
    PixelRect r{0, 0, _width, _height};
    for (const ClipLevel& level : _clips)
        if (level.scissor || level.bounded)
            r = r.clippedTo(level.rect);
    return r;
}

void GLRenderer::beginClipStencil(float alphaThreshold) {
    if (_stencilOpen) _clips.back().uprightShapes = false;  // a clip inside a shape: keep it as drawn
    ClipLevel level;
    level.commandStart = _commands.size();
    level.vertexStart = _vertices.size();
    level.threshold = alphaThreshold;
    int stencils = 0;
    for (const ClipLevel& open : _clips) stencils += !open.scissor;
    // Out of stencil bits the shape draws nowhere and the content is clipped
    // by the outer clips only.
    level.bit = stencils < STENCIL_BITS ? 1u << stencils : 0u;
    Command begin;
    begin.op = Op::STENCIL_BEGIN;
    begin.bit = level.bit;
    _commands.push_back(begin);
    _clips.push_back(level);
    _stencilOpen = true;
}

void GLRenderer::settleClipShape(ClipLevel& level) {
    // Only whole quads (no texel of the shape cuts) of upright rectangles
    // can be told apart as rectangles.
    if (level.inverted || !level.uprightShapes || level.threshold < 1) return;
    // A shape seen before (the board's, every frame) is not worked out again.
    const PackedVertex* shapeBegin = _vertices.data() + level.vertexStart;
    const PackedVertex* shapeEnd = _vertices.data() + _vertices.size();
    ShapeMemo* memo = nullptr;
    for (ShapeMemo& m : _shapeMemos)
        if (m.vertices.size() == size_t(shapeEnd - shapeBegin) && std::equal(shapeBegin, shapeEnd, m.vertices.begin()))
            memo = &m;
    if (!memo) {
        if (_shapeMemos.size() >= MAX_SHAPE_MEMOS) _shapeMemos.erase(_shapeMemos.begin());
        _shapeMemos.push_back({std::vector<PackedVertex>(shapeBegin, shapeEnd), {}, true});
        memo = &_shapeMemos.back();
        std::vector<PixelRect> pieces;
        for (const PackedVertex* q = shapeBegin; q + 4 <= shapeEnd; q += 4) {
            Span xs = coveredPixels(std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::max({q[0].x, q[1].x, q[2].x, q[3].x}));
            Span ys = coveredPixels(std::min({q[0].y, q[1].y, q[2].y, q[3].y}), std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
            pieces.push_back({xs.lo, ys.lo, xs.hi, ys.hi});
        }
        memo->shape = unionOf(pieces, MAX_SHAPE_RECTS);
        memo->empty = std::all_of(pieces.begin(), pieces.end(), [](const PixelRect& r) { return r.empty(); });
    }
    const std::vector<PixelRect>& shape = memo->shape;
    bool emptyShape = memo->empty;
    if (shape.empty() && !emptyShape) return;  // too ragged: its own quads draw it
    if (shape.size() <= 1) {
        // One rectangle (or none): a scissor, and no stencil pass at all.
        PixelRect outer = enclosingScissor();
        PixelRect r = shape.empty() ? PixelRect{} : shape.front();
        level.scissor = true;
        level.rect = r.clippedTo(outer);
        level.bit = 0;
        _commands.resize(level.commandStart);
        _vertices.resize(level.vertexStart);
        return;
    }
    // A few solid rectangles in the stencil in place of the shape's quads.
    _commands.resize(level.commandStart + 1);
    _vertices.resize(level.vertexStart);
    for (const PixelRect& r : shape) {
        Quad q;
        Color4B white{255, 255, 255, 255};
        q.bl = {{float(r.x0), float(r.y0)}, {0.5f, 0.5f}, white};
        q.br = {{float(r.x1), float(r.y0)}, {0.5f, 0.5f}, white};
        q.tl = {{float(r.x0), float(r.y1)}, {0.5f, 0.5f}, white};
        q.tr = {{float(r.x1), float(r.y1)}, {0.5f, 0.5f}, white};
        record(_whiteTexture, 0, q, ShaderState::NORMAL, false, false, false);
    }
}

void GLRenderer::pushContentTest() {
    Command test;
    test.op = Op::CONTENT;
    for (const ClipLevel& level : _clips) {
        test.scissored = test.scissored || level.scissor || level.bounded;
        if (level.scissor) continue;
        test.mask |= level.bit;
        if (!level.inverted) test.ref |= level.bit;
    }
    if (test.scissored) test.scissor = enclosingScissor();
    _commands.push_back(test);
}

void GLRenderer::beginClipContent(bool inverted) {
    if (_clips.empty()) return;
    ClipLevel& level = _clips.back();
    level.inverted = inverted;
    _stencilOpen = false;
    settleClipShape(level);
    boundClipShape(level);
    pushContentTest();
}

void GLRenderer::boundClipShape(ClipLevel& level) {
    // Content shown through a shape shows nowhere outside the shape's
    // quads: the bit is cleared, and the content drawn, only within their
    // bounds (an effect's shine clipped to its ribbon clears the ribbon,
    // not every damaged rectangle of the frame).
    if (level.scissor || level.inverted || !level.bit) return;
    level.bounded = true;
    level.rect = quadsBounds(_vertices, level.vertexStart);
    Command& begin = _commands[level.commandStart];
    begin.scissored = true;
    begin.scissor = enclosingScissor();
}

void GLRenderer::endClip() {
    if (_clips.empty()) return;
    _clips.pop_back();
    _stencilOpen = false;
    pushContentTest();
}

}  // namespace engine
