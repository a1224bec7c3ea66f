// Props on the board: the prop menu arms and disarms the hammer, the swap,
// the magic stick (the menu's refresh prop) and the convert prop; the armed
// prop's pointer bobs beside its button, the touch handler hands it its
// target, the pointer flies there and the prop changes the board, and the
// board reports each step back so that the menu counts the prop as used.
// Add moves acts in the display; the board only clears its combo for it.
#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/rules.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "model/prop_menu_rules.h"
#include "engine/render/label.h"
#include "shell/audio.h"
#include "shell/res_string.h"

using namespace engine;

namespace {

constexpr MEffect EFFECT_PROP_STRIKE = 32;
// What an armed prop wants, by the key of its text.
constexpr const char* PROP_HINT_PIECE = "prop_hint_piece";
constexpr const char* PROP_HINT_SWAP = "prop_hint_swap";

// The bobbing of an armed pointer: it grows by a tenth and leans toward its
// lower right by half of that, and back.
constexpr float BOB_TIME = 0.4f;
constexpr float BOB_SCALE = 1.1f;
constexpr float BOB_LEAN = (BOB_SCALE - 1) / 2;
constexpr float BOB_EASE = 2;

// The hammer and the magic stick come down beside the piece and swing.
constexpr Point2 STRIKE_OFFSET{55, -30};
constexpr float STRIKE_FLIGHT = 0.4f;
constexpr float SWING_TIME = 0.2f;
constexpr float SWING_ANGLE = 90;
constexpr float HAMMER_RECOIL = 10;
constexpr float POINTER_FADE = 0.4f;

// The convert's magnet turns slowly while armed and spins onto its piece.
constexpr float ATTRACT_TURN_TIME = 5;
constexpr float ATTRACT_TURN = -120;
constexpr float ATTRACT_SPIN_TIME = 0.8f;
constexpr float ATTRACT_SPIN = -360;
constexpr float ATTRACT_FLIGHT = 0.4f;
constexpr Point2 ATTRACT_PARKED{-100, -100};

// The swap prop's count waits for its two pieces to settle.
constexpr float SWAP_DONE_DELAY = 0.5f;

void dispatch(const char* name, Ref* sender) { EventDispatcher::getInstance().dispatchCustomEvent(name, sender); }

// A piece's position in the board layer, where the pointers live.
Point2 inLayer(const GameLayer* layer, const Cell* cell) {
    return layer->convertToNodeSpace(cell->getParent()->convertToWorldSpace(cell->getPosition()));
}

void bobPointer(GameLayer* layer, Sprite* pointer, const Node* button) {
    Size size = pointer->getContentSize();
    pointer->stopAllActions();
    pointer->setScale(1);
    pointer->setRotation(0);
    pointer->setOpacity(255);
    Point2 centre = layer->convertToNodeSpace(prop_menu::buttonCentre(button));
    pointer->setPosition(centre + Vec2(size.width / 2, -size.height / 2));
    Vec2 lean(size.width * BOB_LEAN, -size.height * BOB_LEAN);
    pointer->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(EaseIn::create(ScaleTo::create(BOB_TIME, BOB_SCALE), BOB_EASE),
                      EaseIn::create(MoveBy::create(BOB_TIME, lean), BOB_EASE)),
        Spawn::create(EaseOut::create(ScaleTo::create(BOB_TIME, 1), BOB_EASE),
                      EaseOut::create(MoveBy::create(BOB_TIME, -lean), BOB_EASE)))));
}

void hidePointer(Sprite* pointer) {
    pointer->stopAllActions();
    pointer->setOpacity(0);
}

// What a prop button asks for; a disarm that finds its prop no longer armed
// (its target already taken, its pointer on the way) changes nothing, so
// that a use under way always reaches its report.
int propRequest(EventCustom* event) {
    auto* button = event->getUserObjectAs<Node>();
    return button ? propRequestOf(button->getUserData()) : 0;
}

// The piece a prop's pointer set out for, if it is still a plain piece on
// the board: while the magic stick or the magnet flies, the player may
// have moved it or a cascade taken it.
bool stillTakes(const GameLayer* layer, const Cell* cell) {
    return cell->isAlive() && !cell->getToDelete() && layer->getCell(cell->getCoord()) == cell &&
           cell->getCrushType() == CrushNormal;
}

}  // namespace

// --- pointers --------------------------------------------------------------------

bool GameLayer::isAtRest() const { return _touchEnabled && !_gameOver; }

// While a move is under way its selected piece belongs to the move (its
// landing reports through it), so a prop armed then leaves it alone; at
// rest the prop takes the selection's look away, and forgets the piece
// when asked.
void GameLayer::releaseSelectionForProp(bool forget) {
    if (!isAtRest()) return;
    if (Cell* selected = liveSelection()) selected->setSelected(false);
    if (forget) clearSelection();
}

