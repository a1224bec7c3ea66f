/*
 * Draws one picture over the widget's content size, tinted with the displayed colour and opacity.
 */
#include "engine/ui/image_view.h"

namespace engine {

ImageView* ImageView::create() {
    auto* i = new ImageView();
    return finishCreate(i, i->init());
}

ImageView* ImageView::create(const std::string& name, PictureSource source) {
    ImageView* i = create();
    if (i) i->loadTexture(name, source);
    return i;
}

void ImageView::loadTexture(const std::string& name, PictureSource source) {
    _picture.load(name, source);
    // Runs after load, since the size comes from the picture just loaded; a later loadTexture
    // offers the new picture's size in the same way.
    fitContentSize(_picture.getOriginalSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& transform) {
    _picture.draw(renderer, transform, _contentSize, Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

std::optional<std::string> ImageView::getShownFrameName() const {
    if (_picture.isEmpty()) return std::nullopt;
    return _picture.getName();
}

}  // namespace engine
