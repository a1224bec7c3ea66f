/*
 * Looks up a picture by name, as a sprite frame or a whole image, and draws it stretched to a
 * given size. load sets _frame; while that is empty, drawing does nothing and the original size is
 * zero. Both draw methods build an upright quad with makeLocalQuad and only then move its corners
 * through the transform.
 */
#include "engine/ui/widget_picture.h"

#include <algorithm>

#include "engine/core/drawing_changes.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
QuadVertex lerp(const QuadVertex& a, const QuadVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.texCoord + (b.texCoord - a.texCoord) * t, a.color};
}

void transformQuad(Quad& q, const AffineTransform& t) {
    for (QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->position = t.apply(v->position);
}
}  // namespace

void WidgetPicture::load(const std::string& name, PictureSource source) {
    DrawingChanges::mark();
    _name = name;
    _source = source;
    // Dropped first, so an image that fails to load does not leave the previous picture showing.
    _frame.reset();
    if (name.empty()) return;
    if (source == PictureSource::Frame) {
        _frame = SpriteFrameCache::getInstance().findSpriteFrameOrReport(name);
    } else if (Texture2D* texture = TextureCache::getInstance().addImage(name)) {
        _frame = SpriteFrame::createWithTexture(texture);
    }
}

void WidgetPicture::clear() { load("", PictureSource::Frame); }

Size WidgetPicture::getOriginalSize() const { return _frame ? _frame->getOriginalSize() : Size::ZERO; }

bool WidgetPicture::makeLocalQuad(const Size& size, Color4B color, Quad& quad) const {
    if (!_frame || color.a == 0) return false;
    Size source = _frame->getOriginalSize();
    if (source.width <= 0 || source.height <= 0) return false;
    AffineTransform stretch;
    // A picture 100 wide drawn 150 wide gets a = 1.5; the check above keeps the divisors positive.
    stretch.a = size.width / source.width;
    stretch.d = size.height / source.height;
    quad = Sprite::makeQuad(*_frame, stretch, color, false, false);
    return true;
}

void WidgetPicture::draw(Renderer& renderer, const AffineTransform& transform, const Size& size, Color4B color,
                         ShaderState shader) const {
    Quad q;
    if (!makeLocalQuad(size, color, q)) return;
    transformQuad(q, transform);
    renderer.drawQuads(_frame->getTexture(), &q, 1, shader);
}

void WidgetPicture::drawSlice(Renderer& renderer, const AffineTransform& transform, const Size& size, Color4B color,
                              float fromX, float toX) const {
    Quad q;
    if (!makeLocalQuad(size, color, q)) return;
    // Before the transform the quad is an upright rectangle: cutting it is
    // moving its left and right edges, texture coordinates alongside.
    float left = q.bl.position.x, right = q.br.position.x;
    float cutLeft = std::max(left, fromX), cutRight = std::min(right, toX);
    // Nothing is drawn when the slice misses the quad, and the division below never meets a zero
    // width.
    if (right <= left || cutRight <= cutLeft) return;
    // Fractions of the quad's width: edges 0 and 200 with a slice from 50 to 150 give a = 0.25 and
    // b = 0.75, and the texture is cut at the same fractions.
    float a = (cutLeft - left) / (right - left), b = (cutRight - left) / (right - left);
    Quad cut{lerp(q.bl, q.br, a), lerp(q.bl, q.br, b), lerp(q.tl, q.tr, a), lerp(q.tl, q.tr, b)};
    transformQuad(cut, transform);
    renderer.drawQuads(_frame->getTexture(), &cut, 1);
}

}  // namespace engine
