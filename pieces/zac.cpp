/*
 * Moves a house's zacs out over the board and back, driven by three events. A crush reaches the
 * house, which either scatters its resting zacs or catches those in reach; the end of a move makes
 * every zac that is out take a step, and a zac reaching a home square reports back through the
 * dispatcher. _outCount holds the zacs neither caught nor home, _liveCount those not caught, and
 * together with _homeComingCount they decide between a new round and a finished house. setCoord
 * has to follow create, since it is what makes the home squares and the zacs.
 */
#include "pieces/zac.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/animation.h"
#include "pieces/cell.h"

using namespace engine;

namespace {

// Marks the wobble on the picture, so that a new one can replace the one still running.
constexpr int TAG_SHAKE = 1;
constexpr float LEAP_MIN_TIME = 0.3f;
constexpr float LEAP_SPREAD_TIME = 0.5f;
constexpr float LEAP_SCALE = 2.0f;
constexpr float LEAP_EASE = 2.0f;
// After landing a zac still counts as at home this long.
constexpr float SETTLE_AFTER_LEAP = 1.0f;
constexpr float WALK_EASE = 2.0f;
// The stretch lies along the direction of the walk and the squash across it.
constexpr float WALK_STRETCH = 2.2f;
constexpr float WALK_SQUASH = 0.2f;
constexpr float CAUGHT_PAUSE = 0.5f;
constexpr float CAUGHT_FADE_TIME = 0.2f;
constexpr float CAUGHT_SCALE = 2.0f;
constexpr Point2 BLOCK_PICTURE_OFFSET{26, 26};
// Draws of a landing square before the house takes any free square.
constexpr int LANDING_DRAWS = 32;

int sign(int v) { return (v > 0) - (v < 0); }

bool contains(const std::vector<Coord>& cells, Coord c) {
    return std::find(cells.begin(), cells.end(), c) != cells.end();
}

}  // namespace

// --- one zac -------------------------------------------------------------------

ZacCell* ZacCell::create(Coord c) {
    auto* zac = new ZacCell();
    return finishCreate(zac, zac->init(c));
}

// The zac starts at rest, with its current and its home square the same; placing the node on the
// board is left to the house.
bool ZacCell::init(Coord c) {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    _atHome = true;
    _out = false;
    _coord = c;
    _homeCoord = c;
    _picture = Sprite::createWithSpriteFrameName(PICTURE_FRAME);
    if (!_picture) return false;
    addChild(_picture);
    return true;
}

bool ZacCell::isHomeCell(Coord c) const { return contains(_homeCells, c); }

// Runs on the picture, not on the zac, so it leaves the zac's own scale to the leap and the walk.
// The targets are absolute and end at 1, so a wobble cut short by another still finishes in the
// right shape.
void ZacCell::shakeAct() {
    _picture->stopActionByTag(TAG_SHAKE);
    auto wobble = [](double time, float sx, float sy) { return EaseIn::create(ScaleTo::create(time, sx, sy), 1); };
    Action* shake = _picture->runAction(Sequence::create(wobble(0.08, 0.6f, 1.4f), wobble(0.07, 1.3f, 0.7f),
                                                         wobble(0.06, 0.8f, 1.2f), wobble(0.05, 1.1f, 0.9f),
                                                         wobble(0.04, 1.0f, 1.0f)));
    shake->setTag(TAG_SHAKE);
}

// The square changes at once, so zacs choosing a step already see it as taken. _out stays false
// until the leap and the settling time are over, so until then the zac can neither be caught nor
// told to walk.
void ZacCell::jumpToCoord(Coord d) {
    _coord = d;
    _leaping = true;
    // The random part makes the zacs of one scatter land at different moments.
    float t = LEAP_MIN_TIME + LEAP_SPREAD_TIME * float(Random::getInstance().lrand48Fraction());
    runAction(Sequence::create(
        Spawn::create(EaseInOut::create(MoveTo::create(t, board::squareCentre(d)), LEAP_EASE),
                      Sequence::create(ScaleTo::create(t / 2, LEAP_SCALE), ScaleTo::create(t / 2, 1.0f))),
        CallFunc::create([this] { shakeAct(); }), DelayTime::create(SETTLE_AFTER_LEAP), CallFunc::create([this] {
            _leaping = false;
            _atHome = false;
            _out = true;
        })));
}

