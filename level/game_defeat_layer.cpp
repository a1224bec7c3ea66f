/*
 * Runs the popup shown over a lost level, from its entrance and idle animations to the buttons
 * that leave it. init() wires restart and close; the caller may then add what was missing with
 * showMissing() and a paid way on with setContinueOffer(). All three ways out share _leaving, and
 * once it is set later presses do nothing but sound. Restart and continue take the popup away
 * through leaveNow(), while close starts a fade to the map with the popup still up.
 */
#include "level/game_defeat_layer.h"

#include "model/game_map.h"
#include "engine/app/message_box.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/ease.h"
#include "engine/core/random.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/text.h"
#include "engine/ui/text_atlas.h"
#include "popups/pop_layer_enter.h"
#include "pieces/effects.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/game_load_scene.h"
#include "shell/res_string.h"
#include "shell/sdk_func.h"
#include "ui/screen_helpers.h"

using namespace engine;

namespace {

constexpr Color4B BACKDROP{0, 0, 0, 125};
constexpr int EFFECT_DEFEAT = 46;
constexpr int USAGE_DEFEAT = 8005;
constexpr const char* SUBMARINE = "Image_qianting";
constexpr const char* BUBBLE_AREA = "Image_xiabg";
constexpr const char* BUBBLE_EFFECT = "star/small_bubble.plist";
constexpr Vec2 BUBBLE_PLACES[] = {{35, 160}, {90, 120}, {60, 138}};
// The entry popup stands above the level scene's layers.
constexpr int ENTER_POPUP_Z = 3;
constexpr int ENTER_POPUP_MODE = 2;
constexpr float WOBBLE_DELAY = 1.33f;
constexpr float WOBBLE_STEP = 0.05f;
constexpr float WOBBLE_EASE = 2;
constexpr float BOB_DELAY = 0.1f;
constexpr float BOB_TIME = 0.66f;
constexpr float BOB_HEIGHT = 10;
constexpr float MAP_FADE = 1.2f;
// The popup's own root, which its entrance moves: what the level still
// wanted moves with it.
constexpr const char* PANEL = "Panel_root";
constexpr const char* SCORE_SHORT_KEY = "lose_score_short";
constexpr const char* CONTINUE_MOVES_KEY = "lose_continue_moves";
constexpr const char* CONTINUE_SECONDS_KEY = "lose_continue_seconds";
constexpr const char* COIN_SHORT_KEY = "nots_gold";

}  // namespace

GameDefeatLayer* GameDefeatLayer::create() {
    auto* layer = new GameDefeatLayer();
    return finishCreate(layer, layer->init());
}

bool GameDefeatLayer::init() {
    if (!PopBaseLayer::init(LAYOUT, PopLayerEnterActionType::DropIn, PopLayerExitActionType::RiseOut, true, BACKDROP))
        return false;
    Audio::getInstance()->playEffect(EFFECT_DEFEAT);

    registerButton(RESTART_BUTTON, [this](Ref* s, Widget::TouchEventType t) { menuCallbackRestart(s, t); });
    if (Widget* restart = widget(RESTART_BUTTON)) {
        // Each step takes 0.05 s and the last returns to a scale of 1 by 1, so the button is at
        // rest again after 1.53 s: 1.33 s of waiting and four steps.
        auto wobble = [](float sx, float sy) {
            return EaseOut::create(ScaleTo::create(WOBBLE_STEP, sx, sy), WOBBLE_EASE);
        };
        restart->runAction(Sequence::create(DelayTime::create(WOBBLE_DELAY), wobble(1.2f, 1.0f), wobble(1.0f, 1.2f),
                                            wobble(1.1f, 1.0f), wobble(1.0f, 1.0f)));
    }
    registerButton(CLOSE_BUTTON, [this](Ref* s, Widget::TouchEventType t) { menuCallbackClose(s, t); });
    SDKFunc::umengAction(USAGE_DEFEAT, GameMap::getInstance()->getLevel());

    if (Widget* submarine = widget(SUBMARINE)) {
        auto bob = [](float dy) { return EaseOut::create(MoveBy::create(BOB_TIME, {0, dy}), 1); };
        // Rising and sinking by the same 10 keeps the submarine from drifting, however often the
        // cycle of 0.1 + 2 * 0.66 = 1.42 s repeats.
        submarine->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(BOB_DELAY), bob(BOB_HEIGHT), bob(-BOB_HEIGHT))));
    }
    schedule([this](float dt) { bubbleAct(dt); }, BUBBLE_INTERVAL, "bubbles");
    return true;
}

void GameDefeatLayer::bubbleAct(float) {
    Widget* area = widget(BUBBLE_AREA);
    if (!area) return;
    // With three places the top index is 2; a place added to the table joins the draw without a
    // change here.
    int pick = Random::getInstance().randomInt(0, int(std::size(BUBBLE_PLACES)) - 1);
    addBatchedParticles(area, BUBBLE_EFFECT, BUBBLE_PLACES[pick]);
}

void GameDefeatLayer::menuCallbackRestart(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    if (_leaving) return;
    Scene* scene = Director::getInstance().getRunningScene();
    // The popup is made before _leaving is set, so a failure here leaves the other buttons
    // working. It is given the level just lost, and a missing scene counts as a missing popup.
    Node* popup = scene ? PopLayerEnter::createWithLevel(GameMap::getInstance()->getLevel(), ENTER_POPUP_MODE) : nullptr;
    // Without the entry popup the ended level would be left with no way out:
    // this popup stays, and close still leads to the map.
    if (!popup) {
        tellScreenMissing();
        return;
    }
    _leaving = true;
    scene->addChild(popup, ENTER_POPUP_Z);
    UserData::getInstance()->updateUserData();
    leaveNow();
}

