// Crushing a piece, each kind with its own look, and the two attractions
// that pull a piece into a special piece.
#include <cmath>

#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/media/armature.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/scene.h"
#include "pieces/cell.h"
#include "pieces/effects.h"

using namespace engine;

namespace {

constexpr const char* CRUSH_DONE = "event_cell_crush_done";
constexpr float SHARK_MEAL_REPORT = 0.18f;
constexpr float FADE_TIME = 0.3f;
constexpr float SHRINK_TIME = 0.2f;
constexpr float SHRINK_SCALE = 0.5f;
constexpr float EFFECT_GLOBAL_Z = 100;
constexpr int FLIGHT_DEPTH = 10;
constexpr const char* AREA_ARMATURE = "wuxiao_baozha";
constexpr const char* AREA_ARMATURE_FILE = "armature/wuxiao_baozha.ExportJson";

// The end of every crush: the report to the board, then the removal. The
// call keeps the piece alive until both have run.
CallFunc* reportAndRemove(Cell* cell) {
    // The report comes first so that the event goes out while the piece still has its place in the
    // node tree; crushDone then takes it out.
    RefPtr<Cell> keep(cell);
    return CallFunc::create([keep] {
        keep->sendCrushEvent();
        keep->crushDone();
    });
}

// p turned by `degrees` (counter-clockwise) about `centre`.
Vec2 turnAbout(Vec2 p, Vec2 centre, float degrees) {
    // A quarter turn shows the direction: (1, 0) about (0, 0) by 90 degrees becomes (0, 1).
    float a = degreesToRadians(degrees);
    Vec2 d = p - centre;
    return {centre.x + d.x * std::cos(a) - d.y * std::sin(a), centre.y + d.x * std::sin(a) + d.y * std::cos(a)};
}

}  // namespace

// The delay must be stored before crush, which reads it while building its actions. The bubble,
// CrushAll, ice and stone branches wait for it; the others keep their own timing.
void Cell::delayCrush(float seconds) {
    crushDelay = seconds;
    crush();
}