void ZacCell::move(Coord n) {
    if (!_out || _atHome) return;
    // One square along a row or a column; anything else is no step at all,
    // so that where the zac is drawn and the square it is on never part.
    Coord step{n.x - _coord.x, n.y - _coord.y};
    // From {3, 4} a call with {4, 5} gives 1 + 1 = 2, so the zac stays on {3, 4}.
    if (std::abs(step.x) + std::abs(step.y) != 1) {
        step = Coord::ZERO;
        n = _coord;
    }
    // Each half of the walk covers half a square, so the zac is at its most stretched on the
    // border between the two squares.
    Point2 half = step.toVec2() * (board::SQUARE_SIZE / 2);
    bool across = step.x != 0;
    FiniteTimeAction* first;
    FiniteTimeAction* second;
    if (step == Coord::ZERO) {
        // A zac that stays (its way is blocked, or it landed on a home
        // square) takes the time of a walk, so that it arrives with the rest.
        first = DelayTime::create(WALK_HALF_TIME);
        second = DelayTime::create(WALK_HALF_TIME);
        shakeAct();
    } else {
        first = EaseOut::create(Spawn::create(ScaleTo::create(WALK_HALF_TIME, across ? WALK_STRETCH : WALK_SQUASH,
                                                              across ? WALK_SQUASH : WALK_STRETCH),
                                              MoveBy::create(WALK_HALF_TIME, half)),
                                WALK_EASE);
        second = EaseIn::create(Spawn::create(ScaleTo::create(WALK_HALF_TIME, 1.0f), MoveBy::create(WALK_HALF_TIME, half)),
                                WALK_EASE);
    }
    // _coord changes only in moveDone, so during the walk a catch still tests the square the zac
    // is leaving.
    runAction(Sequence::create(first, second, CallFunc::create([this, n, step] {
                                   if (step != Coord::ZERO) shakeAct();
                                   moveDone(n);
                               })));
}

// Reaching any home square of the house counts as being home, and the zac is then drawn on its own
// one. The flags and the position are set before the event goes out, because the last zac to
// return makes the house revive them all, this one included, during the dispatch.
void ZacCell::moveDone(Coord n) {
    if (!_out) return;
    _coord = n;
    if (!isHomeCell(n) || _atHome) return;
    _atHome = true;
    _out = false;
    setPosition(board::squareCentre(_homeCoord));
    EventDispatcher::getInstance().dispatchCustomEvent(Zac::BACK_HOME_EVENT, this);
    shakeAct();
}

// Stopping the actions also drops a walk's pending moveDone, so a caught zac cannot report home
// later. The scale is reset because a walk may have been cut off while stretched.
void ZacCell::crush() {
    if (!_out || _atHome) return;
    _out = false;
    // A zac caught on its way stops where it is.
    stopAllActions();
    setScale(1);
    shakeAct();
    // The wobble lasts 0.3 seconds in all and the pause 0.5, so the two never scale the picture at
    // the same time.
    _picture->runAction(Sequence::create(
        DelayTime::create(CAUGHT_PAUSE),
        Spawn::create(EaseBackOut::create(ScaleTo::create(CAUGHT_FADE_TIME, CAUGHT_SCALE)),
                      FadeOut::create(CAUGHT_FADE_TIME))));
}

// Undoes every state a zac can be in: a leap or walk under way on the node, and the growth and
// fade that a catch leaves on the picture. The wobble comes last, as stopping the picture's
// actions would end it.
void ZacCell::revive() {
    _out = false;
    _leaping = false;
    _atHome = true;
    stopAllActions();
    setScale(1);
    _picture->stopAllActions();
    _picture->setOpacity(255);
    _picture->setScale(1);
    _coord = _homeCoord;
    setPosition(board::squareCentre(_homeCoord));
    shakeAct();
}

