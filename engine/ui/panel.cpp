/*
 * Paints a container's backdrop: the colour first, then the picture over it, both faded by the
 * opacity the widget is displayed with.
 */
#include "engine/ui/panel.h"

namespace engine {

Panel* Panel::create() {
    auto* p = new Panel();
    return finishCreate(p, p->init());
}

bool Panel::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0, 0});
    return true;
}

void Panel::setBackgroundPicture(const std::string& name, PictureSource source) { _background.load(name, source); }

void Panel::draw(Renderer& renderer, const AffineTransform& transform) {
    uint8_t opacity = getDisplayedOpacity();
    if (_backgroundColor.a > 0) {
        Color4B c = _backgroundColor;
        // The product is worked out as an int, so it does not overflow a byte: alpha 200 at
        // opacity 128 gives 100.
        c.a = uint8_t(c.a * opacity / 255);
        renderer.drawSolidRect(transform, _contentSize, c);
    }
    _background.draw(renderer, transform, _contentSize, Color4B(getDisplayedColor(), opacity));
}

std::optional<std::string> Panel::getShownFrameName() const {
    if (_background.isEmpty()) return std::nullopt;
    return _background.getName();
}

}  // namespace engine