// The order of the tests decides the look: a shark meal comes before a bubble, a bubble before
// CrushAll, and only then does the type count. An ice piece hit by CrushAll therefore spins
// instead of breaking.
void Cell::crush() {
    // A piece is crushed at most once.
    if (!alive) return;
    // Cleared before anything is started, so a second crush or an attraction requested while the
    // actions still run returns at once. The attractions share this flag.
    alive = false;
    RefPtr<Cell> keep(this);

    if (getShakeAte()) {
        // The shark has already taken the piece's map entry; once reported
        // the eaten piece leaves the board node too.
        setVisible(false);
        // The event is dispatched directly instead of through sendCrushEvent, so this path changes
        // neither the piece map nor the tile code.
        sprite->runAction(Sequence::create(DelayTime::create(SHARK_MEAL_REPORT), CallFunc::create([keep] {
            EventDispatcher::getInstance().dispatchCustomEvent(CRUSH_DONE, keep.get());
            keep->crushDone();
        })));
        return;
    }
    if (surplusStepsBubble) {
        // Reports only after the fade: a delay of 0.5 gives the report at 0.6 seconds.
        sprite->runAction(Sequence::create(DelayTime::create(crushDelay), FadeOut::create(0.1), reportAndRemove(this)));
        return;
    }
    if (crushType == CrushAll) {
        sprite->setGlobalZOrder(EFFECT_GLOBAL_Z);
        // Has to come before the spin is started, or it would stop the spin as well.
        sprite->stopAllActions();
        sprite->runAction(RepeatForever::create(RotateBy::create(1, -500)));
        if (getAddQiPao()) {
            Sprite* bubble = Sprite::createWithSpriteFrameName("lv_map_qipao_0.png");
            bubble->setGlobalZOrder(EFFECT_GLOBAL_Z - 1);
            bubble->setScale(0.6f);
            addChild(bubble);
            bubble->runAction(Sequence::create(DelayTime::create(0.7),
                                               Animate::create(Animation::createFromFrameStem("lv_map_qipao", 0.03f)),
                                               FadeOut::create(0.2)));
        } else {
            Vec2 centre(board::SQUARE_SIZE / 2, board::SQUARE_SIZE / 2);
            addSelfRemovingParticles(sprite, "star/longjuanfeng_xuanzhuan.plist", centre);
            addSelfRemovingParticles(sprite, "star/longjuanfeng.plist", centre);
            hideDecorations();
        }
        // This runs on the piece while the endless spin runs on the sprite, so the two do not wait
        // for each other. Report and removal are 1.1 seconds apart: with a delay of 0.2 the report
        // comes at 0.2 and the removal at 1.3, and the effect stays visible in between.
        runAction(Sequence::create(DelayTime::create(crushDelay), CallFunc::create([keep] { keep->sendCrushEvent(); }),
                                   DelayTime::create(0.3), DelayTime::create(0.8),
                                   CallFunc::create([keep] { keep->crushDone(); })));
        return;
    }
    switch (type) {
        case TypeIce:
            sprite->setSpriteFrame("star_ice_broken.png");
            // The broken picture is shown for the delay plus 0.3 seconds, then the report goes out
            // and the pieces drop and fade for another 0.3. With a delay of 0.2 that is a report
            // at 0.5 and removal at 0.8, so the square is reported before the picture is gone.
            sprite->runAction(Sequence::create(
                DelayTime::create(crushDelay + FADE_TIME), CallFunc::create([keep] { keep->sendCrushEvent(); }),
                Spawn::create(FadeOut::create(FADE_TIME), MoveBy::create(FADE_TIME, Vec2(0, -50))),
                CallFunc::create([keep] { keep->crushDone(); })));
            return;
        case TypeStone:
            // Same timing as ice. The report also rewrites the stone's tile code, so the square
            // changes before the fade begins.
            sprite->runAction(Sequence::create(
                DelayTime::create(crushDelay + FADE_TIME), CallFunc::create([keep] { keep->sendCrushEvent(); }),
                Spawn::create(EaseBackIn::create(FadeOut::create(FADE_TIME)),
                              EaseBackIn::create(ScaleBy::create(FADE_TIME, 1.1f))),
                CallFunc::create([keep] { keep->crushDone(); })));
            return;
        case TypeKey:
        case TypeBomb:
            // The whole piece slides one square down, then shrinks, then fades, one after the
            // other. Report and removal wait for all three, so the piece keeps its map entry until
            // the end.
            runAction(Sequence::create(MoveBy::create(FALL_STEP_TIME, Vec2(0, -board::SQUARE_SIZE)),
                                       ScaleTo::create(SHRINK_TIME, SHRINK_SCALE), FadeOut::create(SHRINK_TIME),
                                       reportAndRemove(this)));
            return;
        default: crushInPlace(); return;
    }
}

void Cell::hideDecorations() {
    decorNode->setVisible(false);
    markNode->setVisible(false);
}

void Cell::crushInPlace() {
    hideDecorations();
    // Relies on the tags from TAG_SHAKE to TAG_SELECTED being consecutive numbers. A new tag
    // placed between them is stopped here as well.
    for (int tag = TAG_SHAKE; tag <= TAG_SELECTED; ++tag) sprite->stopAllActionsByTag(tag);
    Vec2 centre(board::SQUARE_SIZE / 2, board::SQUARE_SIZE / 2);
    if (crushType == CrushArea) {
        // When the armature cannot be loaded or created the crush goes on with the particles
        // alone.
        if (ArmatureDataManager::getInstance().addArmatureFileInfo(AREA_ARMATURE_FILE)) {
            if (Armature* blast = Armature::create(AREA_ARMATURE)) {
                blast->setPosition(centre);
                blast->getAnimation()->play(AREA_ARMATURE);
                sprite->addChild(blast);
            }
        }
        addSelfRemovingParticles(sprite, "star/wuxiao_baozha_lizi_1.plist", centre);
    }

    Scene* scene = Director::getInstance().getRunningScene();
    Node* parent = getParent();
    // The burst lives in the scene, not on the board, so the piece's position goes through world
    // space first and then into the scene's own space.
    Vec2 where = parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
    if (scene) {
        Sprite* burst = Sprite::createWithSpriteFrameName("sanxiao_0.png");
        burst->setPosition(scene->convertToNodeSpace(where));
        scene->addChild(burst);
        Vec2 at = burst->getPosition();
        // The burst carries the piece's report, which comes after 0.1 seconds. Because the burst
        // is not a child of the piece, removing the piece at that point does not cut off the
        // animation and particles that follow.
        std::vector<FiniteTimeAction*> steps{DelayTime::create(0.1), reportAndRemove(this)};
        if (crushAnimation) steps.push_back(Animate::create(crushAnimation.get()));
        // The particle callback needs the scene after the animation has played, so it holds its
        // own reference.
        RefPtr<Scene> home(scene);
        steps.push_back(CallFunc::create([home, at] { addSelfRemovingParticles(home.get(), "star/sanxiao_baozha.plist", at); }));
        steps.push_back(RemoveSelf::create());
        burst->runAction(Sequence::create(steps));
    } else {
        // Off the stage (tests, a board being torn down): the report still comes.
        runAction(Sequence::create(DelayTime::create(0.1), reportAndRemove(this)));
    }
    sprite->runAction(Sequence::create(ScaleTo::create(SHRINK_TIME, SHRINK_SCALE), CallFunc::create([this] {
        sprite->setScale(1);
        sprite->setOpacity(0);
    })));
}

