// The task banner, its entrance as the task popup shows each task, and the
// tasks counted from the board's reports.
#include <cstdio>
#include <functional>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "pieces/cell.h"
#include "pieces/effects.h"
#include "shell/audio.h"

using namespace engine;

namespace {

constexpr float BANNER_PICTURE_SCALE = 0.8f;
constexpr float ENTRANCE_Y = 380;
constexpr float ENTRANCE_SCALE = 1.2f;
constexpr int Z_ENTRANCE = 999;
constexpr float FLIGHT_OPACITY = 220;
constexpr float ABOVE_LEVEL = 100;
constexpr Point2 ABOVE_LABEL{0, 32};
constexpr const char* SLOT_BUBBLES = "star/small_bubble.plist";

// A task's picture, or an empty sprite that keeps its place for an item
// without one.
Sprite* taskSprite(int item) {
    // The sprite is created even when there is no picture, so callers may scale, place and run
    // actions on the result without asking whether the item has one.
    std::string picture = hud::taskPicture(item);
    return picture.empty() ? Sprite::create() : Sprite::createWithSpriteFrameName(picture);
}

// A piece may already have left the board when its crush is reported; its
// last position is then the board's, which stands at the scene's origin.
Point2 worldPosition(const Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A task's count swells, takes its new number at its largest, and settles.
void pulseCount(TextAtlas* label, std::function<void()> showNumber) {
    // Both scales are absolute, 2.5 and then 1.0, and each step takes 0.1 s. A second pulse
    // started during the first therefore still ends at normal size, which relative scaling would
    // not ensure.
    label->runAction(Sequence::create(EaseIn::create(ScaleTo::create(0.1, 2.5f), 2),
                                      CallFunc::create(std::move(showNumber)),
                                      EaseOut::create(ScaleTo::create(0.1, 1.0f), 2)));
}

}  // namespace

// --- the banner ------------------------------------------------------------

void GameMenuLayer::addTaskBanner() {
    int count = int(_tasks.size());
    for (int i = 0; i < count; ++i) {
        TaskWidgets& w = _taskWidgets[size_t(i)];
        if (!w.slot) continue;
        int item = _tasks[size_t(i)].item;
        bool entersWithPopup = item != task_item::TAP;
        w.slot->setTag(TAG_TASK_SLOT + i);
        w.slot->setPositionX(float(hud::bannerSlotX(i, count)));
        w.slot->setVisible(!entersWithPopup);
        if (entersWithPopup)
            w.slot->addTouchEventListener([this](Ref* s, Widget::TouchEventType t) { menuCallbackTask(s, t); });
        if (w.placeholder) {
            w.placeholder->setVisible(false);
            w.picture = taskSprite(item);
            w.picture->setScale(BANNER_PICTURE_SCALE);
            w.picture->setPosition(w.placeholder->getPosition());
            w.picture->setVisible(!entersWithPopup);
            w.placeholder->getParent()->addChild(w.picture, Z_TASK_PICTURE, TAG_TASK_PICTURE + i);
        }
        if (w.label) {
            w.label->setLocalZOrder(Z_TASK_LABEL);
            w.label->setString(std::to_string(_tasks[size_t(i)].remaining));
            w.label->setVisible(!entersWithPopup);
        }
    }
}

void GameMenuLayer::onEventTaskAnimation(EventCustom*) {
    // Each show takes its own task: the popup shows them faster than one
    // flight lasts.
    int k = _taskIntroIndex++;
    // The index has already moved on by this point, so a task without a slot uses up its turn and
    // the next event goes to the next task. Events beyond the last task do nothing.
    if (k >= int(_tasks.size()) || !_taskWidgets[size_t(k)].slot) return;
    Node* scene = runningScene();
    if (!scene) return;
    Button* slot = _taskWidgets[size_t(k)].slot;
    Sprite* flying = taskSprite(_tasks[size_t(k)].item);
    flying->setScale(ENTRANCE_SCALE);
    flying->setPosition(float(hud::bannerSlotX(k, int(_tasks.size()))), ENTRANCE_Y);
    scene->addChild(flying, Z_ENTRANCE);
    // The growth to normal size takes 0.3 s and the move 0.6 s. A Spawn lasts as long as its
    // longest part, so taskAnimationDone runs on landing. The target is worked out once here; a
    // slot moved during the flight would not be followed.
    flying->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.3, 1.0f), EaseIn::create(MoveTo::create(0.6, worldPosition(slot)), 4)),
        CallFuncN::create([this, k](Node* node) { taskAnimationDone(k, node); })));
}