void GameDefeatLayer::leaveNow() {
    // Gone from the screen now, without an exit animation; the node itself
    // leaves at the next step, after the button's touch has finished with it.
    setVisible(false);
    EventDispatcher::getInstance().removeEventListenersForTarget(this);
    runAction(RemoveSelf::create());
}

// Nothing is stored when the layout has no such button. A set _onContinue is what marks an offer
// as standing: menuCallbackContinue() returns early while it is empty.
void GameDefeatLayer::setContinueOffer(int price, int amount, bool seconds, std::function<void()> onPaid) {
    Widget* button = widget(CONTINUE_BUTTON);
    if (!button) return;
    _continuePrice = price;
    _onContinue = std::move(onPaid);
    button->setVisible(true);
    if (Widget* words = widget(TRY_AGAIN_WORDS)) words->setVisible(false);
    if (auto* label = findWidgetAs<Text>(button, CONTINUE_LABEL))
        label->setString(ResString::getInstance()->getFilled(seconds ? CONTINUE_SECONDS_KEY : CONTINUE_MOVES_KEY, "n",
                                                             std::to_string(amount)));
    if (auto* cost = findWidgetAs<Text>(button, CONTINUE_PRICE)) cost->setString(std::to_string(price));
    registerButton(CONTINUE_BUTTON, [this](Ref* s, Widget::TouchEventType t) { menuCallbackContinue(s, t); });
}

void GameDefeatLayer::menuCallbackContinue(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    if (_leaving || !_onContinue) return;
    UserData* profile = UserData::getInstance();
    // Coins equal to the price are enough: with a price of 500, 499 are refused and 500 leave 0. A
    // refusal touches neither _leaving nor the offer, so the button can be pressed again.
    if (profile->getCoin() < _continuePrice) {
        showMessageBox("", ResString::getInstance()->get(COIN_SHORT_KEY));
        return;
    }
    // The deduction and the activity count belong together, so they are written as one group. If
    // the group reports failure, the popup stays with its offer and onPaid does not run.
    bool paid = profile->atomically([&] {
        profile->saveCoin(profile->getCoin() - _continuePrice);
        profile->addActivityContinue();
    });
    if (!paid) return;
    _leaving = true;
    // Taken out of the member first, so the call below runs from a local and does not depend on
    // the popup, which is hidden by then.
    std::function<void()> onPaid = std::move(_onContinue);
    leaveNow();
    onPaid();
}

void GameDefeatLayer::menuCallbackClose(Ref*, Widget::TouchEventType type) {
    if (!isTouchEnded(type)) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    if (_leaving) return;
    _leaving = true;
    // The loading scene is given the profile's current level, not the level just lost as in
    // restart.
    if (GameLoadScene* loading =
            GameLoadScene::createWithLevel(UserData::getInstance()->getCurLevel(), GameLoadScene::MODE_MAP))
        Director::getInstance().replaceSceneWithFade(loading, MAP_FADE);
}

// Collects first and lays out after, so finished tasks leave no gaps. Tasks with pictures and 3, 0
// and 5 remaining fill slot 1 with 3 and slot 2 with 5, and slots 3 and 4 are hidden.
void GameDefeatLayer::showMissing(const std::vector<hud::Task>& tasks, int scoreShort) {
    std::vector<hud::Task> missing;
    for (const hud::Task& task : tasks)
        if (task.remaining > 0 && !hud::taskPicture(task.item).empty() && int(missing.size()) < MISSING_SLOTS)
            missing.push_back(task);
    if (missing.empty() && scoreShort <= 0) return;
    Widget* panel = LayoutLoader::getInstance()->createNode(MISSING_LAYOUT);
    if (!panel) return;
    // A layout without that root still gets the panel, on the layer itself.
    Node* into = widget(PANEL);
    (into ? into : this)->addChild(panel);
    auto* plate = findWidgetAs<ImageView>(panel, "Image_queshaobg");
    // The plate goes with the task pictures, so a defeat by points alone shows the text without
    // it.
    if (plate) plate->setVisible(!missing.empty());
    for (int i = 0; i < MISSING_SLOTS; ++i) {
        auto* picture = findWidgetAs<ImageView>(panel, hud::numbered("Image_queshaomubiao", i + 1));
        if (!picture) continue;
        bool shown = i < int(missing.size());
        picture->setVisible(shown);
        if (!shown) continue;
        // The slots of the tasks shown stand side by side from the first.
        picture->loadTexture(hud::taskPicture(missing[size_t(i)].item));
        if (auto* count = findWidgetAs<TextAtlas>(picture, hud::numbered("AtlasLabel_queshaoshu", i + 1)))
            count->setString(std::to_string(missing[size_t(i)].remaining));
    }
    if (auto* score = findWidgetAs<Text>(panel, "Text_fenshucha")) {
        score->setVisible(scoreShort > 0);
        if (scoreShort > 0) score->setString(ResString::getInstance()->getFilled(SCORE_SHORT_KEY, "points",
                                                                                std::to_string(scoreShort)));
    }
}
