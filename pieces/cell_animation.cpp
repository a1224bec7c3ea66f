// The piece's looks and its player-facing moves: frame animations, crush-type
// looks, selection, the hint wiggle, shock waves, the hammer, swaps.
#include <cmath>
#include <cstdio>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "pieces/cell.h"

using namespace engine;

namespace {

constexpr float LOOK_FRAME_TIME = 0.1f;
constexpr float ARROW_FRAME_TIME = 0.09f;
constexpr float ARROW_FADE_IN = 0.2f;
// Arrows join decorNode at the default child order, so this value keeps the shake overlay above
// them.
constexpr int DECOR_TOP = 99;
constexpr float SWAP_TIME = 0.12f;
constexpr float FLIGHT_TIME = 0.72f;
constexpr float FLIGHT_TURN = 60;
constexpr int FLIGHT_DEPTH = 10;

// A frame animation of `stem` looping forever.
Action* loopForever(const std::string& stem, float frameTime) {
    return RepeatForever::create(Animate::create(Animation::createFromFrameStem(stem, frameTime)));
}

// The returned word ends the frame stem, and the same number later tags the running look. A number
// without a case gives nullptr, which setAnimation takes as nothing to play.
const char* lookSuffix(int n) {
    switch (n) {
        case Cell::TAG_SHAKE: return "angry";
        case Cell::TAG_COLUMN_LOOK: return "happy_col";
        case Cell::TAG_ROW_LOOK: return "happy_row";
        case Cell::TAG_SELECTED: return "selected";
        case Cell::TAG_EATING: return "eat";
        default: return nullptr;
    }
}

Vec2 unitOf(MDirection dir) {
    Coord c = directionOffset(dir);
    return {float(c.x), float(c.y)};
}

// p turned by `degrees` (counter-clockwise) about `centre`.
Vec2 turnAbout(Vec2 p, Vec2 centre, float degrees) {
    // The usual plane rotation, applied to the offset from the centre. Turning (1, 0) by 90 about
    // the origin gives cos 0 and sin 1, hence (0, 1).
    float a = degreesToRadians(degrees);
    Vec2 d = p - centre;
    return {centre.x + d.x * std::cos(a) - d.y * std::sin(a), centre.y + d.x * std::sin(a) + d.y * std::cos(a)};
}

}  // namespace

void Cell::setAnimation(int n) {
    // A piece being converted by a flower starts neither a look nor the overlay.
    if (getIsConvertByFlower()) return;
    const char* suffix = lookSuffix(n);
    // Unknown looks show nothing.
    if (!suffix) return;
    char stem[64];
    std::snprintf(stem, sizeof stem, "%s_%s", baseName.c_str(), suffix);
    Action* look = loopForever(stem, LOOK_FRAME_TIME);
    // The tag is how setSelected, stopShake and crushInPlace find this endless action again.
    // TAG_SHAKE is also carried by the wiggle in shake, so stopShake ends both on the sprite.
    look->setTag(n);
    sprite->runAction(look);
    if (n == TAG_SHAKE) {
        Sprite* overlay = Sprite::createWithSpriteFrameName("cell_crush_tll_0.png");
        decorNode->addChild(overlay, DECOR_TOP);
        overlay->runAction(loopForever("cell_crush_tll", LOOK_FRAME_TIME));
    }
}

void Cell::addArrow(bool horizontal) {
    Sprite* arrow = Sprite::createWithSpriteFrameName("cell_arrow_0.png");
    arrow->setOpacity(0);
    if (!horizontal) arrow->setRotation(90);
    decorNode->addChild(arrow);
    // An endless loop cannot be a step of a sequence, so a callback starts it once the fade-in is
    // over.
    arrow->runAction(Sequence::create(FadeIn::create(ARROW_FADE_IN), CallFuncN::create([](Node* node) {
        node->runAction(loopForever("cell_arrow", ARROW_FRAME_TIME));
    })));
}

void Cell::setSelected(bool on) {
    bool lookPlays = type == TypeNormal || type == TypeZombie || type == TypeShark;
    // Testing the old state keeps a repeated setSelected(true) from stacking a second look on the
    // sprite. The new state is stored only at the end for this reason.
    if (!selected && crushType == CrushNormal && lookPlays) setAnimation(TAG_SELECTED);
    if (!on) {
        sprite->stopAllActionsByTag(TAG_SELECTED);
        // Stopping the loop leaves whichever frame was showing, so the still picture has to be put
        // back.
        sprite->setSpriteFrame(imagePath);
    }
    // Ice is never selected.
    if (type != TypeIce) selected = on;
}

// Wiggles the three parts and not the piece itself, so the piece's own position stays free for
// moves. It runs until stopShake.
void Cell::shake(MDirection dir) {
    constexpr float SHAKE_DISTANCE = 5;
    constexpr float SHAKE_TIME = 0.3f;
    constexpr float SHAKE_RATE = 2;
    Vec2 offset = unitOf(dir) * SHAKE_DISTANCE;
    for (Node* target : {static_cast<Node*>(sprite), decorNode, markNode}) {
        Action* wiggle = Paced::forever(
            Sequence::create(EaseIn::create(MoveBy::create(SHAKE_TIME, offset), SHAKE_RATE),
                             EaseOut::create(MoveBy::create(SHAKE_TIME, -offset), SHAKE_RATE)));
        wiggle->setTag(TAG_SHAKE);
        target->runAction(wiggle);
    }
}