void GameLayer::disarmProps() {
    _hammerMode = _swapMode = _refreshMode = _convertMode = false;
    for (Sprite* pointer : {_hammerIcon, _magicStickIcon, _attractIcon})
        if (pointer) hidePointer(pointer);
}

void GameLayer::updatePropHint() {
    const char* key = nullptr;
    if (_gameOverState == level_end::PLAYING) {
        if (_swapMode) key = PROP_HINT_SWAP;
        else if (_hammerMode || _refreshMode || _convertMode) key = PROP_HINT_PIECE;
    }
    _propHint->setVisible(key != nullptr);
    if (!key || key == _propHintKey) return;
    _propHintKey = key;
    _propHint->setString(ResString::getInstance()->get(key));
}

// --- arming and disarming -----------------------------------------------------------
//
// A prop may be armed while a move is still resolving (its button is
// touched during a cascade): it is armed at once, so that the button never
// shows a prop the board ignored, and what would disturb the move (its
// selection, its combo, its hint) is left to it. The target can only be
// touched once the board is at rest.

void GameLayer::onEventPropHammer(EventCustom* event) {
    if (_gameOverState != level_end::PLAYING) return;
    int request = propRequest(event);
    if (request == PROP_ARM) {
        releaseSelectionForProp(false);
        // Mid-move the combo still counts that move's cascades.
        if (isAtRest()) cleanCombo();
        _swapMode = false;
        _hammerMode = true;
        bobPointer(this, _hammerIcon, event->getUserObjectAs<Node>());
    } else if (request == PROP_DISARM && _hammerMode) {
        _hammerMode = false;
        // Deliberate: the bobbing goes on unseen; the next arming restarts it.
        _hammerIcon->setOpacity(0);
    }
}

void GameLayer::onEventPropSwap(EventCustom* event) {
    int request = event->getIntValue();
    if (request == PROP_DISARM) {
        _swapMode = false;
        return;
    }
    if (request != PROP_ARM || _gameOverState != level_end::PLAYING) return;
    releaseSelectionForProp(true);
    if (isAtRest()) {
        cleanCombo();
        cleanHint();
    }
    _hammerMode = false;
    hidePointer(_hammerIcon);
    _swapMode = true;
}

void GameLayer::onEventPropRefresh(EventCustom* event) {
    int request = propRequest(event);
    if (request == PROP_DISARM && _refreshMode) {
        _refreshMode = false;
        _magicStickIcon->setOpacity(0);
        return;
    }
    if (request != PROP_ARM || _gameOverState != level_end::PLAYING) return;
    releaseSelectionForProp(false);
    _refreshMode = true;
    bobPointer(this, _magicStickIcon, event->getUserObjectAs<Node>());
}

void GameLayer::onEventPropConvert(EventCustom* event) {
    if (_gameOverState != level_end::PLAYING) return;
    int request = propRequest(event);
    if (request == PROP_DISARM && _convertMode) {
        _convertMode = false;
        hidePointer(_attractIcon);
        return;
    }
    if (request != PROP_ARM) return;
    if (isAtRest()) {
        cleanCombo();
        cleanHint();
    }
    _convertMode = true;
    _hammerMode = _swapMode = _refreshMode = false;
    hidePointer(_hammerIcon);
    _attractIcon->stopAllActions();
    _attractIcon->setRotation(0);
    _attractIcon->setOpacity(255);
    _attractIcon->setPosition(convertToNodeSpace(prop_menu::buttonCentre(event->getUserObjectAs<Node>())));
    _attractIcon->runAction(RepeatForever::create(RotateBy::create(ATTRACT_TURN_TIME, ATTRACT_TURN)));
    releaseSelectionForProp(true);
}

void GameLayer::onEventPropAdd(EventCustom*) {
    // The moves are the display's; a move under way keeps its combo.
    if (isAtRest()) cleanCombo();
}

// --- the target taken ---------------------------------------------------------------

