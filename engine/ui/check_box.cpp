/*
 * Draws a background with an optional cross over it and turns the selected flag over when a touch
 * ends inside. The flag decides whether draw adds the cross and which name getShownFrameName
 * gives. On a touch end the base class's handling runs first, then the flip, then the event
 * callback.
 */
#include "engine/ui/check_box.h"

namespace engine {

CheckBox* CheckBox::create() {
    auto* c = new CheckBox();
    return finishCreate(c, c->init());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, PictureSource source) {
    CheckBox* c = create();
    if (c) {
        c->loadTextureBackground(background, source);
        c->loadTextureFrontCross(cross, source);
    }
    return c;
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextureBackground(const std::string& name, PictureSource source) {
    _background.load(name, source);
    fitContentSize(_background.getOriginalSize());
}

void CheckBox::loadTextureFrontCross(const std::string& name, PictureSource source) { _cross.load(name, source); }

void CheckBox::loadTextureBackgroundDisabled(const std::string& name, PictureSource source) {
    _backgroundDisabled.load(name, source);
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    // The callbacks run below may drop the last outside reference to the box; this one keeps it
    // alive until the method ends.
    RefPtr<CheckBox> keep(this);
    // Read before the base handler runs, so that what it or a touch callback changes cannot alter
    // the answer.
    bool inside = isTrackingTouch() && isHighlighted() && isEnabled();
    Widget::onTouchEnded(touch, event);
    if (!inside) return;
    _selected = !_selected;
    if (_eventCallback) {
        // The copy lets the callback call addEventListener on this box without destroying the
        // function that is running.
        EventCallback callback = _eventCallback;
        callback(this, _selected ? EventType::Selected : EventType::Unselected);
    }
}

void CheckBox::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (isEnabled()) {
        _background.draw(renderer, transform, _contentSize, color);
    } else if (!_backgroundDisabled.isEmpty()) {
        _backgroundDisabled.draw(renderer, transform, _contentSize, color);
    } else {
        _background.draw(renderer, transform, _contentSize, color, ShaderState::GREY);
    }
    if (_selected) _cross.draw(renderer, transform, _contentSize, color);
}

std::optional<std::string> CheckBox::getShownFrameName() const {
    const WidgetPicture& shown = _selected && !_cross.isEmpty() ? _cross : _background;
    if (shown.isEmpty()) return std::nullopt;
    return shown.getName();
}

}  // namespace engine
