/*
 * Shows a modal message box on the director's overlay. showMessageBox reports to the observer and
 * then adds a new layer, which lays out its panel and listens for touches until it is removed. No
 * flag records that a box is open: the other functions find boxes by the name the layer gives
 * itself, and several can be stacked.
 */
#include "engine/app/message_box.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/render/label.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// The panel's look: a dimmed screen, a dark panel, white text, a blue button.
constexpr const char* BOX_NAME = "MessageBox";
constexpr const char* OK_BUTTON_NAME = "MessageBoxOK";
constexpr const char* OK_TEXT = "OK";
constexpr const char* FONT = "arial";
constexpr float PANEL_WIDTH = 360;
constexpr float PADDING = 20;
constexpr float TITLE_SIZE = 24, TEXT_SIZE = 20, BUTTON_TEXT_SIZE = 22;
constexpr Size BUTTON_SIZE{120, 44};
constexpr Color4B DIM{0, 0, 0, 128};
constexpr Color4B PANEL{40, 44, 52, 240};
constexpr Color4B BUTTON{52, 120, 220, 255};

// A static inside a function is built on first use, so it is ready however early a caller sets or
// reads it.
std::function<void(const std::string&, const std::string&)>& observer() {
    static std::function<void(const std::string&, const std::string&)> o;
    return o;
}

// The modal box: a full-screen dim layer that claims and swallows every
// touch; a touch that ends on the OK button closes it.
class MessageBoxLayer : public LayerColor {
public:
    static MessageBoxLayer* create(const std::string& title, const std::string& text) {
        auto* m = new MessageBoxLayer();
        return finishCreate(m, m->initWithText(title, text));
    }

private:
    bool initWithText(const std::string& title, const std::string& text) {
        Size screen = Director::getInstance().getWinSize();
        if (!initWithColor(DIM, screen.width, screen.height)) return false;
        setName(BOX_NAME);
        float inner = PANEL_WIDTH - 2 * PADDING;
        Label* titleLabel = title.empty() ? nullptr
                                          : Label::createWithSystemFont(title, FONT, TITLE_SIZE, {inner, 0},
                                                                        TextHAlignment::CENTER);
        Label* textLabel = Label::createWithSystemFont(text, FONT, TEXT_SIZE, {inner, 0}, TextHAlignment::CENTER);
        float titleHeight = titleLabel ? titleLabel->getContentSize().height + PADDING : 0;
        // With a title 30 high and a text 50 high this gives 20 + 50 + 50 + 20 + 44 + 20 = 204.
        // The loop below then puts the title's top at 184 and the text's at 134, so the text ends
        // at 84, 20 above the button's top edge at 64.
        float height = PADDING + titleHeight + textLabel->getContentSize().height + PADDING + BUTTON_SIZE.height +
                       PADDING;
        height = std::min(height, screen.height);
        LayerColor* panel = LayerColor::create(PANEL, PANEL_WIDTH, height);
        panel->setPosition((screen.width - PANEL_WIDTH) / 2, (screen.height - height) / 2);
        addChild(panel);
        float y = height - PADDING;
        // y is the top edge of the next label, hence the anchor at the top centre. Without a title
        // the text takes the first place.
        for (Label* label : {titleLabel, textLabel}) {
            if (!label) continue;
            label->setAnchorPoint({0.5f, 1});
            label->setPosition(PANEL_WIDTH / 2, y);
            panel->addChild(label);
            y -= label->getContentSize().height + PADDING;
        }
        _button = LayerColor::create(BUTTON, BUTTON_SIZE.width, BUTTON_SIZE.height);
        _button->setName(OK_BUTTON_NAME);
        _button->setPosition((PANEL_WIDTH - BUTTON_SIZE.width) / 2, PADDING);
        panel->addChild(_button);
        Label* ok = Label::createWithSystemFont(OK_TEXT, FONT, BUTTON_TEXT_SIZE);
        ok->setPosition(BUTTON_SIZE.width / 2, BUTTON_SIZE.height / 2);
        _button->addChild(ok);

        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        // Only the point of release counts: a touch begun elsewhere and ended on the button closes
        // the box, one dragged off it does not. The removal comes last because it can free the
        // layer this handler points to.
        listener->onTouchEnded = [this](Touch* touch, Event*) {
            if (_button->getWorldBoundingBox().containsPoint(touch->getLocation())) removeFromParent();
        };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

    // Not an owning pointer: the button lives as a child of the panel. It is set before the
    // listener that reads it is registered.
    LayerColor* _button = nullptr;
};
}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
    // The observer runs before the box is added, so isMessageBoxShown does not yet count this one
    // if asked from there.
    if (observer()) observer()(title, text);
    Director::getInstance().getOverlay()->addChild(MessageBoxLayer::create(title, text));
}

bool isMessageBoxShown() {
    return Director::getInstance().getOverlay()->getChildByName(BOX_NAME) != nullptr;
}

// Each lookup yields one box, so the search repeats until stacked boxes are gone too. The observer
// is not told.
void closeMessageBoxes() {
    Scene* overlay = Director::getInstance().getOverlay();
    while (Node* box = overlay->getChildByName(BOX_NAME)) box->removeFromParent();
}

// Replaces the previous observer; an empty function turns the reports off.
void setMessageBoxObserver(std::function<void(const std::string& title, const std::string& text)> o) {
    observer() = std::move(o);
}

}  // namespace engine
