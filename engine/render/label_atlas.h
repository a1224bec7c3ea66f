#pragma once
// Character-map labels: text drawn from a picture of glyphs of one width and
// height, laid out in rows, the first glyph being `startChar` (digit counters,
// scores).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/render/texture.h"

namespace engine {

class LabelAtlas : public Node {
public:
    // `itemWidth` x `itemHeight` in picture pixels (= points). A missing
    // picture is reported and the label draws nothing (its text still counts).
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, char startChar) {
        return create(text, charMapFile, itemWidth, itemHeight, int(static_cast<unsigned char>(startChar)));
    }
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startChar);

    // The content size becomes (glyphs x itemWidth, itemHeight).
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownText() const override { return _text; }

protected:
    LabelAtlas() = default;
    void updateContentSize();
    RefPtr<Texture2D> _texture;
    std::string _text;
    int _itemWidth = 0, _itemHeight = 0, _startChar = 0;
    std::vector<Quad> _quads;  // kept between frames: drawing allocates only when the text grows
};

}  // namespace engine
