#pragma once
// A push button: a normal, a pressed and a disabled picture, and the pressed
// zoom (the picture grows a little while the finger is down). Touch-enabled
// from the start. Its callback gets the touch phases (widget.h); game code
// acts on Ended.
//
// Looks: disabled or dimmed shows the disabled picture (the normal one in
// grey when there is none); pressed shows the pressed picture (the normal one
// when there is none); otherwise the normal picture. The zoom scales only the
// picture, about its centre, never the node, so scales that game code puts
// on the button are left alone.
#include <optional>
#include <string>

#include "engine/ui/widget.h"
#include "engine/ui/widget_picture.h"

namespace engine {

class Button : public Widget {
public:
    // How much the picture grows while pressed, and how fast.
    static constexpr float DEFAULT_ZOOM_SCALE = 0.1f;
    static constexpr float ZOOM_DURATION = 0.05f;

    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", PictureSource source = PictureSource::Frame);
    bool init() override;

    // Until a size is set from outside the button takes the normal picture's.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      PictureSource source = PictureSource::Frame);
    void loadTextureNormal(const std::string& name, PictureSource source = PictureSource::Frame);
    void loadTexturePressed(const std::string& name, PictureSource source = PictureSource::Frame);
    void loadTextureDisabled(const std::string& name, PictureSource source = PictureSource::Frame);

    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }
    // The picture's present zoom (1 at rest).
    float getPictureZoom() const { return _zoom; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::optional<std::string> getShownFrameName() const override;

protected:
    Button() = default;
    void onLookChanged() override;

private:
    enum class Look { Normal, Pressed, Disabled };
    Look getLook() const;
    const WidgetPicture& getShownPicture() const;
    void stepZoom(float dt);

    WidgetPicture _normal, _pressed, _disabled;
    bool _pressedActionEnabled = false;
    float _zoomScale = DEFAULT_ZOOM_SCALE;
    float _zoom = 1, _zoomTarget = 1;
};

}  // namespace engine
