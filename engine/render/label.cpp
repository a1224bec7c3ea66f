/*
 * Lays text out when a property changes and turns it into pixels only when it is drawn. The
 * setters that affect layout end in updateTexture, which sets the content size at once and clears
 * _textRendered. draw then calls renderText, which builds a white texture whose alpha is the glyph
 * coverage. The text colour and the node's tint and opacity go on the quad, so a change of colour
 * needs neither a new layout nor new pixels.
 */
#include "engine/render/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/files.h"
#include "engine/render/font.h"
#include "engine/render/image_io.h"
#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    auto* l = new Label();
    l->_fontName = font;
    return finishCreate(l, l->initWithFont(text, fontFileForSystemFont(font), fontSize, dimensions, h, v));
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    std::string file = fontFile;
    if (!FileUtils::getInstance().isFileExist(fontFile)) {
        reportMissingResource(fontFile);
        file = fontFileForSystemFont("");
    }
    auto* l = new Label();
    // The name asked for is kept even when the default font is opened in its place, so
    // getSystemFontName returns the request and _fontFile tells what is used.
    l->_fontName = fontFile;
    return finishCreate(l, l->initWithFont(text, file, fontSize, dimensions, h, v));
}

Label* Label::create() { return createWithSystemFont("", "", 12); }

Label::~Label() = default;

bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    _text = text;
    _fontFile = fontFile;
    _fontSize = fontSize;
    _dimensions = dimensions;
    _hAlignment = h;
    _vAlignment = v;
    // Must come before updateTexture, which returns at once while this is false.
    _ready = true;
    updateTexture();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateTexture();
}

void Label::setTextColor(const Color4B& color) { setDrawn(_textColor, color); }

void Label::setDimensions(float width, float height) {
    if (Size(width, height) == _dimensions) return;
    _dimensions = {width, height};
    updateTexture();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == _hAlignment && v == _vAlignment) return;
    _hAlignment = h;
    _vAlignment = v;
    updateTexture();
}

void Label::setSystemFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    updateTexture();
}

void Label::setSystemFontName(const std::string& font) {
    // Unlike the other setters this has no test for an equal value: each call lays the text out
    // again.
    _fontName = font;
    _fontFile = fontFileForSystemFont(font);
    updateTexture();
}

namespace {
// Text larger than a screen's height is a data error; the cap keeps such a
// size from making the font library render glyphs of any size.
constexpr float MAX_FONT_SIZE = 800;

// Pixels for a side of the label's box: none for an empty (or not finite)
// side, at most a texture's largest side.
int pictureSide(float points) {
    // Written as a negated test so that NaN, which fails every comparison, also gives 0. The cap
    // below is tested before the cast, as a float too large for int has no defined conversion. A
    // side of 100.2 gives 101, so the last partial pixel is kept.
    if (!(points > 0)) return 0;
    return points >= float(MAX_PICTURE_SIDE) ? MAX_PICTURE_SIDE : int(std::ceil(points));
}

// Copies the coverage of a rendered line into a white RGBA picture at (x, y),
// clipped to the picture.
void blitCoverage(SDL_Surface* line, std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
    // A fixed byte order lets the loop read alpha as the fourth byte, whatever format the line
    // came in.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) return;
    SDL_LockSurface(converted);
    for (int row = 0; row < converted->h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= height) continue;
        const uint8_t* src = static_cast<const uint8_t*>(converted->pixels) + size_t(row) * size_t(converted->pitch);
        for (int col = 0; col < converted->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= width) continue;
            uint8_t* dst = &rgba[(size_t(ty) * size_t(width) + size_t(tx)) * 4];
            // Only alpha is written; the colour bytes stay white from renderText. Where lines
            // overlap, the stronger coverage wins, so a line's transparent pixels don't erase the
            // one above.
            dst[3] = std::max(dst[3], src[size_t(col) * 4 + 3]);
        }
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
}
}  // namespace