void Cell::sendCrushEvent() {
    // Erasing the map entry may drop a reference to the piece, and the event below still passes it
    // on.
    RefPtr<Cell> keep(this);
    // A key leaves its map entry to the board, which collects it.
    if (type != TypeKey && boardCells) {
        auto it = boardCells->find(coordKey(coord));
        // The entry is erased only while it still holds this very piece; another piece may have
        // taken the coordinate by now and must stay.
        if (it != boardCells->end() && it->second.get() == this) boardCells->erase(it);
    }
    // Set before the dispatch, so listeners that read the map already find the plain code.
    if (type == TypeStone) GameMap::getInstance()->setTileMapValue(coord.x, coord.y, tile::PLAIN);
    EventDispatcher::getInstance().dispatchCustomEvent(CRUSH_DONE, this);
}

void Cell::crushDone() {
    // Removal from the parent may release the last other reference while this method is still
    // running.
    RefPtr<Cell> keep(this);
    // A bubble of the surplus steps sends this further event while it is still visible and
    // attached to its parent.
    if (surplusStepsBubble) EventDispatcher::getInstance().dispatchCustomEvent("event_cell_to_phy", this);
    sprite->setVisible(false);
    hideDecorations();
    removeFromParent();
}

void Cell::attractTo(Point2 target) {
    if (!alive) return;
    alive = false;
    runAction(Sequence::create(EaseIn::create(MoveTo::create(0.18, target), 1), reportAndRemove(this)));
}

void Cell::attractByFlower(Point2 target) {
    if (!alive) return;
    alive = false;
    constexpr float ROCK_TIME = 0.1f;
    constexpr float ROCK_ANGLE = 15;
    constexpr float FLIGHT_TIME = 0.6f;
    setLocalZOrder(FLIGHT_DEPTH);
    Vec2 from = getPosition();
    // The curve swings around the target instead of heading straight for it. The start is turned
    // by 100 degrees and the midpoint by 210: from (100, 0) to (0, 0) the turned points are about
    // (-17, 98) and (-43, -25).
    BezierConfig path{turnAbout(from, target, 100), turnAbout((from + target) * 0.5f, target, 210), target};
    RefPtr<Cell> keep(this);
    // Five rocks of 0.1 seconds leave the piece tilted by 15 degrees. The flight then takes 0.6
    // seconds, so the report comes after 1.1 seconds.
    runAction(Sequence::create(
        RotateBy::create(ROCK_TIME, ROCK_ANGLE), RotateBy::create(ROCK_TIME, -ROCK_ANGLE),
        RotateBy::create(ROCK_TIME, ROCK_ANGLE), RotateBy::create(ROCK_TIME, -ROCK_ANGLE),
        RotateBy::create(ROCK_TIME, ROCK_ANGLE),
        Spawn::create(BezierTo::create(FLIGHT_TIME, path), CallFunc::create([keep] { keep->fadeOutAct(); }),
                      FadeOut::create(FLIGHT_TIME), RotateBy::create(FLIGHT_TIME, -180)),
        reportAndRemove(this)));
}

// Lasts 0.6 seconds, as long as the flight in attractByFlower that starts it. The sprite shrinks
// all the way but starts to fade only in the second half.
void Cell::fadeOutAct() {
    sprite->runAction(Spawn::create(ScaleTo::create(0.6, 0.6f),
                                    Sequence::create(DelayTime::create(0.3), FadeOut::create(0.3))));
}
