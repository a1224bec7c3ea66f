/*
 * Shows text with a LabelAtlas built from a character-map picture. setProperty replaces the label
 * whole, while setString keeps it and changes only its text. Without a label nothing is drawn, yet
 * the text is still stored.
 */
#include "engine/ui/text_atlas.h"

namespace engine {

TextAtlas* TextAtlas::create() {
    auto* t = new TextAtlas();
    return finishCreate(t, t->init());
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar) {
    TextAtlas* t = create();
    if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return t;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startChar) {
    _text = text;
    _charMapFile = charMapFile;
    markChanged();
    // Only the first character counts: ".9" starts the map at '.'.
    char first = startChar.empty() ? '0' : startChar[0];
    _label = itemWidth > 0 && itemHeight > 0 ? LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, first)
                                             : nullptr;
    // fitContentSize leaves a size set from outside alone; otherwise a widget without a label
    // shrinks to zero.
    fitContentSize(_label ? _label->getContentSize() : Size::ZERO);
}

void TextAtlas::setString(const std::string& text) {
    _text = text;
    if (!_label) return;
    _label->setString(text);
    fitContentSize(_label->getContentSize());
}

void TextAtlas::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!_label) return;
    _label->updateDisplayedOpacity(getDisplayedOpacity());
    _label->updateDisplayedColor(getDisplayedColor());
    _label->draw(renderer, transform);
}

}  // namespace engine