void Label::updateTexture() {
    if (!_ready) return;
    // The negated test sends NaN to 1 along with sizes below 1. Otherwise 13.5 becomes 14 and 900
    // becomes 800.
    int pixelSize = !(_fontSize >= 1) ? 1 : _fontSize > MAX_FONT_SIZE ? int(MAX_FONT_SIZE) : int(std::lround(_fontSize));
    _layout = layoutText(_text, _fontFile, pixelSize, _dimensions.width);
    Size content = _layout.size;
    // A box side above zero replaces the measured one: a box of 200 by 0 around text 40 high gives
    // 200 by 40.
    if (_dimensions.width > 0) content.width = _dimensions.width;
    if (_dimensions.height > 0) content.height = _dimensions.height;
    if (_text.empty() && _dimensions == Size::ZERO) content = Size::ZERO;
    setContentSize(content);
    _textRendered = false;
    markChanged();
}

void Label::renderText() {
    // Set before anything can fail, so a font that doesn't open is not tried again on each draw,
    // only after the next updateTexture.
    _textRendered = true;
    const Size& content = getContentSize();
    // The picture covers the box up to the largest texture; a larger box (a
    // layout's mistake) shows its text cut there rather than failing.
    int width = pictureSide(content.width), height = pictureSide(content.height);
    TTF_Font* font = _layout.fontFile.empty() ? nullptr : openFont(_layout.fontFile, _layout.pixelSize);
    if (!font || width <= 0 || height <= 0 || _text.empty()) {
        // With no frame, draw returns early, so the old text doesn't stay on screen.
        _texture.reset();
        _frame.reset();
        return;
    }
    // Starts as transparent white: all bytes 255, then each alpha cleared.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    float textHeight = _layout.size.height;
    // Negative when the text is taller than its box: 60 in a box of 40 gives -20 for BOTTOM and
    // -10 for CENTER. blitCoverage skips the rows that fall outside.
    int top = _vAlignment == TextVAlignment::TOP      ? 0
              : _vAlignment == TextVAlignment::BOTTOM ? int(std::lround(content.height - textHeight))
                                                      : int(std::lround((content.height - textHeight) / 2));
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < _layout.lines.size(); ++i) {
        // An empty line has nothing to render but still takes its height, since the offset below
        // comes from i.
        if (_layout.lines[i].empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, _layout.lines[i].c_str(), white);
        if (!line) continue;
        // Room left beside the line: 200 wide with a line of 150 leaves 50, so x is 0, 50 or 25
        // for LEFT, RIGHT and CENTER.
        float slack = content.width - float(_layout.lineWidths[i]);
        int x = _hAlignment == TextHAlignment::LEFT    ? 0
                : _hAlignment == TextHAlignment::RIGHT ? int(std::lround(slack))
                                                       : int(std::lround(slack / 2));
        blitCoverage(line, rgba, width, height, x, top + int(i) * _layout.lineHeight);
        SDL_FreeSurface(line);
    }
    // At an unchanged size the texture is refilled in place, and the frame, which covers all of
    // it, still fits.
    if (_texture && _texture->getPixelsWide() == width && _texture->getPixelsHigh() == height) {
        _texture->setPixels(rgba.data(), width, height);
    } else {
        _texture = Texture2D::createWithPixels(rgba.data(), width, height);
        _frame = SpriteFrame::createWithTexture(_texture.get());
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    const Color3B& tint = getDisplayedColor();
    // Each product is divided by 255 and cut down: 200 under a tint of 128 gives 100.
    Color4B color{uint8_t(_textColor.r * tint.r / 255), uint8_t(_textColor.g * tint.g / 255),
                  uint8_t(_textColor.b * tint.b / 255), uint8_t(_textColor.a * getDisplayedOpacity() / 255)};
    // Tested before renderText, so a fully transparent label costs no rendering.
    if (color.a == 0) return;
    if (!_textRendered) renderText();
    if (!_frame) return;
    Quad q = Sprite::makeQuad(*_frame, transform, color, false, false);
    renderer.drawQuads(_texture.get(), &q, 1);
}

}  // namespace engine
