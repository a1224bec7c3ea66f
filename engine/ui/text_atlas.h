#pragma once
// A number-atlas label as a widget: text drawn from a character-map picture
// (engine/label_atlas.h). It takes the size of its text.
#include <optional>
#include <string>

#include "engine/render/label_atlas.h"
#include "engine/ui/widget.h"

namespace engine {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar);

    // `startChar` is the first glyph's character ("0", "."); empty means "0".
    // Glyph sizes that are not positive leave the label drawing nothing.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    const std::string& getCharMapFile() const { return _charMapFile; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownText() const override { return _text; }

protected:
    TextAtlas() = default;

private:
    std::string _text, _charMapFile;
    RefPtr<LabelAtlas> _label;  // drawn in the widget's place, not a child
};

}  // namespace engine
