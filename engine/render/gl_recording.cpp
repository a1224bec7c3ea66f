// Recording a frame: each quad goes into the frame's one vertex list and
// into a batch of its GL state.
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl_quad_geometry.h"
#include "engine/render/texture.h"

namespace engine {

using namespace quad_geometry;

namespace {
// A copied quad costs a set-up of its own and a batch apart: smaller ones
// are drawn as usual.
constexpr float MIN_COPIED_PIXELS = 128 * 128;
uint8_t premultiplied(uint8_t channel, uint8_t alpha) { return uint8_t((channel * alpha + 127) / 255); }
}  // namespace

void GLRenderer::appendQuad(const Quad& quad, bool additive) {
    for (const QuadVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        const Color4B& c = v->color;
        // Premultiplied colour; an additive quad keeps its colour and gives
        // up its alpha, so (ONE, ONE_MINUS_SRC_ALPHA) adds it.
        _vertices.push_back({v->position.x, v->position.y, v->texCoord.x, v->texCoord.y,
                             premultiplied(c.r, c.a), premultiplied(c.g, c.a), premultiplied(c.b, c.a),
                             additive ? uint8_t(0) : c.a});
    }
}

void GLRenderer::record(unsigned texture, unsigned serial, const Quad& quad, ShaderState shader, bool opaque,
                        bool exact, bool additive, const Texture2D* copiedFrom) {
    float threshold = 1;
    if (_stencilOpen) {
        // The stencil pass draws everything with the stencil shader and no
        // colour: only the texture splits its batches.
        ClipLevel& level = _clips.back();
        level.uprightShapes = level.uprightShapes && isUprightRect(quad);
        threshold = level.threshold;
        shader = ShaderState::NORMAL;
        opaque = false;
        exact = false;
        copiedFrom = nullptr;
    }
    Command batch;
    batch.op = Op::DRAW;
    batch.texture = texture;
    batch.textureSerial = serial;
    batch.shader = shader;
    batch.opaque = opaque;
    batch.exact = exact;
    batch.stencil = _stencilOpen;
    if (copiedFrom) {
        batch.copied = true;
        batch.textureWidth = copiedFrom->getPixelsWide();
        batch.textureHeight = copiedFrom->getPixelsHigh();
    }
    batch.threshold = threshold;
    batch.firstQuad = uint32_t(_vertices.size() / 4);
    if (_commands.empty() || !sameState(_commands.back(), batch)) _commands.push_back(batch);
    appendQuad(quad, additive);
    ++_commands.back().quadCount;
}

bool GLRenderer::sameState(const Command& a, const Command& b) {
    return a.op == Op::DRAW && b.op == Op::DRAW && a.texture == b.texture && a.textureSerial == b.textureSerial &&
           a.shader == b.shader && a.opaque == b.opaque && a.exact == b.exact && a.stencil == b.stencil &&
           a.threshold == b.threshold && a.copied == b.copied;
}

void GLRenderer::drawQuads(Texture2D* texture, const Quad* quads, size_t count, ShaderState shader,
                           BlendMode blend) {
    if (_mayRecordAgain && texture && count && texture->needsDecoding()) {
        if (std::find(_undecoded.begin(), _undecoded.end(), texture) == _undecoded.end()) _undecoded.push_back(texture);
        return;
    }
    unsigned name = texture ? texture->getGLName() : 0;
    if (!name || count == 0) return;
    bool additive = blend == BlendMode::ADDITIVE;
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        // A quad wholly off the frame reaches no pixel, nor any of a clip's
        // shape: most of the map's quads lie above or below the screen.
        if (isOffFrame(q)) continue;
        // Blending an opaque picture at full opacity changes nothing but
        // costs a read of every pixel it covers (most of a full-screen
        // background's cost in software).
        bool opaque = !additive && texture->isOpaque() && q.bl.color.a == 255 && q.br.color.a == 255 &&
                      q.tl.color.a == 255 && q.tr.color.a == 255;
        if (opaque && !_stencilOpen && _clips.empty() && coversScreen(q)) dropHidden();
        uint32_t index = uint32_t(_vertices.size() / 4);
        bool copied = opaque && shader == ShaderState::NORMAL && isCopyOfTexels(q, *texture);
        record(name, texture->getUploadSerial(), q, shader, opaque, isPixelExact(q, *texture), additive,
               copied ? texture : nullptr);
        if (!additive && shader == ShaderState::NORMAL) noteOccluder(index, q, texture);
    }
}

