#pragma once
// A picture widget. Until a size is set from outside it takes its picture's
// size; with one, the picture is stretched over it.
#include <optional>
#include <string>

#include "engine/ui/widget.h"
#include "engine/ui/widget_picture.h"

namespace engine {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, PictureSource source = PictureSource::Frame);

    void loadTexture(const std::string& name, PictureSource source = PictureSource::Frame);
    const std::string& getPictureName() const { return _picture.getName(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownFrameName() const override;

protected:
    ImageView() = default;

private:
    WidgetPicture _picture;
};

}  // namespace engine
