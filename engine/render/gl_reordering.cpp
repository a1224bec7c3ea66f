// Reordering.
//
// Quads whose pixels are disjoint may be drawn in either order: the pixels
// come out the same. So a quad may leave its place for an earlier batch of
// its state when no quad recorded in between reaches any pixel it reaches.
// A level node on the map, then its label in another texture, then the next
// node: every node joins the first node's batch and every label the first
// label's, two draws in place of two a node.
#include "engine/render/gl_renderer.h"

namespace engine {

namespace {
// A quad looks this many batches back for one of its state to join.
constexpr size_t MERGE_LOOKBACK = 32;
}  // namespace

bool GLRenderer::overlapsBatch(uint32_t batch, const PixelRect& rect) const {
    const Merged& m = _merged[batch];
    auto meets = [](const PixelRect& a, const PixelRect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    if (!meets(m.bounds, rect)) return false;
    for (uint32_t q = m.head; q != NO_QUAD; q = _nextQuad[q])
        if (meets(_quadRects[q], rect)) return true;
    return false;
}

void GLRenderer::mergeBatches() {
    const uint32_t quadCount = uint32_t(_vertices.size() / 4);
    _quadRects.resize(quadCount);
    _nextQuad.assign(quadCount, NO_QUAD);
    for (uint32_t q = 0; q < quadCount; ++q) _quadRects[q] = quadBounds(&_vertices[size_t(q) * 4]);
    markHidden();
    _mergedCommands.clear();
    _mergedVertices.clear();
    _mergedRects.clear();
    _commandBounds.clear();
    auto flush = [&] {
        for (Merged& m : _merged) {
            _commandBounds.push_back(m.bounds);
            m.state.firstQuad = uint32_t(_mergedVertices.size() / 4);
            m.state.quadCount = 0;
            for (uint32_t q = m.head; q != NO_QUAD; q = _nextQuad[q], ++m.state.quadCount) {
                _mergedVertices.insert(_mergedVertices.end(), &_vertices[size_t(q) * 4], &_vertices[size_t(q) * 4 + 4]);
                _mergedRects.push_back(_quadRects[q]);
            }
            _mergedCommands.push_back(m.state);
        }
        _merged.clear();
    };
    for (const Command& c : _commands) {
        if (c.op != Op::DRAW) {
            flush();
            _commandBounds.push_back({});
            _mergedCommands.push_back(c);
            continue;
        }
        for (uint32_t q = c.firstQuad; q < c.firstQuad + c.quadCount; ++q) {
            if (_hiddenQuads[q]) continue;
            const PixelRect& rect = _quadRects[q];
            size_t target = _merged.size();
            size_t stop = _merged.size() > MERGE_LOOKBACK ? _merged.size() - MERGE_LOOKBACK : 0;
            for (size_t b = _merged.size(); b-- > stop;) {
                if (sameState(_merged[b].state, c)) {
                    target = b;
                    break;
                }
                if (overlapsBatch(uint32_t(b), rect)) break;
            }
            if (target == _merged.size()) _merged.push_back({c, rect, q, q});
            Merged& m = _merged[target];
            if (m.tail != q) _nextQuad[m.tail] = q;
            m.tail = q;
            m.bounds = m.bounds.joinedWith(rect);
        }
    }
    flush();
    _commands.swap(_mergedCommands);
    _vertices.swap(_mergedVertices);
    _quadRects.swap(_mergedRects);
}

}  // namespace engine
