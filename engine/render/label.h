#pragma once
// Text labels in a TrueType font, laid out in a box with alignment and
// word wrap. The text is rendered once per change into a texture, so the
// content size is right as soon as the text is set.
#include <optional>
#include <string>

#include "engine/render/font.h"
#include "engine/core/node.h"
#include "engine/render/sprite_frame.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // `font` is a system font name the game uses ("arial", "Marker Felt");
    // names we do not ship map to the default font. A zero `dimensions` sizes
    // the label to its text; a zero height grows with the wrapped text.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // A font file found through the search path (missing: reported, default font).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* create();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _vAlignment); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(_hAlignment, v); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _fontName; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownText() const override { return _text; }

protected:
    Label() = default;
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize,
                      const Size& dimensions, TextHAlignment h, TextVAlignment v);
    // Lays the text out again; the content size follows at once, the glyphs
    // are rendered when the label is next drawn (runs that never draw never
    // render text).
    void updateTexture();
    void renderText();

    std::string _text;
    std::string _fontName;  // as the game named it
    std::string _fontFile;  // what we open
    float _fontSize = 12;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor{255, 255, 255, 255};
    TextLayout _layout;
    bool _textRendered = false;
    RefPtr<Texture2D> _texture;  // white text with its coverage as alpha
    RefPtr<SpriteFrame> _frame;  // all of _texture
    bool _ready = false;  // false while init sets properties one by one
};

}  // namespace engine
