/*
 * Keeps a clamped percentage and, on each draw, turns it with the direction into the horizontal
 * slice of the picture to show.
 */
#include "engine/ui/loading_bar.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float FULL_PERCENT = 100;
}  // namespace

LoadingBar* LoadingBar::create() {
    auto* b = new LoadingBar();
    return finishCreate(b, b->init());
}

// A null from the plain create() is handed on untouched.
LoadingBar* LoadingBar::create(const std::string& name, PictureSource source, float percent) {
    LoadingBar* b = create();
    if (b) {
        b->loadTexture(name, source);
        b->setPercent(percent);
    }
    return b;
}

void LoadingBar::loadTexture(const std::string& name, PictureSource source) {
    _picture.load(name, source);
    fitContentSize(_picture.getOriginalSize());
}

void LoadingBar::setPercent(float percent) {
    // NaN needs its own test: it compares false with both bounds, so std::clamp would return it
    // unchanged.
    setDrawn(_percent, std::isnan(percent) ? 0 : std::clamp(percent, 0.f, FULL_PERCENT));
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& transform) {
    // At width 200 and 25 percent, shown is 50: Left draws 0 to 50, Right 150 to 200.
    float width = _contentSize.width, shown = width * _percent / FULL_PERCENT;
    float from = _direction == Direction::Left ? 0 : width - shown;
    _picture.drawSlice(renderer, transform, _contentSize, Color4B(getDisplayedColor(), getDisplayedOpacity()),
                       from, from + shown);
}

std::optional<std::string> LoadingBar::getShownFrameName() const {
    if (_picture.isEmpty()) return std::nullopt;
    return _picture.getName();
}

}  // namespace engine