void GameMenuLayer::taskAnimationDone(int k, Node* flying) {
    // The real slot appears first and the flying picture then swells and fades over it, so the
    // task is not missing from view in between. RemoveSelf takes the picture out of the scene.
    showTaskSlot(k);
    flying->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.2, 2.0f), FadeOut::create(0.2)), RemoveSelf::create()));
}

void GameMenuLayer::showTaskSlot(int index) {
    TaskWidgets& w = _taskWidgets[size_t(index)];
    if (w.slot) w.slot->setVisible(true);
    if (w.picture) w.picture->setVisible(true);
    if (!w.label) return;
    w.label->setVisible(true);
    // The number starts five times too large and fully transparent, then shrinks and fades in
    // together within 0.2 s. Both start values must be set before the action runs, as it animates
    // from the current state.
    w.label->setScale(5);
    w.label->setOpacity(0);
    w.label->runAction(EaseIn::create(Spawn::create(FadeIn::create(0.2), ScaleTo::create(0.2, 1.0f)), 3));
}

void GameMenuLayer::menuCallbackTask(Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    // The bubbles go to the slot's parent because getPosition is given in the parent's
    // coordinates; added to the slot itself they would be shifted and would share its squash.
    if (auto* slot = dynamic_cast<Node*>(sender)) addSelfRemovingParticles(slot->getParent(), SLOT_BUBBLES, slot->getPosition());
}

// A level whose one goal is no task (a bomb level's bombs, a boss level's
// boss) shows that goal's picture alone, in the banner's middle slot.
void GameMenuLayer::addGoalBanner(Sprite* picture) {
    // With no tasks left, the loops and the tap handler find nothing to count, so the goal's
    // picture in slot 0 is not treated as a task.
    _tasks.clear();
    TaskWidgets& w = _taskWidgets[0];
    if (!w.slot) return;
    w.slot->setPositionX(float(hud::bannerSlotX(0, 1)));
    w.slot->setVisible(true);
    if (w.label) w.label->setVisible(false);
    if (!w.placeholder) return;
    w.placeholder->setVisible(false);
    w.picture = picture;
    w.picture->setPosition(w.placeholder->getPosition());
    w.placeholder->getParent()->addChild(w.picture, Z_TASK_PICTURE, TAG_TASK_PICTURE);
}

// --- counting ---------------------------------------------------------------

void GameMenuLayer::onEventCellCrushDone(EventCustom* event) {
    auto* cell = event->getUserObjectAs<Cell>();
    if (!cell) return;
    const CellAddForm& mark = cell->getCellAddForm();
    // The extra moves are credited before the mode test below, so they count in time, boss and
    // bomb levels too.
    if (mark.kind == 2) {
        _movesLeft += mark.number;
        updateSurplusSteps();
    }
    if (_timeMode || _bossMode || _bombMode) return;
    if (cell->getCellType() == TypeGift) addPropFromGift(cell);
    // Once the tasks are all done, a further crush counts nothing and only reports the finish
    // again. A gift is still paid out, since that happens first.
    if (checkTask()) {
        taskIdDone();
        return;
    }
    hud::TaskHit hit = hud::taskForCrush(_tasks, cell->getCellForm());
    if (hit.index < 0) return;
    TextAtlas* label = _taskWidgets[size_t(hit.index)].label;
    // An immediate hit lowers the count now. A hit with a flight lowers it only when the picture
    // lands, so _tasks lags behind the board while pictures are in the air.
    if (hit.immediate) {
        taskDone(label, hit.index, nullptr);
        return;
    }
    if (hit.flight.empty()) return;
    flyToTask(hit.flight, worldPosition(cell), hit.index);
}

