/*
 * Checks the board's rule functions as plain calls: values go in, a verdict, a number or a pattern
 * comes out, and no fixture, scene or level is set up. Where a test walks a table, it prints the
 * case's name or input on a failure, so a new case needs only a new row. The piece forms from RED
 * to STONE are shared by the swap table and the prop table. Several rows fit more than one rule,
 * and their results fix which rule wins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "model/rules.h"

namespace {

using rules::SwapVerdict;

// The angle runs counter-clockwise from the positive x axis, so 0 points right, 90 up and -90
// down. atAngle(90) is about (0, 30).
Point2 atAngle(float degrees, float length = 30) {
    float a = degrees * float(M_PI) / 180.0f;
    return {length * std::cos(a), length * std::sin(a)};
}

TEST(BoardRules, DragDirectionsKeepToTwentyFourDegreesOfAnAxis) {
    // The values sit close to either side of each limit, and the limits differ by axis. A drag
    // 24.5 degrees off right or up still counts (24.5, 65.5, 114.5), while 155.5, just as far off
    // left, gives DirNone and 156.5 gives DirLeft. The diagonals tried, 45 and -135, have no
    // direction.
    const std::pair<float, MDirection> cases[] = {
        {0, DirRight},     {24, DirRight},    {24.5f, DirRight}, {25.5f, DirNone}, {30, DirNone},
        {-24, DirRight},   {-30, DirNone},    {65.5f, DirUp},    {90, DirUp},      {114.5f, DirUp},
        {115.5f, DirNone}, {156.5f, DirLeft}, {155.5f, DirNone}, {180, DirLeft},   {-170, DirLeft},
        {-90, DirDown},    {-66, DirDown},    {-64.5f, DirNone}, {45, DirNone},    {-135, DirNone},
    };
    for (auto [degrees, dir] : cases) EXPECT_EQ(rules::dragDirection(atAngle(degrees)), dir) << degrees;
}

TEST(BoardRules, DirectionToANeighbour) {
    // The first square is where the step starts, and y grows upwards. Two steps, a diagonal and
    // the square itself all give DirNone.
    EXPECT_EQ(rules::directionTo({4, 4}, {3, 4}), DirLeft);
    EXPECT_EQ(rules::directionTo({4, 4}, {4, 5}), DirUp);
    EXPECT_EQ(rules::directionTo({4, 4}, {5, 4}), DirRight);
    EXPECT_EQ(rules::directionTo({4, 4}, {4, 3}), DirDown);
    EXPECT_EQ(rules::directionTo({4, 4}, {6, 4}), DirNone);
    EXPECT_EQ(rules::directionTo({4, 4}, {5, 5}), DirNone);
    EXPECT_EQ(rules::directionTo({4, 4}, {4, 4}), DirNone);
}

// Each form is colour, kind and crush type, in that order. A special differs from a plain piece
// only in its crush type, as RED_ROW does from RED.
constexpr CellForm RED{ColorRed, TypeNormal, CrushNormal};
constexpr CellForm BLUE{ColorBlue, TypeNormal, CrushNormal};
constexpr CellForm RED_ROW{ColorRed, TypeNormal, CrushRow};
constexpr CellForm BLUE_AREA{ColorBlue, TypeNormal, CrushArea};
constexpr CellForm RED_AREA{ColorRed, TypeNormal, CrushArea};
constexpr CellForm BOMB{ColorNone, TypeNormal, CrushAll};
constexpr CellForm KEY{ColorNone, TypeKey, CrushNormal};
constexpr CellForm ICE{ColorNone, TypeIce, CrushNormal};
constexpr CellForm STONE{ColorNone, TypeStone, CrushNormal};

// Some rows depend on the order of the rules. A colour bomb comes before the rule for ice, so BOMB
// with ICE exchanges while RED onto ICE is ignored. Two specials come before equal colours, so
// RED_ROW with RED_AREA exchanges while RED_ROW with RED is refused even with both lines. With a
// key, only the line of its partner counts.
TEST(BoardRules, SwapVerdicts) {
    struct Case {
        const char* name;
        // The selected piece comes first, then its neighbour, then three flags: square blocked,
        // the neighbour makes a line, the selected piece makes a line. Rows without flags stand
        // for an open square and no line.
        rules::SwapCase swap;
        SwapVerdict verdict;
    } cases[] = {
        {"onto a stone", {RED, STONE, false, true, true}, SwapVerdict::Ignore},
        {"onto a blocked square", {RED, BLUE, true, true, true}, SwapVerdict::Ignore},
        {"a colour bomb with a key", {BOMB, KEY}, SwapVerdict::Refuse},
        {"a key with a colour bomb", {KEY, BOMB}, SwapVerdict::Refuse},
        {"a colour bomb with any piece, no line needed", {BOMB, BLUE}, SwapVerdict::ExchangeBomb},
        {"any piece with a colour bomb", {RED, BOMB}, SwapVerdict::ExchangeBomb},
        {"a colour bomb with ice", {BOMB, ICE}, SwapVerdict::ExchangeBomb},
        {"two colour bombs", {BOMB, BOMB}, SwapVerdict::ExchangeBomb},
        {"onto ice", {RED, ICE, false, true, true}, SwapVerdict::Ignore},
        {"two specials without a line", {RED_ROW, BLUE_AREA}, SwapVerdict::ExchangeSpecials},
        {"two specials of one colour", {RED_ROW, RED_AREA}, SwapVerdict::ExchangeSpecials},
        {"one colour, one of them special", {RED_ROW, RED, false, true, true}, SwapVerdict::Refuse},
        {"one colour, both plain", {RED, RED, false, true, true}, SwapVerdict::Refuse},
        {"no line either way", {RED, BLUE}, SwapVerdict::Refuse},
        {"the neighbour's line", {RED, BLUE, false, true, false}, SwapVerdict::ExchangeLine},
        {"the selected piece's line", {RED, BLUE, false, false, true}, SwapVerdict::ExchangeLine},
        {"a special and a plain piece with a line", {RED_ROW, BLUE, false, false, true}, SwapVerdict::ExchangeLine},
        {"a key whose partner makes no line on its square", {RED, KEY, false, true, false}, SwapVerdict::Refuse},
        {"a key whose partner lines up on its square", {RED, KEY, false, true, true}, SwapVerdict::ExchangeLine},
        {"a selected key, the partner no line", {KEY, BLUE, false, false, true}, SwapVerdict::Refuse},
        {"a selected key, the partner lines up", {KEY, BLUE, false, true, true}, SwapVerdict::ExchangeLine},
        {"two keys", {KEY, KEY, false, true, true}, SwapVerdict::Refuse},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::swapVerdict(c.swap), c.verdict) << c.name;
}

// The three flags are hammer, refresh and convert. With hammer and refresh both armed the hammer
// takes RED, and a KEY is taken by neither. The hammer accepts ice and striped pieces, which
// refresh turns down.
TEST(BoardRules, WhichArmedPropTakesAPiece) {
    using rules::PropTarget;
    const CellForm BUBBLE{ColorGreen, TypeBubble, CrushNormal};
    const CellForm GIFT{ColorGreen, TypeGift, CrushNormal};
    struct Case {
        rules::ArmedProps armed;
        CellForm piece;
        PropTarget taken;
    } cases[] = {
        {{true, false, false}, RED, PropTarget::Hammer},
        {{true, false, false}, ICE, PropTarget::Hammer},
        {{true, false, false}, RED_ROW, PropTarget::Hammer},
        {{true, false, false}, BOMB, PropTarget::None},
        {{true, false, false}, KEY, PropTarget::None},
        {{true, true, false}, KEY, PropTarget::None},
        {{true, true, false}, RED, PropTarget::Hammer},
        {{false, true, false}, RED, PropTarget::Refresh},
        {{false, true, false}, BUBBLE, PropTarget::Refresh},
        {{false, true, false}, GIFT, PropTarget::None},
        {{false, true, false}, RED_ROW, PropTarget::None},
        {{false, true, false}, ICE, PropTarget::None},
        {{false, false, true}, BUBBLE, PropTarget::Convert},
        {{false, false, true}, BOMB, PropTarget::None},
        {{false, false, false}, RED, PropTarget::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::propTargetFor(c.armed, c.piece), c.taken)
            << c.armed.hammer << c.armed.refresh << c.armed.convert << " kind " << int(c.piece.type);
}

TEST(BoardRules, ScoreOfTheCounters) {
    struct Case {
        const char* name;
        // In order: pieces, overlays, ice, keys, flat bonus, multiplier, factor. Pieces count 10
        // each, times multiplier and combo: 3 * 10 * 1.5 * 2 = 90. The factor comes last, over the
        // flat bonus too: (1 * 10 * 2.5 + 300) * 2 = 650. A multiplier of 1.55 makes 15.5 of one
        // piece, which is cut to 15.
        rules::ScoreCounters counters;
        int combo, score;
    } cases[] = {
        {"three pieces", {3, 0, 0, 0, 0, 1.0f, 1}, 1, 30},
        {"pieces grow with the combo and the multiplier", {3, 0, 0, 0, 0, 1.5f, 1}, 2, 90},
        {"three overlays", {0, 3, 0, 0, 0, 1.0f, 1}, 2, 6000},
        {"ice", {0, 0, 2, 0, 0, 1.0f, 1}, 3, 600},
        {"keys ignore the combo", {0, 0, 0, 1, 0, 1.0f, 1}, 3, 1000},
        {"the flat bonus alone", {0, 0, 0, 0, 300, 1.0f, 1}, 1, 300},
        {"the factor multiplies everything", {1, 0, 0, 0, 300, 2.5f, 2}, 1, 650},
        {"the multiplier's fraction is cut", {1, 0, 0, 0, 0, 1.55f, 1}, 1, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::scoreOf(c.counters, c.combo), c.score) << c.name;
}

TEST(BoardRules, LeftTopAnchor) {
    // NONE stands for no anchor yet, so the first square is taken as it is. After that the smaller
    // x wins whatever its y, and on equal x the larger y wins.
    const Coord NONE(-1, -1);
    EXPECT_EQ(rules::leftTopOf(NONE, {5, 2}), Coord(5, 2));
    EXPECT_EQ(rules::leftTopOf({5, 2}, {4, 0}), Coord(4, 0));
    EXPECT_EQ(rules::leftTopOf({5, 2}, {5, 3}), Coord(5, 3));
    EXPECT_EQ(rules::leftTopOf({5, 2}, {5, 1}), Coord(5, 2));
    EXPECT_EQ(rules::leftTopOf({5, 2}, {6, 8}), Coord(5, 2));
}

// Every square of a pattern is hit once, and its ring decides its delay.
template <size_t N>
void expectRings(const std::array<rules::Hit, N>& hits, bool manhattan, const std::vector<float>& ringDelays) {
    std::set<std::pair<int, int>> seen;
    for (const rules::Hit& h : hits) {
        EXPECT_TRUE(seen.insert({h.offset.x, h.offset.y}).second) << h.offset.x << "," << h.offset.y;
        // The two measures part on squares off the axes: offset (1, 1) is ring 2 by steps but ring
        // 1 by the larger distance.
        int ring = manhattan ? std::abs(h.offset.x) + std::abs(h.offset.y)
                             : std::max(std::abs(h.offset.x), std::abs(h.offset.y));
        // The area's far squares, two steps straight out, come after its
        // diagonal ones.
        if (manhattan && ring == 2 && (h.offset.x == 0 || h.offset.y == 0)) ring = 3;
        // Keeps the next line from reading past the end of ringDelays. A failed ASSERT returns
        // from this helper only, so the calling test goes on to its next check.
        ASSERT_LT(size_t(ring), ringDelays.size());
        EXPECT_FLOAT_EQ(h.delay, ringDelays[size_t(ring)]) << h.offset.x << "," << h.offset.y;
    }
}

TEST(BoardRules, AreaPatternsAndTheirDelays) {
    expectRings(rules::areaHits(), true, {0.08f, 0.24f, 0.40f, 0.56f});
    EXPECT_EQ(rules::areaHits()[0].offset, Coord::ZERO);
    expectRings(rules::bigAreaHits(), false, {0.08f, 0.24f, 0.40f});
    // Only the distance counts, not its sign: a square 8 steps back along the line still has a
    // positive delay.
    EXPECT_FLOAT_EQ(rules::lineDelay(-8), 0.32f);
}

TEST(BoardRules, BossSquaresCountedByAnAreaHit) {
    const Coord anchor(5, 5);
    // The block covers (5, 5), (4, 5), (5, 4) and (4, 4), which makes the 4. Square (6, 5) lies
    // beside the block and does not count as a hit on it.
    EXPECT_EQ(rules::bossSquaresHit({{5, 5}, {4, 5}, {5, 4}, {6, 5}, {4, 4}, {0, 0}}, anchor), 4);
    EXPECT_EQ(rules::bossSquaresHit({{1, 1}}, anchor), 0);
}

}  // namespace
