/*
 * Builds the intro layer and drives it from first display to the world map. init sets up the
 * pictures, the first-start report and the music, then reaches timeUp either at once or after the
 * logo's display time. timeUp loads the shared sheets before it adds the start button, so a player
 * cannot leave before they have been requested. A touch ending on that button runs through
 * startGame to nextScene, which schedules the change of scene. Two flags keep the stages from
 * repeating: one for the title stage, one for leaving.
 */
#include "shell/intro_scene.h"

#include <set>

#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/ease.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/res_path.h"
#include "shell/scene_flow.h"
#include "shell/sdk_func.h"
#include "shell/time_mark.h"

namespace {

// The one-time usage report of the very first start of an install.
constexpr int FIRST_START_REPORT = 1;
constexpr int FIRST_START_EVENT = 8100;

constexpr float BOB_HEIGHT = 5;
constexpr float BOB_SECONDS = 0.66f;
constexpr float BOB_EASE_RATE = 1;

// One bobbing picture: its position is in the background's coordinates, and its wait, in seconds,
// comes before every bob, not just the first.
struct Decoration {
    const char* picture;
    engine::Vec2 position;
    float scale;
    float wait;
};

constexpr Decoration DECORATIONS[] = {
    {"ui/loading_green.png", {99, 592}, 1.0f, 0.1f},
    {"ui/loading_purple.png", {391, 492}, 1.0f, 0.15f},
    {"ui/loading_bubble.png", {120, 450}, 1.0f, 0.2f},
    {"ui/loading_bubble.png", {300, 313}, 0.7f, 0.12f},
};

constexpr const char* START_PICTURE = "information/orbitfox.png";

}  // namespace

engine::Scene* IntroScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    IntroScene* intro = IntroScene::create();
    if (!scene || !intro) return nullptr;
    scene->addChild(intro);
    return scene;
}

IntroScene* IntroScene::create() {
    auto* intro = new IntroScene();
    return engine::finishCreate(intro, intro->init());
}

bool IntroScene::init() {
    if (!Layer::init()) return false;
    logTimeMark("IntroScene::init begin");
    _startAllowed = true;
    _titleShown = false;

    auto* white = engine::LayerColor::create({255, 255, 255, 255});
    addChild(white);
    auto* background = engine::Sprite::create("ui/loading_bg.jpg");
    background->setPosition(240, 400);
    white->addChild(background);
    auto* title = engine::Sprite::create("ui/enter_title.png");
    title->setPosition(297, 506);
    background->addChild(title);
    addDecorations(background);

    UserData& profile = *UserData::getInstance();
    if (!profile.gameActionLogState(FIRST_START_REPORT)) {
        SDKFunc::umengAction(FIRST_START_EVENT, 1);
        profile.gameActionLogDone(FIRST_START_REPORT);
    }

    // The count must be set before timeUp can run, since that call may come from within init;
    // without a path list it is 0 and no sheet is loaded.
    const ResPath* paths = ResPath::getInstance();
    _sheetCount = paths ? paths->getPathCount() : 0;
    Audio::getInstance()->playMainBgMuseic();
    logTimeMark("IntroScene::init end");

    if (engine::FileUtils::getInstance().isFileExist(LOGO_FILE)) {
        auto* logo = engine::Sprite::create(LOGO_FILE);
        logo->setPosition(240, 400);
        // The logo's order of 1 puts it above the white layer and the start button, both added at
        // the default order, so the button appears only once the logo is removed.
        addChild(logo, 1);
        scheduleOnce(
            [this, logo](float dt) {
                timeUp(dt);
                logo->removeFromParent();
            },
            LOGO_SECONDS, "IntroScene::logo");
    } else {
        timeUp(0);
    }
    return true;
}

void IntroScene::addDecorations(engine::Node* background) {
    for (const Decoration& decoration : DECORATIONS) {
        auto* sprite = engine::Sprite::create(decoration.picture);
        sprite->setPosition(decoration.position);
        sprite->setScale(decoration.scale);
        background->addChild(sprite);
        // The two moves cancel out, 5 up and 5 down, so endless repeats never shift the picture.
        // With a wait of 0.1 one round lasts 0.1 + 0.66 + 0.66 = 1.42 seconds; the differing waits
        // make the pictures drift out of step.
        auto* bob = engine::Sequence::create(
            engine::EaseOut::create(engine::MoveBy::create(BOB_SECONDS, {0, BOB_HEIGHT}), BOB_EASE_RATE),
            engine::EaseOut::create(engine::MoveBy::create(BOB_SECONDS, {0, -BOB_HEIGHT}), BOB_EASE_RATE));
        sprite->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(decoration.wait), bob)));
    }
}

void IntroScene::loadSharedSpriteSheets(int count) {
    const ResPath* paths = ResPath::getInstance();
    // A sheet the list names twice is loaded once.
    std::set<std::string> loaded;
    for (int i = 0; paths && i < count; ++i) {
        std::string sheet = paths->getPathByIdx(i) + ".plist";
        // insert reports false for a name already in the set: for the paths a, b, a the third
        // round is skipped. The set lives for one call only, so a second call passes the sheets to
        // the cache again.
        if (!loaded.insert(sheet).second) continue;
        engine::log("sprite sheet %s", sheet.c_str());
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
}

void IntroScene::timeUp(float) {
    if (_titleShown) return;
    loadSharedSpriteSheets(_sheetCount);
    addStartButton();
    _titleShown = true;
}

void IntroScene::addStartButton() {
    auto* button = engine::Button::create(START_PICTURE, "", "", engine::PictureSource::File);
    button->setName(START_BUTTON_NAME);
    button->setPosition(240, 200);
    button->setPressedActionEnabled(true);
    button->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type) {
        startGame(dynamic_cast<engine::Node*>(sender), type);
    });
    addChild(button);
}

// Touch events of any other type are ignored, so pressing the button alone does not start the
// game.
void IntroScene::startGame(engine::Node*, engine::Widget::TouchEventType type) {
    if (type == engine::Widget::TouchEventType::Ended) nextScene();
}

void IntroScene::nextScene(engine::Event*) {
    if (!_startAllowed) return;
    // Cleared before the delay starts, so a second tap within those 0.3 seconds cannot schedule
    // another change of scene.
    _startAllowed = false;
    SDKFunc::showMyProgress();
    logTimeMark("IntroScene::nextScene");
    // The map is built when the delay ends, not at the tap. The callback captures nothing from
    // this layer.
    scheduleOnce([](float) { engine::Director::getInstance().replaceScene(scene_flow::createMap()); }, START_DELAY,
                 "IntroScene::nextScene");
}

void IntroScene::onExit() {
    logTimeMark("IntroScene::onExit begin");
    ResPath::purge();
    engine::TextureCache::getInstance().removeUnusedTextures();
    // Runs on every exit, even when nextScene never asked for the progress display.
    SDKFunc::disMyProgress();
    logTimeMark("IntroScene::onExit end");
    Layer::onExit();
}