void GameLayer::usePropOn(Cell* cell) {
    RefPtr<Cell> piece(cell);
    Point2 strikeAt = inLayer(this, cell) + STRIKE_OFFSET;
    rules::ArmedProps armed{_hammerMode, _refreshMode, _convertMode};
    switch (rules::propTargetFor(armed, cell->getCellForm())) {
        case rules::PropTarget::Hammer:
            cleanHint();
            _hammerIcon->stopAllActions();
            _hammerIcon->runAction(Sequence::create(
                MoveTo::create(STRIKE_FLIGHT, strikeAt), RotateBy::create(SWING_TIME, SWING_ANGLE),
                RotateBy::create(SWING_TIME, -SWING_ANGLE), CallFunc::create([this] { hammerActionDone(); }),
                RotateBy::create(SWING_TIME, HAMMER_RECOIL), RotateBy::create(SWING_TIME, -HAMMER_RECOIL),
                FadeOut::create(POINTER_FADE)));
            _hammerMode = false;
            playEffect(EFFECT_PROP_STRIKE);
            setTouchEnable(false);
            break;
        case rules::PropTarget::Refresh:
            advanceGuideStep();
            _refreshMode = false;
            _magicStickIcon->stopAllActions();
            _magicStickIcon->runAction(Sequence::create(
                MoveTo::create(STRIKE_FLIGHT, strikeAt), RotateBy::create(SWING_TIME, SWING_ANGLE),
                RotateBy::create(SWING_TIME, -SWING_ANGLE),
                CallFunc::create([this, piece] { magicstickActionDone(piece.get()); }), FadeOut::create(POINTER_FADE)));
            playEffect(EFFECT_PROP_STRIKE);
            break;
        case rules::PropTarget::Convert:
            cleanHint();
            _convertMode = false;
            _attractIcon->stopAllActions();
            _attractIcon->runAction(Sequence::create(
                Spawn::create(RotateBy::create(ATTRACT_SPIN_TIME, ATTRACT_SPIN),
                              MoveTo::create(ATTRACT_FLIGHT, inLayer(this, cell))),
                CallFunc::create([this, piece] { convertActionDone(piece.get()); })));
            clearSelection();
            playEffect(EFFECT_PROP_STRIKE);
            dispatch("event_prop_use_conver", this);
            break;
        case rules::PropTarget::None: break;
    }
}

// --- the props' effects ---------------------------------------------------------------

void GameLayer::hammerActionDone() {
    Cell* cell = liveSelection();
    // A level that ended while the hammer came down (time ran out) is
    // converting its moves; a strike now would upset that wave's count, and
    // the hammer is not spent.
    if (_gameOver) {
        clearSelection();
        return;
    }
    if (!cell || !cell->isAlive() || cell->getToDelete()) {
        // Nothing left to strike: the hammer is spent on the empty square
        // and the board takes touches again.
        clearSelection();
        setTouchEnable(true);
        dispatch("event_prop_hammer_done", this);
        return;
    }
    RefPtr<Cell> piece(cell);
    Coord c = cell->getCoord();
    _crushDoneCount = 0;
    _crushedCount = 1;
    _crushingList.clear();
    _crushingList.pushBack(cell);
    cell->hitByHammer();
    crushInTypeIfneed(cell);
    resetSnowCoord(c);
    resetIceCoord(c);
    if (_tapCount > 0) checkAroundSnow(cell);
    hitZacByHammer(c);
    // A piece struck beside the boss hurts it as one of a crushed group does.
    if (_gameMode == GameMap::ModeBoss && checkBeSideBoss(c)) hurtBoss(rules::BOSS_DAMAGE_PER_PIECE);
    clearSelection();
    setTouchEnable(false);
    dispatch("event_prop_hammer_done", this);
}

void GameLayer::magicstickActionDone(Cell* cell) {
    RefPtr<Cell> piece(cell);
    dispatch("event_prop_resetstate", this);
    dispatch("event_prop_refresh_done", this);
    bool row = Random::getInstance().rand() % 2 == 1;
    if (_selectedCell == cell) clearSelection();
    if (stillTakes(this, cell)) {
        cell->setSelected(false);
        cell->transformCrushType(row ? CrushRow : CrushColumn);
    }
    _touchReleased = true;
}

void GameLayer::convertActionDone(Cell* cell) {
    RefPtr<Cell> piece(cell);
    cleanHint();
    if (stillTakes(this, cell)) {
        cell->transformCrushType(CrushAll);
        cell->setSelected(false);
    }
    _attractIcon->setOpacity(0);
    _attractIcon->setPosition(ATTRACT_PARKED);
    dispatch("event_prop_convert_done", this);
}

// --- the swap prop's landing ------------------------------------------------------------

void GameLayer::onEventSwapDone(EventCustom* event) {
    if (_gameOverState != level_end::PLAYING) return;
    _swapMode = false;
    // Only the first of the two landings finds the selection; reshuffle
    // flights report their landings by another event.
    Cell* selected = _selectedCell;
    if (!selected) return;
    RefPtr<Cell> keep(selected);
    scheduleOnce([this](float) { dispatch("event_prop_swap_done", this); }, SWAP_DONE_DELAY, "prop_swap_done");
    selected->setLocalZOrder(0);
    if (auto* reporter = event->getUserObjectAs<Cell>()) reporter->setLocalZOrder(0);
    selected->setSelected(false);
    clearSelection();
    // The touch comes back first, so that the settle check can take it away
    // again when the swap made a line.
    setTouchEnable(true);
    checkCrushAndHint();
}