// --- the house ---------------------------------------------------------------------

Zac* Zac::create(zform form) {
    auto* house = new Zac();
    return finishCreate(house, house->init(form));
}

// A form other than FORM_PLUS becomes FORM_BLOCK, so the picture's stem ends in 0 or 1. No zacs
// exist yet when this returns.
bool Zac::init(zform form) {
    if (!Node::init()) return false;
    _form = form == FORM_PLUS ? FORM_PLUS : FORM_BLOCK;
    _scattered = false;
    _done = false;
    _outCount = 0;
    _homeComingCount = 0;
    _liveCount = 0;
    setCascadeOpacityEnabled(true);

    char stem[32];
    std::snprintf(stem, sizeof stem, "zac_home_%d", _form);
    _housePicture = Sprite::createWithSpriteFrameName(std::string(stem) + "_0.png");
    if (!_housePicture) return false;
    _housePicture->runAction(RepeatForever::create(Animate::create(Animation::createFromFrameStem(stem, HOUSE_FRAME_TIME))));
    addChild(_housePicture);
    if (_form == FORM_BLOCK) _pictureOffset = BLOCK_PICTURE_OFFSET;

    registerListener("event_cell_crush_done", &Zac::onEventCellCrush);
    registerListener("event_all_cell_act_done", &Zac::onEventMove);
    registerListener(BACK_HOME_EVENT, &Zac::onEventBackHome);
    return true;
}

