#pragma once
// The physics collection layer that stages the end of a won level: each piece
// the board crushes for a left-over move floats up in a bubble, bursts and
// drops as a ball into one of five cans risen from the bottom of the screen;
// every landing scores its can's points (twice: once on landing, once when
// the flying number reaches the score). When the falling balls are all in,
// the cans sink and the board hears "event_cell_phy_done".
//
// The layer lives on a scene with a physics world (engine/physics/physics.h) and
// idles through the level: only "event_cell_amazed", the board's
// end-of-level look, wakes it.
#include <array>
#include <string>

#include "model/types.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"

namespace engine {
class EventCustom;
class FiniteTimeAction;
class PhysicsBody;
}  // namespace engine

class GamePhyLayer : public engine::Layer {
public:
    static constexpr int CAN_COUNT = 5;
    // The x limits of the five cans, also the places of the six dividers.
    static constexpr std::array<float, CAN_COUNT + 1> CAN_BOUNDS{6, 104, 196, 284, 376, 474};
    static constexpr std::array<float, CAN_COUNT> CAN_CENTRES{52, 152, 240, 328, 428};
    static constexpr std::array<int, CAN_COUNT> CAN_POINTS{500, 1000, 3000, 1000, 500};
    // Below the screen until the cans rise by CAN_RISE.
    static constexpr float CAN_START_Y = -110;
    static constexpr float CAN_RISE = 120;
    // A ball below this height has landed.
    static constexpr float LANDING_Y = 30;
    // Seconds from the end-of-level look to the cans rising.
    static constexpr float RISE_DELAY = 3.0f;
    // A ball still falling after this many seconds (wedged somewhere no can
    // reaches) counts as landed where it is, so the board never waits for ever.
    static constexpr float BALL_TIMEOUT = 10.0f;
    // With moves converted but no piece handed over, the report comes this
    // long after the last converted move plus NO_PIECE_STAGGER a move (the
    // bubbles leave 0.1 s apart and take about 1.2 s to reach a piece).
    static constexpr float NO_PIECE_WAIT = 3.0f;
    static constexpr float NO_PIECE_STAGGER = 0.1f;

    static GamePhyLayer* create();
    bool init() override;

    // Which can catches a ball landing at x: the first with bound i < x <
    // bound i+1, can 0 when none does.
    static int canIndexAt(float x);

    void canActUp();
    void canActDown();
    engine::FiniteTimeAction* canSequeceAct(float delay, bool up);
    // Divider i's body.
    engine::PhysicsBody* createAPolygon(int i);

    void onEventAddSprite(engine::EventCustom* event);
    void addSprite(const std::string& pictureName, Point2 position);
    void addScore(float x);
    void onEventAmazed(engine::EventCustom* event);
    void onEventSurplus(engine::EventCustom* event);
    void update(float dt) override;

    bool isActive() const { return _active; }
    bool isEndingSeen() const { return _endingSeen; }
    bool isReported() const { return _reported; }
    int getExpectedBalls() const { return _expectedBalls; }
    int getOfferedBalls() const { return _offeredBalls; }
    int getPiecesHandedOver() const { return _piecesHandedOver; }
    size_t getFallingBallCount() const { return _fallingBalls.size(); }

protected:
    GamePhyLayer() = default;
    void initCan();
    void initWalls();
    void registerCustomEvent(const std::string& name, void (GamePhyLayer::*handler)(engine::EventCustom*));
    // Cans down, then the report; once.
    void finishCollection();
    void noPieceCheck(float);

    struct Ball {
        engine::RefPtr<engine::Sprite> sprite;
        float age = 0;
    };
    std::vector<Ball> _fallingBalls;
    bool _active = false;
    bool _endingSeen = false;
    int _expectedBalls = 0;
    int _offeredBalls = 0;
    // Pieces that reached the layer (each becomes a ball after its float).
    int _piecesHandedOver = 0;
    // The cans have been told to sink and the report is on its way; no
    // landing counts after this.
    bool _reported = false;
    // Back and front picture of each can.
    std::array<engine::Sprite*, CAN_COUNT * 2> _cans{};
};
