/*
 * Builds a modal box as a layer in the director's overlay and closes it again. Showing a box first
 * tells the observer, then lays out the panel, texts and button from the current look, and hooks
 * up a touch listener that removes the layer. No list of open boxes is kept: the query and the
 * closing call find them by their node name in the overlay. The look and the observer are shared
 * by all boxes and live in function statics.
 */
#include "engine/app/message_box.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// The box's proportions; its pictures, font and colours are the look's.
constexpr const char* BOX_NAME = "MessageBox";
constexpr const char* OK_BUTTON_NAME = "MessageBoxOK";
constexpr float PANEL_WIDTH = 360;
constexpr float PADDING = 28;
constexpr float TITLE_SIZE = 26, TEXT_SIZE = 20, BUTTON_TEXT_SIZE = 24;
constexpr Size BUTTON_SIZE{160, 64};
// The word sits a little above the button's middle, over its lip.
constexpr float BUTTON_LIFT = 3;
constexpr Color4B DIM{0, 0, 0, 128};
// Without pictures: a dark panel and a blue button.
constexpr Color4B PLAIN_PANEL{40, 44, 52, 240};
constexpr Color4B PLAIN_BUTTON{52, 120, 220, 255};

std::function<void(const std::string&, const std::string&)>& observer() {
    static std::function<void(const std::string&, const std::string&)> o;
    return o;
}

// Built on first use, so a look can be set or read at any time, and the defaults hold until one is
// set.
MessageBoxLook& look() {
    static MessageBoxLook l;
    return l;
}

// A node of `size` showing the sprite frame stretched over it, or a plain
// colour where the frame is not loaded.
Node* createSurface(const std::string& frameName, const Size& size, const Color4B& plain) {
    SpriteFrame* frame = frameName.empty() ? nullptr : SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) return LayerColor::create(plain, size.width, size.height);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    Size own = sprite->getContentSize();
    sprite->setAnchorPoint({0, 0});
    // An 80 by 32 picture on the 160 by 64 button is scaled by 2 both ways; a picture with an
    // empty side keeps its scale, as the division needs a size.
    if (own.width > 0 && own.height > 0) sprite->setScale(size.width / own.width, size.height / own.height);
    return sprite;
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
        // The dim is see-through; the box on it is not.
        setCascadeOpacityEnabled(false);
        setName(BOX_NAME);
        const MessageBoxLook& l = look();
        // Texts wrap at 360 - 2 * 28 = 304 points; an empty text gives no label, and both loops
        // below skip it.
        float inner = PANEL_WIDTH - 2 * PADDING;
        auto createText = [&](const std::string& words, float size, const Color4B& colour) -> Label* {
            if (words.empty()) return nullptr;
            Label* label = Label::createWithSystemFont(words, l.font, size, {inner, 0}, TextHAlignment::CENTER);
            label->setTextColor(colour);
            label->setAnchorPoint({0.5f, 1});
            return label;
        };
        Label* titleLabel = createText(title, TITLE_SIZE, l.titleColor);
        Label* textLabel = createText(text, TEXT_SIZE, l.textColor);
        // Button and margins take 28 + 64 + 28 = 120. Labels 30 and 50 high add 58 and 78, so the
        // panel is 256 high.
        float height = PADDING + BUTTON_SIZE.height + PADDING;
        for (Label* label : {titleLabel, textLabel})
            if (label) height += label->getContentSize().height + PADDING;
        height = std::min(height, screen.height);
        Node* panel = createSurface(l.panelFrame, {PANEL_WIDTH, height}, PLAIN_PANEL);
        Node* content = Node::create();
        content->setPosition((screen.width - PANEL_WIDTH) / 2, (screen.height - height) / 2);
        content->addChild(panel);
        addChild(content);
        // Runs from the top down, as labels hang from their top edge: at height 256 the title
        // starts at 228 and the text at 170, ending 28 above the button's top at 92.
        float y = height - PADDING;
        for (Label* label : {titleLabel, textLabel}) {
            if (!label) continue;
            label->setPosition(PANEL_WIDTH / 2, y);
            content->addChild(label);
            y -= label->getContentSize().height + PADDING;
        }
        _button = createSurface(l.buttonFrame, BUTTON_SIZE, PLAIN_BUTTON);
        _button->setName(OK_BUTTON_NAME);
        _button->setPosition((PANEL_WIDTH - BUTTON_SIZE.width) / 2, PADDING);
        content->addChild(_button);
        Label* ok = Label::createWithSystemFont(l.okText, l.font, BUTTON_TEXT_SIZE);
        ok->setTextColor(l.okColor);
        ok->setPosition((PANEL_WIDTH) / 2, PADDING + BUTTON_SIZE.height / 2 + BUTTON_LIFT);
        // The word is the button's sibling, not its child, so the scale that stretches the
        // button's picture leaves it alone.
        content->addChild(ok);

        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        // Only where the touch ends matters, not where it began. Removal may free the box, so it
        // has to stay the last step here.
        listener->onTouchEnded = [this](Touch* touch, Event*) {
            if (_button->getWorldBoundingBox().containsPoint(touch->getLocation())) removeFromParent();
        };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

    Node* _button = nullptr;
};
}  // namespace

// Boxes read the look while they are built, so one already open keeps its old look.
void setMessageBoxLook(MessageBoxLook l) { look() = std::move(l); }

const MessageBoxLook& getMessageBoxLook() { return look(); }

void showMessageBox(const std::string& title, const std::string& text) {
    if (observer()) observer()(title, text);
    Director::getInstance().getOverlay()->addChild(MessageBoxLayer::create(title, text));
}

bool isMessageBoxShown() {
    return Director::getInstance().getOverlay()->getChildByName(BOX_NAME) != nullptr;
}

void closeMessageBoxes() {
    // Several boxes can be open under the same name; each pass removes one until the lookup finds
    // none.
    Scene* overlay = Director::getInstance().getOverlay();
    while (Node* box = overlay->getChildByName(BOX_NAME)) box->removeFromParent();
}

void setMessageBoxObserver(std::function<void(const std::string& title, const std::string& text)> o) {
    observer() = std::move(o);
}

}  // namespace engine
