// What opaque quads hide.
//
// A big upright quad drawn at full opacity overwrites the pixels of its
// opaque middle (all of it for an opaque picture or colour): quads drawn
// before it and wholly inside that are dropped. They draw nothing that
// shows, and what changes in them changes nothing on screen: the map's
// level nodes and their halo under a popup's panel.
#include "engine/render/gl_renderer.h"

#include <cmath>

#include "engine/render/gl_quad_geometry.h"
#include "engine/render/texture.h"

namespace engine {

using namespace quad_geometry;

namespace {
// Only quads of at least this many pixels are looked at for what they hide
// (a popup's panel, a full-width plate); smaller ones would cost more
// looking than they save.
constexpr float MIN_OCCLUDER_PIXELS = 128 * 128;
}  // namespace

void GLRenderer::noteOccluder(uint32_t index, const Quad& q, const Texture2D* texture) {
    if (_layerDepth || _stencilOpen || !_clips.empty() || !isUprightRect(q)) return;
    for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        if (v->color.a != 255) return;
    Extent core = extentOf(q);
    if ((core.x1 - core.x0) * (core.y1 - core.y0) < MIN_OCCLUDER_PIXELS) return;
    if (texture && !texture->isOpaque()) {
        float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        auto texels = [&](const QuadVertex& v) { return Vec2(v.texCoord.x * tw, v.texCoord.y * th); };
        Vec2 t0 = texels(q.bl), across = texels(q.br) - t0, up = texels(q.tl) - t0;
        Vec2 t3 = texels(q.tr) - t0;
        if (!near(t3.x, across.x + up.x) || !near(t3.y, across.y + up.y)) return;
        // The texture's axes along the quad's sides, either way round.
        bool straight = near(across.y, 0) && near(up.x, 0) && !near(across.x, 0) && !near(up.y, 0);
        bool turned = near(across.x, 0) && near(up.y, 0) && !near(across.y, 0) && !near(up.x, 0);
        if (!straight && !turned) return;
        Texture2D::TexelRect within{int(std::floor(std::min(t0.x, t0.x + across.x + up.x))),
                                    int(std::floor(std::min(t0.y, t0.y + across.y + up.y))),
                                    int(std::ceil(std::max(t0.x, t0.x + across.x + up.x))),
                                    int(std::ceil(std::max(t0.y, t0.y + across.y + up.y)))};
        Texture2D::TexelRect c = texture->opaqueCore(within);
        // A texel in from each side: filtering reaches half a texel out.
        c = {c.x0 + 1, c.y0 + 1, c.x1 - 1, c.y1 - 1};
        if (c.empty()) return;
        auto onScreen = [&](float u, float v) {
            float a = straight ? (u - t0.x) / across.x : (v - t0.y) / across.y;
            float b = straight ? (v - t0.y) / up.y : (u - t0.x) / up.x;
            return q.bl.position + (q.br.position - q.bl.position) * a + (q.tl.position - q.bl.position) * b;
        };
        Vec2 p0 = onScreen(float(c.x0), float(c.y0)), p1 = onScreen(float(c.x1), float(c.y1));
        core = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    }
    // The pixels whose centres it covers with room to spare.
    PixelRect rect = PixelRect{int(std::ceil(core.x0)), int(std::ceil(core.y0)), int(std::floor(core.x1)),
                               int(std::floor(core.y1))}
                         .clippedTo({0, 0, _width, _height});
    if (!rect.empty()) _occluders.push_back({index, rect});
}

void GLRenderer::markHidden() {
    _hiddenQuads.assign(_quadRects.size(), 0);
    if (_occluders.empty()) return;
    // From the last quad back: the occluders recorded after a quad are the
    // ones that may hide it.
    std::vector<PixelRect>& later = _laterOccluders;
    later.clear();
    size_t waiting = _occluders.size();
    for (size_t i = _commands.size(); i-- > 0;) {
        const Command& c = _commands[i];
        if (c.op != Op::DRAW) continue;
        for (uint32_t q = c.firstQuad + c.quadCount; q-- > c.firstQuad;) {
            while (waiting > 0 && _occluders[waiting - 1].quad > q) later.push_back(_occluders[--waiting].rect);
            if (c.stencil) continue;  // a clip's shape writes no colour, and shapes what follows
            const PixelRect& b = _quadRects[q];
            for (const PixelRect& o : later)
                if (b.clippedTo(o) == b) {
                    _hiddenQuads[q] = 1;
                    break;
                }
        }
    }
}

}  // namespace engine
