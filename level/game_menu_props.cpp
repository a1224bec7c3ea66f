// The prop menu as the display shows it: the five prop buttons bobbing, the
// count badges shown while a kind has props, the gift markers. Arming a prop,
// buying one with coins, the gifts' flights and counting a use belong to the
// prop menu's own rules; their handlers below are the seams it fills in, and
// until then a touched prop button only springs back.
#include <array>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "level/game_menu_layer.h"
#include "profile/user_data.h"

using namespace engine;

namespace {

struct PropSlot {
    PropKind kind;
    float bobDelay;
};
// In the layout's order: "CheckBox_daoju1" .. "CheckBox_daoju5".
constexpr std::array<PropSlot, 5> PROP_SLOTS = {{
    {PropKind::Hammer, 0.1f},
    {PropKind::Refresh, 0.2f},
    {PropKind::Add, 0.15f},
    {PropKind::Swap, 0.05f},
    {PropKind::Convert, 0.2f},
}};
constexpr float BOB_HEIGHT = 3;
constexpr float BOB_TIME = 0.66f;

// The widgets of slot `index` (0-based) are numbered from 1.
std::string slotName(const char* stem, size_t index) { return hud::numbered(stem, int(index + 1)); }

int propCount(PropKind kind) {
    UserData* profile = UserData::getInstance();
    return profile->getPropStock(kind) + profile->getPropTempStock(kind);
}

}  // namespace

void GameMenuLayer::addPropMenu() {
    for (size_t i = 0; i < PROP_SLOTS.size(); ++i) {
        if (CheckBox* button = widgetCheckBox(slotName("CheckBox_daoju", i))) {
            button->addEventListener([](Ref* sender, CheckBox::EventType) {
                if (auto* box = dynamic_cast<CheckBox*>(sender)) box->setSelected(false);
            });
            button->setSelected(false);
            button->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(PROP_SLOTS[i].bobDelay), EaseOut::create(MoveBy::create(BOB_TIME, {0, BOB_HEIGHT}), 1),
                EaseOut::create(MoveBy::create(BOB_TIME, {0, -BOB_HEIGHT}), 1))));
        }
        if (TextAtlas* label = widgetTextAtlas(slotName("AtlasLabel_daojushuzi", i)))
            label->setString(std::to_string(propCount(PROP_SLOTS[i].kind)));
        if (ImageView* marker = widgetImage(slotName("Image_xianguanbg", i))) marker->setVisible(false);
    }
}

void GameMenuLayer::updatePropVisbleByNum() {
    for (size_t i = 0; i < PROP_SLOTS.size(); ++i) {
        TextAtlas* label = widgetTextAtlas(slotName("AtlasLabel_daojushuzi", i));
        if (label && label->getParent()) label->getParent()->setVisible(propCount(PROP_SLOTS[i].kind) != 0);
    }
}

void GameMenuLayer::addPropFromGift(Cell*) {}
void GameMenuLayer::onEventPropDone(EventCustom*) {}
void GameMenuLayer::onEventResetState(EventCustom*) {}
void GameMenuLayer::onEventPropConvetDone(EventCustom*) {}
void GameMenuLayer::onEventPropSwaptDone(EventCustom*) {}
void GameMenuLayer::onEventPropHammerDone(EventCustom*) {}
void GameMenuLayer::onEventGuide(EventCustom*) {}
void GameMenuLayer::onEventGuideZero(EventCustom*) {}
void GameMenuLayer::onEventUpdatePropAndCoinFromShop(EventCustom*) {}
void GameMenuLayer::onEventPropRefreshDone(EventCustom*) {}
void GameMenuLayer::onEventUseConver(EventCustom*) {}
void GameMenuLayer::onEventUseSwap(EventCustom*) {}
