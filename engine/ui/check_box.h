#pragma once
// A check box: a background picture and, while selected, a cross picture
// drawn over it (either may be a whole picture of its own). A touch that ends
// inside it turns it over and reports Selected or Unselected; setSelected
// from code reports nothing. Touch-enabled from the start; the touch phases
// reach the touch callback as on any widget.
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/widget.h"
#include "engine/ui/widget_picture.h"

namespace engine {

class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            PictureSource source = PictureSource::Frame);
    bool init() override;

    // Until a size is set from outside the box takes the background's size.
    void loadTextureBackground(const std::string& name, PictureSource source = PictureSource::Frame);
    void loadTextureFrontCross(const std::string& name, PictureSource source = PictureSource::Frame);
    // Shown instead of the background while disabled (the background in grey
    // when there is none).
    void loadTextureBackgroundDisabled(const std::string& name, PictureSource source = PictureSource::Frame);

    void setSelected(bool selected) { setDrawn(_selected, selected); }
    bool isSelected() const { return _selected; }
    // One callback; a new one replaces the old.
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // The cross while selected, else the background.
    std::optional<std::string> getShownFrameName() const override;

protected:
    CheckBox() = default;
    void onTouchEnded(Touch* touch, Event* event) override;

private:
    WidgetPicture _background, _cross, _backgroundDisabled;
    bool _selected = false;
    EventCallback _eventCallback;
};

}  // namespace engine
