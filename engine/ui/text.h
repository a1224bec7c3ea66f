#pragma once
// A text label as a widget (engine/label.h): a system font name, a size, a
// colour, and an optional box with alignment in which the text wraps. Its
// size is the label's: the text's own, or the box.
#include <optional>
#include <string>

#include "engine/render/label.h"
#include "engine/ui/widget.h"

namespace engine {

class Text : public Widget {
public:
    static constexpr float DEFAULT_FONT_SIZE = 20;

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _label->getString(); }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return _label->getSystemFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return _label->getSystemFontSize(); }
    void setTextColor(const Color4B& color) { _label->setTextColor(color); }
    const Color4B& getTextColor() const { return _label->getTextColor(); }
    // A zero box sizes the label to its text.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _area; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownText() const override { return _label->getString(); }

protected:
    Text() = default;

private:
    void fitLabel();
    RefPtr<Label> _label;  // drawn in the widget's place, not a child
    Size _area;
};

}  // namespace engine