void GLRenderer::drawSolidRect(const AffineTransform& transform, const Size& size, const Color4B& color) {
    if (color.a == 0 && !_stencilOpen) return;
    Quad q;
    q.bl = {transform.apply({0, 0}), {0.5f, 0.5f}, color};
    q.br = {transform.apply({size.width, 0}), {0.5f, 0.5f}, color};
    q.tl = {transform.apply({0, size.height}), {0.5f, 0.5f}, color};
    q.tr = {transform.apply({size.width, size.height}), {0.5f, 0.5f}, color};
    if (isOffFrame(q)) return;
    bool opaque = color.a == 255;
    if (opaque && !_stencilOpen && _clips.empty() && coversScreen(q)) dropHidden();
    uint32_t index = uint32_t(_vertices.size() / 4);
    // One white texel: every sampling is exact.
    record(_whiteTexture, 0, q, ShaderState::NORMAL, opaque, true, false);
    noteOccluder(index, q, nullptr);
}

void GLRenderer::dropHidden() {
    _commands.clear();
    _vertices.clear();
    _occluders.clear();
}

bool GLRenderer::isUprightRect(const Quad& q) {
    const Vec2 &bl = q.bl.position, &br = q.br.position, &tl = q.tl.position, &tr = q.tr.position;
    bool straight = near(bl.x, tl.x) && near(br.x, tr.x) && near(bl.y, br.y) && near(tl.y, tr.y);
    bool turned = near(bl.x, br.x) && near(tl.x, tr.x) && near(bl.y, tl.y) && near(br.y, tr.y);
    return straight || turned;
}

bool GLRenderer::isPixelExact(const Quad& q, const Texture2D& texture) {
    // Sampling nearest then gives the very texels bilinear filtering would
    // (every pixel centre falls on a texel centre) at a good part of the
    // cost in software; pieces at rest, tile lines turned by quarter turns
    // and most panels are drawn so.
    if (!isUprightRect(q)) return false;
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    auto texels = [&](const QuadVertex& v) { return Vec2(v.texCoord.x * tw, v.texCoord.y * th); };
    Vec2 t0 = texels(q.bl), tAcross = texels(q.br) - t0, tUp = texels(q.tl) - t0;
    Vec2 across = q.br.position - q.bl.position, up = q.tl.position - q.bl.position;
    // Both edges of the quad run along one texture axis each...
    bool axisAligned = (near(tAcross.x, 0) || near(tAcross.y, 0)) && (near(tUp.x, 0) || near(tUp.y, 0));
    // ...one texel to a pixel...
    auto length = [](Vec2 v) { return std::fabs(v.x) + std::fabs(v.y); };
    bool oneToOne = near(length(across), length(tAcross)) && near(length(up), length(tUp));
    // ...with corners on whole pixels and whole texels.
    return axisAligned && oneToOne && whole(q.bl.position.x) && whole(q.bl.position.y) && whole(t0.x) &&
           whole(t0.y) && whole(t0.x + tAcross.x + tUp.x) && whole(t0.y + tAcross.y + tUp.y);
}

bool GLRenderer::isCopyOfTexels(const Quad& q, const Texture2D& texture) {
    const Vec2 &bl = q.bl.position, &br = q.br.position, &tl = q.tl.position;
    const Vec2 &tbl = q.bl.texCoord, &tbr = q.br.texCoord, &ttl = q.tl.texCoord;
    // Not turned: across the quad only u changes, and up it only v.
    bool unturned = near(bl.y, br.y) && near(bl.x, tl.x) && tbl.y == tbr.y && tbl.x == ttl.x;
    if (!unturned || std::fabs((br.x - bl.x) * (tl.y - bl.y)) < MIN_COPIED_PIXELS || !isPixelExact(q, texture)) return false;
    for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
        if (v->color != Color4B{255, 255, 255, 255}) return false;
    return true;
}

bool GLRenderer::coversScreen(const Quad& q) const {
    if (!isUprightRect(q)) return false;
    Extent e = extentOf(q);
    return e.x0 <= 0 && e.y0 <= 0 && e.x1 >= float(_width) && e.y1 >= float(_height);
}

bool GLRenderer::isOffFrame(const Quad& q) const {
    Extent e = extentOf(q);
    return e.x1 <= 0 || e.y1 <= 0 || e.x0 >= float(_width) || e.y0 >= float(_height);
}

GLRenderer::PixelRect GLRenderer::quadsBounds(const std::vector<PackedVertex>& vertices, size_t first) const {
    PixelRect bounds{};
    for (size_t v = first; v + 4 <= vertices.size(); v += 4) {
        PixelRect b = quadBounds(&vertices[v]);
        bounds = bounds.empty() ? b : bounds.joinedWith(b);
    }
    return bounds;
}

GLRenderer::PixelRect GLRenderer::quadBounds(const PackedVertex* v) const {
    float x0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x}), x1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
    float y0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y}), y1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
    return {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
}

}  // namespace engine
