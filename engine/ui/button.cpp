/*
 * Picks which of three pictures a push button shows and runs the short zoom of that picture on a
 * press. The look is worked out anew from the widget's enabled, bright and highlighted state
 * whenever it is asked for, so no stored look can fall out of step. onLookChanged turns the look
 * into a zoom target and schedules stepZoom, which moves the zoom towards it and unschedules
 * itself on arrival; draw applies whatever zoom it finds.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const std::string ZOOM_KEY = "button.zoom";
}  // namespace

Button* Button::create() {
    auto* b = new Button();
    return finishCreate(b, b->init());
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       PictureSource source) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, source);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          PictureSource source) {
    loadTextureNormal(normal, source);
    loadTexturePressed(pressed, source);
    loadTextureDisabled(disabled, source);
}

void Button::loadTextureNormal(const std::string& name, PictureSource source) {
    _normal.load(name, source);
    // Only the normal picture offers a size; the other two are drawn over the same content
    // rectangle.
    fitContentSize(_normal.getOriginalSize());
}

void Button::loadTexturePressed(const std::string& name, PictureSource source) { _pressed.load(name, source); }
void Button::loadTextureDisabled(const std::string& name, PictureSource source) { _disabled.load(name, source); }

void Button::setPressedActionEnabled(bool enabled) {
    _pressedActionEnabled = enabled;
    onLookChanged();
}

Button::Look Button::getLook() const {
    // Disabled is tested first, so a highlighted button that gets disabled stops looking pressed.
    if (!isEnabled() || !isBright()) return Look::Disabled;
    return isHighlighted() ? Look::Pressed : Look::Normal;
}

const WidgetPicture& Button::getShownPicture() const {
    switch (getLook()) {
        case Look::Disabled: return _disabled.isEmpty() ? _normal : _disabled;
        case Look::Pressed: return _pressed.isEmpty() ? _normal : _pressed;
        case Look::Normal: break;
    }
    return _normal;
}

void Button::onLookChanged() {
    float target = _pressedActionEnabled && getLook() == Look::Pressed ? 1 + _zoomScale : 1;
    if (target == _zoomTarget) return;
    _zoomTarget = target;
    // A release before the first step sets the target back to the present zoom; the step already
    // scheduled then finds no distance left and stops itself.
    if (_zoom != _zoomTarget) schedule([this](float dt) { stepZoom(dt); }, 0, ZOOM_KEY);
}

void Button::stepZoom(float dt) {
    // With the default scale the speed is 0.1 / 0.05 = 2 per second. The floor keeps the step
    // above zero, so a zoom scale set to 0 in mid-zoom still lets the picture return.
    float speed = std::max(std::fabs(_zoomScale), 1e-3f) / ZOOM_DURATION;
    float step = speed * dt;
    // A hair of slack: the last frame's step lands on the target, not next to it.
    markChanged();
    if (std::fabs(_zoomTarget - _zoom) <= step * (1 + 1e-3f)) {
        _zoom = _zoomTarget;
        unschedule(ZOOM_KEY);
    } else {
        _zoom += _zoomTarget > _zoom ? step : -step;
    }
}

void Button::draw(Renderer& renderer, const AffineTransform& transform) {
    const WidgetPicture& picture = getShownPicture();
    bool grey = getLook() == Look::Disabled && _disabled.isEmpty();
    AffineTransform t = transform;
    if (_zoom != 1) {
        // Scale about the centre of the content rectangle.
        float cx = _contentSize.width / 2, cy = _contentSize.height / 2;
        // For a width of 100 and a zoom of 1.1 the shift is 50 * -0.1 = -5, so the picture spans
        // -5 to 105.
        AffineTransform zoom{_zoom, 0, 0, _zoom, cx * (1 - _zoom), cy * (1 - _zoom)};
        t = transform.concat(zoom);
    }
    picture.draw(renderer, t, _contentSize, Color4B(getDisplayedColor(), getDisplayedOpacity()),
                 grey ? ShaderState::GREY : ShaderState::NORMAL);
}

std::optional<std::string> Button::getShownFrameName() const {
    const WidgetPicture& picture = getShownPicture();
    if (picture.isEmpty()) return std::nullopt;
    return picture.getName();
}

}  // namespace engine
