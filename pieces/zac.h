#pragma once
// The Zac home: a small house over a group of board squares with one zac
// resting on each of them. A crush beside the house startles the zacs out
// to the four edges of the board; after every resolved move each walks one
// square back. A crush beside a zac (or the hammer on its square) catches
// it. When every zac still out is caught or home and at least one came
// home, all of them (the caught ones too) are back and the chase starts
// over; when all are caught at once the home is done.
//
// `Zac` is the house and `ZacCell` one zac, a child of the house. Both live
// in the board node's space: the house stays at its origin and places its
// picture and its zacs on board positions.
#include <functional>
#include <vector>

#include "model/types.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"

namespace engine {
class EventCustom;
}

class ZacCell : public engine::Node {
public:
    static constexpr const char* PICTURE_FRAME = "zac_cell.png";
    // Seconds of a walk of one square, in two halves.
    static constexpr float WALK_HALF_TIME = 0.2f;

    static ZacCell* create(Coord c);
    bool init(Coord c);

    // Out to square d: a leap that grows and shrinks, a wobble, and a second
    // later the zac is out.
    void jumpToCoord(Coord d);
    // One square towards n (n is a neighbour); a walk to its own square is
    // a wobble in place that ends as a walk does. Only while out.
    void move(Coord n);
    void moveDone(Coord n);
    // Caught: it wobbles, then grows and fades away. Only while out.
    void crush();
    // Home at once, whatever it was doing.
    void revive();
    void shakeAct();

    void setCoord(Coord c) { _coord = c; }
    Coord getCoord() const { return _coord; }
    Coord getHomeCoord() const { return _homeCoord; }
    void setZacId(int id) { _zacId = id; }
    int getZacId() const { return _zacId; }
    void setHomeCells(const std::vector<Coord>& cells) { _homeCells = cells; }
    bool isAtHome() const { return _atHome; }
    bool isOut() const { return _out; }
    // On its way out: its square is already where it lands.
    bool isLeaping() const { return _leaping; }
    // Leaping or walking: the board waits for it before it rests.
    bool isOnTheWay() const { return getNumberOfRunningActions() > 0; }
    engine::Sprite* getPicture() const { return _picture; }

private:
    ZacCell() = default;
    bool isHomeCell(Coord c) const;

    bool _atHome = true;
    bool _out = false;
    bool _leaping = false;
    int _zacId = 0;
    engine::Sprite* _picture = nullptr;  // a child of the zac
    Coord _coord;
    Coord _homeCoord;
    std::vector<Coord> _homeCells;
};

class Zac : public engine::Node {
public:
    using zform = int;
    static constexpr zform FORM_BLOCK = 0;  // 2 by 2, four zacs
    static constexpr zform FORM_PLUS = 1;   // a plus of five, five zacs
    static constexpr int CATCH_SCORE = 2000;
    static constexpr float HOUSE_FRAME_TIME = 0.1f;
    // Edge squares are drawn from 1 to EDGE_SPAN on their side.
    static constexpr int EDGE_SPAN = 7;
    static constexpr int SIDES = 4;
    static constexpr const char* BACK_HOME_EVENT = "m_event_zac_backhome";

    // Whether a zac may stand on a square (land there or walk onto it);
    // without one, every square will do.
    using StandingTest = std::function<bool(Coord)>;

    static Zac* create(zform form);
    bool init(zform form);

    void setCoord(Coord c);
    void initSpriteVec();
    // Whether a zac that is out stands on c.
    bool inZacCell(Coord c) const;
    void hitByHammer(Coord c);
    void zacHurt();
    void reviveAll();
    static Coord getRandCoord(int side);
    Coord getNextMoveCoord(Coord c, const std::vector<Coord>& taken) const;

    void onEventCellCrush(engine::EventCustom* event);
    void onEventMove(engine::EventCustom* event);
    void onEventBackHome(engine::EventCustom* event);

    void setStandingTest(StandingTest test) { _standingTest = std::move(test); }
    // A zac is leaping or walking.
    bool hasWorkPending() const;
    // The home squares of a house of `form` whose own square is c.
    static std::vector<Coord> homeCellsOf(zform form, Coord c);
    bool isHomeCell(Coord c) const;

    zform getForm() const { return _form; }
    Coord getCoord() const { return _coord; }
    const std::vector<Coord>& getHomeCells() const { return _homeCells; }
    const engine::RefVector<ZacCell>& getZacs() const { return _zacs; }
    engine::Sprite* getHousePicture() const { return _housePicture; }
    Point2 getPictureOffset() const { return _pictureOffset; }
    bool isScattered() const { return _scattered; }
    bool isDone() const { return _done; }
    int getOutCount() const { return _outCount; }
    int getHomeComingCount() const { return _homeComingCount; }
    int getLiveCount() const { return _liveCount; }

private:
    Zac() = default;
    void catchZac(ZacCell* zac);
    // Catches the zacs that are out and stand where `caught` says, then
    // brings them all back when none is out and one came home.
    void catchWhere(const std::function<bool(Coord)>& caught);
    // Where the zac of `side` lands (a random side for -1): an edge square
    // as drawn, moved inwards to the first square a zac may stand on,
    // and never one of `taken` or a home square.
    Coord landingCoord(int side, const std::vector<Coord>& taken) const;
    void registerListener(const char* name, void (Zac::*handler)(engine::EventCustom*));

    zform _form = FORM_BLOCK;
    engine::Sprite* _housePicture = nullptr;  // a child of the house
    engine::RefVector<ZacCell> _zacs;
    std::vector<Coord> _homeCells;
    Coord _coord;
    Point2 _pictureOffset{-3, -2};
    bool _scattered = false;
    bool _done = false;
    int _outCount = 0;
    int _homeComingCount = 0;
    int _liveCount = 0;
    int _catchScore = CATCH_SCORE;
    StandingTest _standingTest;
};
