/*
 * Loads a named layout during init and keeps its root as the starting point for widget lookups.
 * The typed lookups narrow what the general one finds, and the register calls for buttons and
 * check boxes build on them. Custom event and touch listeners are attached to the layer itself,
 * which lets onExit remove them together. Subclasses therefore run init before they look up or
 * register widgets.
 */
#include "ui/base_layer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/ui/layout_loader.h"
#include "engine/core/log.h"
#include "shell/sdk_func.h"

namespace {
const std::string UPDATE_DATA_KEY = "BaseLayer::updateData";

std::string formatName(const char* format, const std::string& name) {
    // The first snprintf only measures: "csb/%s" with "a.csb" gives 9, the terminator not counted.
    // The second call gets one more than that, for the terminator at the string's end.
    std::string text(std::snprintf(nullptr, 0, format, name.c_str()), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str());
    return text;
}

// From the last "." to the end, upper-cased; empty without a ".".
std::string extensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string extension = name.substr(dot);
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char may hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return extension;
}
}  // namespace

// Fails only when the colour layer itself cannot be set up. An unreadable layout still returns
// true with a null root, so a screen that depends on its widgets must also check requireLayout.
bool BaseLayer::init(const std::string& name, const engine::Color4B& color) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    if (!initWithColor(color, win.width, win.height)) return false;
    // The layer's opacity is its backdrop's: it must not fade the layout.
    setCascadeOpacityEnabled(false);
    _layoutName = name;
    engine::LoadedLayout layout;
    // The extension was upper-cased, so "a.csb" and "a.CSB" both match here, while the path below
    // keeps the caller's spelling.
    if (extensionOf(name) == BINARY_LAYOUT_EXTENSION) {
        _layoutName = formatName(BINARY_LAYOUT_FORMAT, name);
        layout = engine::LayoutLoader::getInstance()->load(_layoutName, true);
        if (layout.root) {
            _timeline = layout.timeline;
            // The timeline advances as an action of the root, not of the layer; onExit has to stop
            // the root's actions for that reason.
            layout.root->runAction(_timeline.get());
            _timelineFlag = true;
        }
    } else {
        layout = engine::LayoutLoader::getInstance()->load(formatName(JSON_LAYOUT_FORMAT, name), false);
    }
    _root = layout.root;
    if (_root) addChild(_root.get());
    // Scheduled even when the layout failed to load; leaving the screen before the delay has
    // passed cancels it.
    scheduleOnce([this](float dt) { updateData(dt); }, UPDATE_DATA_DELAY, UPDATE_DATA_KEY);
    return true;
}

bool BaseLayer::requireLayout() const {
    if (_root) return true;
    engine::log("layout %s could not be loaded; its screen cannot be shown", _layoutName.c_str());
    return false;
}

void BaseLayer::onEnter() { engine::LayerColor::onEnter(); }

// The layer's own cleanup comes before the base class's onExit. An override must call this one, or
// its listeners and callbacks stay registered.
void BaseLayer::onExit() {
    if (_root) _root->stopAllActions();
    unscheduleAllCallbacks();
    stopAllActions();
    engine::EventDispatcher::getInstance().removeEventListenersForTarget(this);
    engine::LayoutLoader::releaseSharedState(_layoutName);
    engine::LayerColor::onExit();
}

bool BaseLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
void BaseLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void BaseLayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void BaseLayer::updateData(float) { SDKFunc::logInfo(); }
void BaseLayer::buttonCallback(engine::Ref*, engine::Widget::TouchEventType) {}

engine::Widget* BaseLayer::widget(const std::string& name) const { return engine::findWidget(_root.get(), name); }

engine::Button* BaseLayer::widgetButton(const std::string& name) {
    // The cast gives null both for a missing widget and for one of another type, so registerButton
    // skips either case.
    auto* button = dynamic_cast<engine::Button*>(widget(name));
    if (button) {
        button->setTouchEnabled(true);
        button->setPressedActionEnabled(true);
    }
    return button;
}

engine::TextAtlas* BaseLayer::widgetTextAtlas(const std::string& name) const {
    return dynamic_cast<engine::TextAtlas*>(widget(name));
}

engine::CheckBox* BaseLayer::widgetCheckBox(const std::string& name) const {
    return dynamic_cast<engine::CheckBox*>(widget(name));
}

engine::ImageView* BaseLayer::widgetImage(const std::string& name) const {
    return dynamic_cast<engine::ImageView*>(widget(name));
}

engine::LoadingBar* BaseLayer::widgetLoadingBar(const std::string& name) const {
    return dynamic_cast<engine::LoadingBar*>(widget(name));
}

engine::PageView* BaseLayer::widgetPageView(const std::string& name) const {
    return dynamic_cast<engine::PageView*>(widget(name));
}

void BaseLayer::registerButton(const std::string& name, const ButtonCallback& callback) {
    engine::Button* button = widgetButton(name);
    if (!button) return;
    button->addTouchEventListener(callback);
    // A shared handler tells its senders apart by name.
    button->setName(name);
}

void BaseLayer::registerCheckBox(const std::string& name, const CheckBoxCallback& callback) {
    engine::CheckBox* box = widgetCheckBox(name);
    if (!box) return;
    box->addEventListener(callback);
    box->setName(name);
}

void BaseLayer::registerCustomEvent(const std::string& name, const CustomEventCallback& callback) {
    auto* listener = engine::EventListenerCustom::create(name, callback);
    // Binding the listener to this layer ties its priority to the layer's place in the scene graph
    // and lets onExit find it by target.
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void BaseLayer::registerTouchEvent() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The lambdas call the virtual hooks, so a subclass changes touch handling by overriding them.
    // A touch is swallowed only if onTouchBegan returns true.
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}
