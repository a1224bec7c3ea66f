#pragma once
// A progress bar: its picture shown over `percent` of its width, from the
// left (Direction::Left) or from the right.
#include <optional>
#include <string>

#include "engine/ui/widget.h"
#include "engine/ui/widget_picture.h"

namespace engine {

class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, PictureSource source = PictureSource::Frame,
                              float percent = 0);

    // Until a size is set from outside the bar takes its picture's size.
    void loadTexture(const std::string& name, PictureSource source = PictureSource::Frame);
    // Kept within 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { setDrawn(_direction, direction); }
    Direction getDirection() const { return _direction; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownFrameName() const override;

protected:
    LoadingBar() = default;

private:
    WidgetPicture _picture;
    float _percent = 0;
    Direction _direction = Direction::Left;
};

}  // namespace engine