void Zac::registerListener(const char* name, void (Zac::*handler)(EventCustom*)) {
    auto* listener = EventListenerCustom::create(name, [this, handler](EventCustom* e) { (this->*handler)(e); });
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

// The order fixes the zac ids and settles ties in getNextMoveCoord. For c = {3, 3} the plus is {4,
// 3}, {3, 4}, {2, 3}, {3, 2}, {3, 3}, with c in the middle; the block is {3, 3}, {3, 4}, {4, 4},
// {4, 3}, with c at its lower left.
std::vector<Coord> Zac::homeCellsOf(zform form, Coord c) {
    if (form == FORM_PLUS) return {c + Coord::RIGHT, c + Coord::UP, c + Coord::LEFT, c + Coord::DOWN, c};
    return {c, c + Coord::UP, c + Coord::RIGHT_UP, c + Coord::RIGHT};
}

void Zac::setCoord(Coord c) {
    _coord = c;
    _homeCells = homeCellsOf(_form, c);
    _housePicture->setPosition(board::squareCentre(c) + _pictureOffset);
    initSpriteVec();
}

// Replaces the zacs by a new set, one for each home square, so _homeCells must be filled first. A
// zac that can't be created is left out, and _liveCount counts those really made.
void Zac::initSpriteVec() {
    for (ZacCell* zac : _zacs) zac->removeFromParent();
    _zacs.clear();
    for (size_t j = 0; j < _homeCells.size(); ++j) {
        ZacCell* zac = ZacCell::create(_homeCells[j]);
        if (!zac) continue;
        zac->setPosition(board::squareCentre(_homeCells[j]));
        zac->setZacId(int(j));
        // Each zac gets the whole list, as it may come home through a square other than its own.
        zac->setHomeCells(_homeCells);
        addChild(zac);
        _zacs.pushBack(zac);
    }
    _liveCount = int(_zacs.size());
}

bool Zac::isHomeCell(Coord c) const { return contains(_homeCells, c); }

bool Zac::inZacCell(Coord c) const {
    for (ZacCell* zac : _zacs)
        if (zac->isOut() && zac->getCoord() == c) return true;
    return false;
}

// The settling time is part of the leap's sequence, so a zac that has landed still counts here
// until it is out.
bool Zac::hasWorkPending() const {
    for (ZacCell* zac : _zacs)
        if (zac->isOnTheWay()) return true;
    return false;
}

// --- startling and catching --------------------------------------------------------

void Zac::onEventCellCrush(EventCustom* event) {
    // One home square beside the crush is enough to scatter the whole house. That crush catches
    // nobody, since the zacs have only begun to leap.
    if (_done) return;
    auto* cell = event->getUserObjectAs<Cell>();
    if (!cell) return;
    Coord p = cell->getCoord();
    if (!_scattered) {
        for (Coord home : _homeCells) {
            if (home.aroundOf(p)) {
                zacHurt();
                return;
            }
        }
        return;
    }
    catchWhere([p](Coord at) { return at.aroundOf(p); });
}

void Zac::hitByHammer(Coord c) {
    if (_done) return;
    catchWhere([c](Coord at) { return at == c; });
}

// The check for a new round waits until the loop is over, so one crush catches every zac in its
// reach first. It covers the case where the last zac out is caught after others came home.
// _homeComingCount must be above 0 because a house that was never startled also has an _outCount
// of 0.
void Zac::catchWhere(const std::function<bool(Coord)>& caught) {
    for (ZacCell* zac : _zacs)
        if (!_done && zac->isOut() && caught(zac->getCoord())) catchZac(zac);
    if (!_done && _outCount == 0 && _homeComingCount > 0) reviveAll();
}

// Both counts fall here, while a return home lowers only _outCount. Of four zacs, three caught and
// one home leave _liveCount at 1, so the chase restarts; four caught leave it at 0.
void Zac::catchZac(ZacCell* zac) {
    --_outCount;
    --_liveCount;
    zac->crush();
    // The house is done before anyone hears of the last catch: whatever the
    // news sets off (the end of the level) finds it finished.
    if (_liveCount <= 0) _done = true;
    EventDispatcher& dispatcher = EventDispatcher::getInstance();
    // Listeners receive the address of the house's own counter, which already leaves out this
    // catch.
    dispatcher.dispatchCustomEvent("event_update_tap", &_liveCount);
    dispatcher.dispatchCustomEvent("event_score_update", &_catchScore);
}

void Zac::zacHurt() {
    if (_scattered) return;
    _scattered = true;
    _homeComingCount = 0;
    // Leaping zacs count as out from the start, so _outCount cannot reach 0 while one of them is
    // still in the air.
    _outCount = _liveCount = int(_zacs.size());
    // Five destinations, one on each edge and a fifth on any of them; a
    // house of four zacs draws the fifth all the same.
    std::vector<Coord> destinations;
    // Each draw is given the squares chosen so far, which keeps the landing squares apart.
    for (int side = 0; side < SIDES; ++side) destinations.push_back(landingCoord(side, destinations));
    destinations.push_back(landingCoord(-1, destinations));
    for (size_t j = 0; j < _zacs.size() && j < destinations.size(); ++j) _zacs[j]->jumpToCoord(destinations[j]);
    EventDispatcher::getInstance().dispatchCustomEvent("event_zac_scatter", this);
}

// Sides 0 to 3 are left, top, right and bottom. A draw of 9 gives 9 % 7 + 1 = 3, so side 0 yields
// {0, 3}.
Coord Zac::getRandCoord(int side) {
    int r = int(Random::getInstance().lrand48() % EDGE_SPAN) + 1;
    switch (side) {
        case 0: return {0, r};
        case 1: return {r, board::ROWS - 1};
        case 2: return {board::COLUMNS - 1, r};
        case 3: return {r, 0};
        default: return {0, 0};
    }
}

Coord Zac::landingCoord(int side, const std::vector<Coord>& taken) const {
    auto free = [&](Coord c) {
        return !contains(taken, c) && !isHomeCell(c) && (!_standingTest || _standingTest(c));
    };
    for (int draw = 0; draw < LANDING_DRAWS; ++draw) {
        // The side is drawn anew on each try when none is given.
        int s = side >= 0 ? side : int(Random::getInstance().lrand48() % SIDES);
        Coord c = getRandCoord(s);
        // Inwards from the drawn edge square, across the board.
        static constexpr Coord INWARDS[SIDES] = {Coord::RIGHT, Coord::DOWN, Coord::LEFT, Coord::UP};
        // INWARDS is indexed by the same side numbers as getRandCoord, so the two must keep one
        // order.
        for (; board::isOnBoard(c); c = c + INWARDS[s])
            if (free(c)) return c;
    }
    // A board with no free square on the lines drawn: any free square.
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < board::ROWS; ++y)
            if (free({x, y})) return {x, y};
    // The square returned here has passed no test, so it may be taken or a home square; the caller
    // always gets a destination.
    engine::log("Zac: no square left for a zac to land on");
    return getRandCoord(side >= 0 ? side : 0);
}

