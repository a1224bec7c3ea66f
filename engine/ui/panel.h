#pragma once
// A container widget: groups widgets, optionally over a colour or a picture
// and optionally clipping them to its rectangle. Layout roots are panels.
// Anchored at its lower-left corner.
#include <optional>
#include <string>

#include "engine/ui/widget.h"
#include "engine/ui/widget_picture.h"

namespace engine {

class Panel : public Widget {
public:
    static Panel* create();
    bool init() override;

    // Alpha 0 (the default) draws no colour.
    void setBackgroundColor(const Color4B& color) { setDrawn(_backgroundColor, color); }
    const Color4B& getBackgroundColor() const { return _backgroundColor; }
    // Stretched over the panel; an empty name removes it.
    void setBackgroundPicture(const std::string& name, PictureSource source = PictureSource::Frame);

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownFrameName() const override;

protected:
    Panel() = default;

private:
    Color4B _backgroundColor{0, 0, 0, 0};
    WidgetPicture _background;
};

}  // namespace engine
