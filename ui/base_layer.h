#pragma once
// The base of every full-screen panel and popup: a colour layer holding one
// UI layout, with typed lookup of its widgets by name and the wiring of
// buttons, check boxes, custom events and touches to the layer.
//
// A name ending in ".csb" (in any letter case) is the animated layout
// "csb/NAME" with its timeline, which runs on the layout's root; any other
// name is the layout "ui/UI_NAME.ExportJson", without a timeline. A layout
// that cannot be read leaves the root null: every lookup then gives null and
// the register calls skip what they cannot find.
//
// Leaving the screen stops the layer's actions, callbacks and own listeners
// (they are not restarted by entering again) and releases the layout
// loader's shared state.
#include <string>

#include "engine/core/dispatcher.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/text_atlas.h"
#include "engine/ui/timeline.h"

class BaseLayer : public engine::LayerColor {
public:
    using ButtonCallback = engine::Widget::TouchCallback;
    using CheckBoxCallback = engine::CheckBox::EventCallback;
    using CustomEventCallback = engine::EventListenerCustom::Callback;

    static constexpr const char* BINARY_LAYOUT_EXTENSION = ".CSB";
    static constexpr const char* BINARY_LAYOUT_FORMAT = "csb/%s";
    static constexpr const char* JSON_LAYOUT_FORMAT = "ui/UI_%s.ExportJson";
    static constexpr float UPDATE_DATA_DELAY = 3.0f;

    void onEnter() override;
    void onExit() override;

    // Claims every touch (once registerTouchEvent has been called).
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Runs once, UPDATE_DATA_DELAY seconds after init: the platform bridge
    // logs its state.
    virtual void updateData(float dt);
    virtual bool init(const std::string& name, const engine::Color4B& color);
    // A default button handler for subclasses to override.
    virtual void buttonCallback(engine::Ref* sender, engine::Widget::TouchEventType type);

    // The widget of that name anywhere under the root, or null. widgetButton
    // also makes the button touchable with the pressed zoom.
    engine::Widget* widget(const std::string& name) const;
    engine::Button* widgetButton(const std::string& name);
    engine::TextAtlas* widgetTextAtlas(const std::string& name) const;
    engine::CheckBox* widgetCheckBox(const std::string& name) const;
    engine::ImageView* widgetImage(const std::string& name) const;
    engine::LoadingBar* widgetLoadingBar(const std::string& name) const;
    engine::PageView* widgetPageView(const std::string& name) const;

    // A missing button or check box is skipped.
    void registerButton(const std::string& name, const ButtonCallback& callback);
    void registerCheckBox(const std::string& name, const CheckBoxCallback& callback);
    // A listener of the named custom event that lives as long as the layer
    // is on screen.
    void registerCustomEvent(const std::string& name, const CustomEventCallback& callback);
    // A swallowing one-by-one touch listener calling the three onTouch hooks.
    void registerTouchEvent();

    engine::Widget* getRoot() const { return _root.get(); }
    // A screen that cannot work without its layout asks this after `init`:
    // false, with a log line naming the layout, when it did not load.
    bool requireLayout() const;
    const std::string& getLayoutName() const { return _layoutName; }
    engine::Timeline* getTimeline() const { return _timeline.get(); }
    bool isTimelineFlag() const { return _timelineFlag; }

protected:
    BaseLayer() = default;

    engine::RefPtr<engine::Widget> _root;
    std::string _layoutName;
    // A binary layout's timeline was loaded; popups reuse it while the
    // running enter or exit animation comes from the timeline.
    bool _timelineFlag = false;
    engine::RefPtr<engine::Timeline> _timeline;
};