// --- walking home -------------------------------------------------------------------

void Zac::onEventMove(EventCustom*) {
    if (_done) return;
    // No two zacs ever share a square that is not a home square: a zac does
    // not step where another stands, is going or is still landing. One that
    // stood still keeps its square; one that moved on frees it for those
    // after it.
    std::vector<Coord> taken;
    for (ZacCell* zac : _zacs)
        if (zac->isOut() || zac->isLeaping()) taken.push_back(zac->getCoord());
    for (ZacCell* zac : _zacs) {
        if (!zac->isOut()) continue;
        Coord from = zac->getCoord();
        Coord n = getNextMoveCoord(from, taken);
        if (n != from) {
            // Every zac that is out put its square in the list, so the search finds an entry. Only
            // one entry is erased, so a square listed twice stays taken for the other zac.
            taken.erase(std::find(taken.begin(), taken.end(), from));
            taken.push_back(n);
        }
        zac->move(n);
    }
}

// Heads for the nearest home square by squared distance, the earlier in the list on a tie. With
// the block at {3, 3}, a zac on {0, 6} gets 18, 13, 20 and 25, so it makes for {3, 4}, and its
// choices are {1, 6} and {0, 5}.
Coord Zac::getNextMoveCoord(Coord c, const std::vector<Coord>& taken) const {
    if (_homeCells.empty()) return c;
    Coord home = _homeCells.front();
    int best = -1;
    for (Coord h : _homeCells) {
        int dx = h.x - c.x, dy = h.y - c.y;
        int d = dx * dx + dy * dy;
        if (best < 0 || d < best) {
            best = d;
            home = h;
        }
    }
    Coord across{sign(home.x - c.x), 0};
    Coord upDown{0, sign(home.y - c.y)};
    // The first step to try, and the other way towards home if any.
    Coord first = across;
    Coord other = Coord::ZERO;
    if (upDown.y != 0) {
        // The coin is tossed only if both directions lead closer; in line with the target there is
        // a single way to go.
        bool horizontal = across.x != 0 && Random::getInstance().lrand48() % 2 == 0;
        first = horizontal ? across : upDown;
        other = across.x == 0 ? Coord::ZERO : (horizontal ? upDown : across);
    }
    auto allowed = [&](Coord n) {
        // Home squares are open even when taken, since a zac that reaches one leaves the chase.
        return isHomeCell(n) || (!contains(taken, n) && (!_standingTest || _standingTest(n)));
    };
    if (allowed(c + first)) return c + first;
    if (other != Coord::ZERO && allowed(c + other)) return c + other;
    // Both ways are taken or lead off the board: the zac waits for a move.
    return c;
}

// The event goes through the shared dispatcher, so zacs of another house are told apart by looking
// in _zacs.
void Zac::onEventBackHome(EventCustom* event) {
    auto* zac = event->getUserObjectAs<ZacCell>();
    if (!zac || !_zacs.contains(zac) || _done) return;
    ++_homeComingCount;
    --_outCount;
    if (_outCount <= 0) reviveAll();
}

// The counters are reset before the event, so its listeners read the full number again. With
// _scattered cleared, the next crush beside the house can startle it anew.
void Zac::reviveAll() {
    _scattered = false;
    _homeComingCount = 0;
    _outCount = _liveCount = int(_zacs.size());
    EventDispatcher::getInstance().dispatchCustomEvent("event_update_tap", &_liveCount);
    for (ZacCell* zac : _zacs) zac->revive();
}
