/*
 * Puts one message on a speech panel: who speaks, the text, and an optional picture laid into it.
 * A script's text goes through textOf, travels in a Speech, and reaches say, which finds the
 * layout's named parts with findWidget. No state is kept here between messages: the last label and
 * picture are found again in the layout by their fixed tags.
 */
#include "tutorial/guide_speech.h"

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/render/label.h"
#include "engine/render/sprite.h"
#include "shell/res_string.h"

using namespace engine;

namespace guide {

namespace {

constexpr const char* SPEECH_PANEL = "Image_xiaobg";
constexpr const char* ANY_TOUCH_HINT = "Image_renyijianzi";
constexpr const char* GULL = "Image_niao";
constexpr const char* SPEAKER = "Image_renyu2";
constexpr const char* BOSS_SPEAKER = "UI_TJL_boshi.png";
constexpr const char* BOSS_SPEAKER_NAME = "guide_boss_speaker";
constexpr float SPEECH_FADE = 0.5f;
constexpr int TEXT_Z = 100;
constexpr Color4B TEXT_COLOUR{255, 255, 255, 255};

}  // namespace

std::string textOf(const std::string& desc) {
    ResString* strings = ResString::getInstance();
    return strings && strings->has(desc) ? strings->get(desc) : desc;
}

Widget* findWidget(Widget* root, const char* name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    // The cast gives null when the name belongs to a node that is not a widget, so callers need
    // only one check.
    return dynamic_cast<Widget*>(root->findDescendantByName(name));
}

void say(Widget* layout, const Speech& speech, bool bossLevel) {
    if (!layout) return;
    layout->setVisible(true);
    Widget* panel = findWidget(layout, SPEECH_PANEL);
    if (panel) panel->setVisible(true);
    if (Widget* hint = findWidget(layout, ANY_TOUCH_HINT)) hint->setVisible(speech.anyTouchHint);
    if (Widget* gull = findWidget(layout, GULL)) gull->setVisible(false);
    Widget* speaker = findWidget(layout, SPEAKER);
    if (bossLevel && speaker && panel && panel->getParent()) {
        speaker->setVisible(false);
        Node* parent = panel->getParent();
        // Looked up by name first, so later messages on the same panel reuse the boss instead of
        // stacking another.
        if (!parent->getChildByName(BOSS_SPEAKER_NAME)) {
            Sprite* boss = Sprite::createWithSpriteFrameName(BOSS_SPEAKER);
            boss->setName(BOSS_SPEAKER_NAME);
            boss->setPosition(speaker->getPosition());
            parent->addChild(boss, speaker->getLocalZOrder());
        }
    }
    // A fade still running from the previous message would work against the new one on the same
    // opacity.
    layout->stopAllActions();
    layout->runAction(Sequence::create(FadeOut::create(0), FadeIn::create(SPEECH_FADE)));
    layout->removeChildByTag(SPEECH_TEXT_TAG);
    layout->removeChildByTag(SPEECH_ICON_TAG);

    Label* label = Label::createWithSystemFont(speech.text, SPEECH_FONT, speech.fontSize, speech.box,
                                               TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setTextColor(TEXT_COLOUR);
    label->setPosition(speech.at);
    layout->addChild(label, TEXT_Z, SPEECH_TEXT_TAG);
    if (speech.icon.frame.empty()) return;
    Sprite* picture = Sprite::createWithSpriteFrameName(speech.icon.frame);
    // Measured from the box's top left corner, in font sizes: at {240, 300} with a 200 by 100 box,
    // size 20 and icon.at 3 give {200, 350}.
    picture->setPosition(speech.at +
                         Vec2(-speech.box.width / 2 + float(speech.icon.at) * speech.fontSize, speech.box.height / 2));
    layout->addChild(picture, TEXT_Z, SPEECH_ICON_TAG);
}

}  // namespace guide
