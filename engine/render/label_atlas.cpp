/*
 * Draws a string from a texture cut into equal cells, one quad for each byte of text. The size
 * comes from the cell size and the text length alone, so it is set without looking at the texture.
 * draw works out the cells anew each time and hands the quads over in one call.
 */
#include "engine/render/label_atlas.h"

#include "engine/core/renderer.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    auto* l = new LabelAtlas();
    return finishCreate(l, l->initWithString(text, charMapFile, itemWidth, itemHeight, startChar));
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    // draw divides by both sizes, so zero must not get past here.
    if (itemWidth <= 0 || itemHeight <= 0) return false;
    setAnchorPoint({0, 0});
    _texture = TextureCache::getInstance().addImage(charMapFile);
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startChar;
    _text = text;
    updateContentSize();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    markChanged();
    updateContentSize();
}

void LabelAtlas::updateContentSize() {
    // Counts bytes, not characters: a UTF-8 character of two bytes takes two places, as it does in
    // draw.
    setContentSize({float(_itemWidth) * float(_text.size()), float(_itemHeight)});
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!_texture || _text.empty() || getDisplayedOpacity() == 0) return;
    // Only whole cells count: a texture 100 wide with cells of 32 has 3 columns.
    int columns = _texture->getPixelsWide() / _itemWidth;
    int rows = _texture->getPixelsHigh() / _itemHeight;
    if (columns <= 0 || rows <= 0) return;
    float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    float w = float(_itemWidth), h = float(_itemHeight);
    _quads.clear();
    for (size_t i = 0; i < _text.size(); ++i) {
        // A character outside the map is left blank, keeping its place.
        int index = int(static_cast<unsigned char>(_text[i])) - _startChar;
        // With _startChar 48, the character '7' (55) has index 7; in a map of 5 columns that is
        // column 2 of row 1, both counted from 0.
        if (index < 0 || index >= columns * rows) continue;
        float u = float(index % columns * _itemWidth) / tw, v = float(index / columns * _itemHeight) / th;
        float du = w / tw, dv = h / th;
        float x = w * float(i);
        Quad q;
        // Texture rows run downwards while y runs up, so the bottom corners take the larger v.
        q.bl = {transform.apply({x, 0}), {u, v + dv}, color};
        q.br = {transform.apply({x + w, 0}), {u + du, v + dv}, color};
        q.tl = {transform.apply({x, h}), {u, v}, color};
        q.tr = {transform.apply({x + w, h}), {u + du, v}, color};
        _quads.push_back(q);
    }
    renderer.drawQuads(_texture.get(), _quads.data(), _quads.size());
}

}  // namespace engine
