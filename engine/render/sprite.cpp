/*
 * Turns a file name, a texture or a sheet frame into the one frame a sprite holds, and that frame
 * into a coloured, textured quad. The setters store their picture through the pointer form of
 * setSpriteFrame, or store none through setMissingPicture. A whole texture, or a part of one, is
 * first wrapped in a frame without a name, so drawing has a single case to handle. The name to
 * report is kept beside the frame and set after it, because storing a frame overwrites it.
 */
#include "engine/render/sprite.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finishCreate(s, s->init());
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    return finishCreate(s, s->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* s = create(file);
    // A file that could not be loaded skips the rectangle, and the sprite is still returned,
    // holding the file's name.
    if (s && s->hasPicture()) s->setTextureRect(rect);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    bool ok = s->init();
    if (ok) s->setTexture(texture);
    return finishCreate(s, ok);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* s = createWithTexture(texture);
    if (s && s->hasPicture()) s->setTextureRect(rect);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return finishCreate(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    bool ok = s->init();
    // An unknown name does not fail the creation: `ok` tells only of init, and the sprite comes
    // back without a picture.
    if (ok) s->setSpriteFrame(name);
    return finishCreate(s, ok);
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame != _frame.get()) markChanged();
    _frame = frame;
    // A null frame clears the name but leaves the content size of the last frame in place.
    _shownName = frame ? frame->getName() : "";
    if (frame) setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().findSpriteFrameOrReport(frameName)) {
        setSpriteFrame(frame);
        // The name asked for wins over the frame's own: a frame registered under two names carries
        // only the later one.
        _shownName = frameName;
    } else {
        setMissingPicture(frameName);
    }
}

void Sprite::setTexture(Texture2D* texture) {
    // The wrapping frame is new at each call, so setting the same texture again still counts as a
    // change.
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
    if (texture) _shownName = texture->getPath();
}

void Sprite::setTexture(const std::string& file) {
    if (Texture2D* texture = TextureCache::getInstance().addImage(file)) setTexture(texture);
    else setMissingPicture(file);
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!_frame) return;
    // Storing the new frame clears _shownName, since that frame has no name, so the old one is
    // carried across.
    std::string name = _shownName;
    // The rectangle is measured from the texture's corner, not from the present frame's, and the
    // rotation, offset and original size of that frame are dropped.
    setSpriteFrame(SpriteFrame::create(_frame->getTexture(), rect, false, {}, rect.size));
    _shownName = std::move(name);
}

void Sprite::setMissingPicture(const std::string& name) {
    if (_frame) markChanged();
    _frame.reset();
    _shownName = name;
}

std::optional<std::string> Sprite::getShownFrameName() const {
    if (_shownName.empty()) return std::nullopt;
    return _shownName;
}

Quad Sprite::makeQuad(const SpriteFrame& frame, const AffineTransform& transform, Color4B color, bool flippedX,
                      bool flippedY) {
    const Rect& r = frame.getRect();
    const Size& source = frame.getOriginalSize();
    const Texture2D* texture = frame.getTexture();
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    float w = r.size.width, h = r.size.height;
    // The trimmed picture sits at the source's centre moved by the offset;
    // a mirror also mirrors where the trimmed part sits.
    float left = (source.width - w) / 2 + frame.getOffset().x;
    float bottom = (source.height - h) / 2 + frame.getOffset().y;
    // A 40 x 20 picture trimmed from 100 x 80 with offset (10, 5) has left 30 + 10 = 40 and bottom
    // 30 + 5 = 35. Mirrored, left becomes 100 - 40 - 40 = 20 and bottom 80 - 35 - 20 = 25.
    if (flippedX) left = source.width - left - w;
    if (flippedY) bottom = source.height - bottom - h;

    Quad q;
    q.bl.position = transform.apply({left, bottom});
    q.br.position = transform.apply({left + w, bottom});
    q.tl.position = transform.apply({left, bottom + h});
    q.tr.position = transform.apply({left + w, bottom + h});
    float x = r.origin.x, y = r.origin.y;
    // Positions count y upwards and texture rows count downwards, so the top corners take the
    // smaller v when the frame is not rotated. A rotated 40 x 20 frame at (8, 16) covers x 8 to 28
    // and y 16 to 56: its top left is texel (28, 16), its top right (28, 56).
    if (frame.isRotated()) {
        // Stored turned clockwise: the picture's top edge runs down the right
        // side of the h x w region.
        q.tl.texCoord = {(x + h) / tw, y / th};
        q.tr.texCoord = {(x + h) / tw, (y + w) / th};
        q.br.texCoord = {x / tw, (y + w) / th};
        q.bl.texCoord = {x / tw, y / th};
    } else {
        q.tl.texCoord = {x / tw, y / th};
        q.tr.texCoord = {(x + w) / tw, y / th};
        q.br.texCoord = {(x + w) / tw, (y + h) / th};
        q.bl.texCoord = {x / tw, (y + h) / th};
    }
    // Only the texture coordinates change corners here. With the rotation already resolved, the
    // same swaps serve both layouts, and both flips together give a half turn.
    if (flippedX) {
        std::swap(q.bl.texCoord, q.br.texCoord);
        std::swap(q.tl.texCoord, q.tr.texCoord);
    }
    if (flippedY) {
        std::swap(q.bl.texCoord, q.tl.texCoord);
        std::swap(q.br.texCoord, q.tr.texCoord);
    }
    q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!_frame || getDisplayedOpacity() == 0) return;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    Quad q = makeQuad(*_frame, transform, color, _flippedX, _flippedY);
    renderer.drawQuads(_frame->getTexture(), &q, 1, _shader, _blend);
}

}  // namespace engine
