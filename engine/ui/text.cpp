/*
 * Draws text through a Label that the widget owns but does not add as a child. The setters here
 * pass their value to the label and then call fitLabel, so the widget's size follows at once.
 * Drawing hands the widget's displayed opacity and colour to the label first.
 */
#include "engine/ui/text.h"

namespace engine {

Text* Text::create() {
    auto* t = new Text();
    return finishCreate(t, t->init());
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (t) {
        t->setFontName(fontName);
        t->setFontSize(fontSize);
        t->setString(text);
    }
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    _label = Label::createWithSystemFont("", "", DEFAULT_FONT_SIZE);
    // The other methods use _label without a check, so init fails when there is none.
    if (!_label) return false;
    fitLabel();
    return true;
}

// Goes past Widget::setContentSize, so a size set from outside lasts only until the next call.
void Text::fitLabel() {
    // The widget's own size follows the label's always: the label lays out.
    Node::setContentSize(_label->getContentSize());
}

void Text::setString(const std::string& text) {
    _label->setString(text);
    fitLabel();
}

void Text::setFontName(const std::string& font) {
    _label->setSystemFontName(font);
    fitLabel();
}

void Text::setFontSize(float size) {
    _label->setSystemFontSize(size);
    fitLabel();
}

void Text::setTextAreaSize(const Size& size) {
    _area = size;
    _label->setDimensions(size.width, size.height);
    fitLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    _label->setHorizontalAlignment(alignment);
    fitLabel();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _label->setVerticalAlignment(alignment);
    fitLabel();
}

void Text::draw(Renderer& renderer, const AffineTransform& transform) {
    _label->updateDisplayedOpacity(getDisplayedOpacity());
    _label->updateDisplayedColor(getDisplayedColor());
    _label->draw(renderer, transform);
}

}  // namespace engine