void Cell::stopShake() {
    for (Node* target : {static_cast<Node*>(sprite), decorNode, markNode}) {
        target->stopAllActionsByTag(TAG_SHAKE);
        // A wiggle is usually cut off partway through a relative move. Without this reset the
        // leftover offset would stay and add to the next one.
        target->setPosition(Vec2::ZERO);
    }
}

void Cell::hitByWave(float delay, int index) {
    // A second wave during the first is dropped, so two pushes never add up on the same parts.
    if (waveRunning) return;
    constexpr float H = 26;
    constexpr Vec2 offsets[] = {{-H, 0}, {-H, H}, {0, H}, {H, H}, {H, 0}, {H, -H}, {0, -H}, {-H, -H}};
    constexpr float PUSH_TIME = 0.12f;
    constexpr float PUSH_RATE = 3;
    waveRunning = true;
    // The table runs clockwise from the left, and the mask wraps larger numbers: 9 becomes 1, the
    // upper left.
    Vec2 offset = offsets[index & 7];
    // Builds a new sequence on each call, because one action can drive only one node.
    auto push = [&] {
        return Sequence::create(DelayTime::create(delay), EaseOut::create(MoveBy::create(PUSH_TIME, offset), PUSH_RATE),
                                EaseOut::create(MoveTo::create(PUSH_TIME, Vec2::ZERO), PUSH_RATE));
    };
    // The three sequences last equally long, so the sprite's alone clears the flag, 0.24 seconds
    // after the delay.
    sprite->runAction(Sequence::create(push(), CallFunc::create([this] { waveRunning = false; })));
    decorNode->runAction(push());
    markNode->runAction(push());
}

void Cell::hitByHammer() {
    setToDelete(true);
    struct Step {
        float seconds, dy;
    };
    // The offsets add up to zero, so the piece ends where it began. The steps get shorter and the
    // whole jiggle takes 0.245 seconds, after which crush runs.
    constexpr Step steps[] = {{0.05f, 2.5f}, {0.045f, -5},  {0.04f, 5},   {0.035f, -5},
                              {0.03f, 5},    {0.025f, -5}, {0.02f, 2.5f}};
    std::vector<FiniteTimeAction*> jiggle;
    for (const Step& s : steps) jiggle.push_back(MoveBy::create(s.seconds, Vec2(0, s.dy)));
    jiggle.push_back(CallFunc::create([this] { crush(); }));
    runAction(Sequence::create(jiggle));
}

// Slides to the square named by coord, so coord must already hold the new place when this is
// called.
void Cell::move() {
    constexpr float MOVE_RATE = 2;
    runAction(Sequence::create(EaseOut::create(MoveTo::create(SWAP_TIME, boardPosition(coord)), MOVE_RATE),
                               CallFunc::create([this] {
                                   // A selected piece only drops its selection and sends nothing.
                                   // When one piece of a swapped pair is selected, the event
                                   // therefore comes once, from the other.
                                   if (selected) setSelected(false);
                                   else EventDispatcher::getInstance().dispatchCustomEvent("event_cell_move_done", this);
                               })));
}

// Shows a refused swap: the parts travel one square and return while the piece's own position and
// coord stay unchanged.
void Cell::moveAndBack(MDirection dir) {
    if (dir == DirNone) return;
    constexpr float BACK_RATE = 1.5f;
    Vec2 offset = unitOf(dir) * board::SQUARE_SIZE;
    auto there = [&] {
        return Sequence::create(EaseOut::create(MoveBy::create(SWAP_TIME, offset), BACK_RATE),
                                EaseIn::create(MoveBy::create(SWAP_TIME, -offset), BACK_RATE));
    };
    sprite->runAction(Sequence::create(there(), CallFunc::create([this] { setSelected(false); })));
    decorNode->runAction(there());
    markNode->runAction(there());
}

void Cell::swapWithAntherCell() {
    sprite->setPosition(Vec2::ZERO);
    setLocalZOrder(FLIGHT_DEPTH);
    Vec2 from = getPosition();
    Vec2 to = boardPosition(coord);
    Vec2 middle = (from + to) * 0.5f;
    // Both control points lie on the same side of the straight line. From (0, 0) to (100, 0) they
    // are about (25, 43) and (75, 43); the flight the other way bends below, so two pieces
    // changing places pass on opposite sides.
    BezierConfig path{turnAbout(from, middle, -FLIGHT_TURN), turnAbout(to, middle, FLIGHT_TURN), to};
    runAction(Sequence::create(BezierTo::create(FLIGHT_TIME, path),
                               CallFunc::create([this] { swapWithAntherCellDone(); })));
}

void Cell::swapWithAntherCellDone() {
    // A listener may drop the last other reference to the piece, and its position is still set
    // after the event.
    engine::RefPtr<Cell> self(this);
    if (getRefreshstate()) {
        // The flag is cleared before the event, so a listener that starts another refresh does not
        // have its flag wiped afterwards.
        setRefreshstate(false);
        EventDispatcher::getInstance().dispatchCustomEvent("event_cell_refresh_done", this);
    } else if (!selected) {
        EventDispatcher::getInstance().dispatchCustomEvent("event_cell_swap_done", this);
    }
    // coord is read again after the listeners ran, so a square changed by them is the one the
    // piece lands on.
    setPosition(boardPosition(coord));
}