void GameMenuLayer::flyToTask(const std::string& picture, Point2 from, int index) {
    TextAtlas* label = _taskWidgets[size_t(index)].label;
    // Both ends are world positions but are used as this layer's own coordinates, so the layer has
    // to stand unscaled at the world's origin. Without a label the path ends where it began.
    Point2 to = label ? worldPosition(label) + ABOVE_LABEL : from;
    Sprite* flying = Sprite::createWithSpriteFrameName(picture);
    flying->setPosition(from);
    flying->setOpacity(uint8_t(FLIGHT_OPACITY));
    flying->setGlobalZOrder(ABOVE_LEVEL);
    addChild(flying);

    float r = randomMinusOneToOne();
    float angle = hud::flightAngle(r);
    float turn = angle > 0 ? 1.0f : -1.0f;
    Point2 middle = (from + to) * 0.5f;
    // The control points are the two ends turned about their middle. From (0, 0) to (200, 0) the
    // middle is (100, 0), and a quarter turn puts them at 100 above and 100 below it, which bends
    // the path into an S. An angle of zero gives a straight line.
    BezierConfig path{hud::rotateAbout(from, middle, angle), hud::rotateAbout(to, middle, angle), to};
    // The task is counted in the last step, after the flight and the fade, and taskDone also
    // removes the picture. Cutting the sequence short would lose the hit.
    flying->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(r / 5, 2.0f), RotateBy::create(r / 5, turn * 180)),
        Spawn::create(ScaleTo::create(0.6, 0.64f), RotateBy::create(0.6, turn * 300),
                      EaseIn::create(BezierTo::create(0.6, path), 3)),
        Spawn::create(FadeOut::create(0.2), ScaleTo::create(0.2, 2.0f)),
        CallFuncN::create([this, label, index](Node* node) { taskDone(label, index, node); })));
}

void GameMenuLayer::onEventIceCrush(EventCustom*) {
    if (_timeMode || _bossMode || _bombMode) return;
    for (size_t i = 0; i < _tasks.size(); ++i) {
        if (_tasks[i].item != task_item::OVERLAY || _tasks[i].remaining <= 0) continue;
        taskDone(_taskWidgets[i].label, int(i), nullptr);
        return;
    }
}

void GameMenuLayer::onEventTapOnOff(EventCustom* event) {
    if (_tasks.empty()) return;
    bool taps = _tasks[0].item == task_item::TAP;
    // Once the level has ended its taps stay as the player left them: the
    // victory sequence's cascades may turn one again.
    if (taps && _endCode != level_end::PLAYING) return;
    int left = event->getIntValue();
    bool changed = left != _tasks[0].remaining;
    _tasks[0].remaining = left;
    if (TextAtlas* label = _taskWidgets[0].label) {
        // A tap turned or a zac caught or home again shows on the counter.
        if (changed) pulseCount(label, [this, label] { taskLabel(label, 0); });
        else label->setString(std::to_string(left));
    }
    // The last tap or zac ends the level only while it is being played: a
    // zac caught by the victory sequence must not undo its end code. The
    // last tap wins the level whatever else is left; like every won level
    // it plays its ending, the moves left converted, before its result.
    if (left != 0 || _endCode != level_end::PLAYING) return;
    if (taps || _grades.reached[0]) orderEnd(level_end::SPECIALS);
}

void GameMenuLayer::taskDone(TextAtlas* label, int index, Node* picture) {
    if (picture) picture->removeFromParent();
    hud::Task& task = _tasks[size_t(index)];
    // Several pictures can be in flight for the last piece needed. With 1 remaining and two
    // landing, the first brings the count to 0 and the second only makes the slot bounce; without
    // the test it would go to -1.
    if (task.remaining > 0) {
        --task.remaining;
        if (label) pulseCount(label, [this, label, index] { taskLabel(label, index); });
    }
    if (Button* slot = _taskWidgets[size_t(index)].slot) {
        // A hit during the previous bounce would otherwise start from a squashed slot and run
        // against the old action.
        slot->stopAllActions();
        slot->setScale(1);
        slot->runAction(Sequence::create(ScaleTo::create(0.1, 1.2f, 0.8f), ScaleTo::create(0.1, 1.0f)));
    }
    if (checkTask() && !_gameOverReceived) taskIdDone();
}

void GameMenuLayer::taskLabel(TextAtlas* label, int index) {
    // The number is read when the pulse peaks, not when the hit was counted. Two hits taking 3
    // down to 1 within 0.1 s both write 1, so the label never falls back to an older value.
    label->setString(std::to_string(_tasks[size_t(index)].remaining));
}

bool GameMenuLayer::checkTask() const { return hud::allTasksDone(_tasks); }
