#pragma once
// The board's small rules as plain functions over plain values: which way a
// drag points, whether a swap is made, which armed prop takes a touched
// piece, the score of a wave's counters, the squares a special hits and
// when. The board layer calls them; tests call them without a scene.
#include <array>
#include <cstddef>
#include <vector>

#include "model/types.h"

namespace rules {

// --- input -------------------------------------------------------------------

// The direction of a drag vector: within 24 degrees of an axis (angles
// truncated to whole degrees), otherwise none, so diagonal drags do nothing.
MDirection dragDirection(Point2 delta);

// The direction that leads from `from` to its direct neighbour `to`; none
// when they are not neighbours.
MDirection directionTo(Coord from, Coord to);

// What a swap attempt between the selected piece and its neighbour does.
enum class SwapVerdict {
    Ignore,            // nothing happens, the selection stays
    Refuse,            // both pieces move toward each other and back
    ExchangeBomb,      // a colour bomb takes part: exchanged without a line
    ExchangeSpecials,  // two specials: always exchanged
    ExchangeLine,      // at least one of the two makes a line
};

struct SwapCase {
    CellForm selected;
    CellForm neighbour;
    // The neighbour's square is a stone, in the Zac home or under an open
    // tap, or the direction is none.
    bool neighbourBlocked = false;
    // Whether the neighbour makes a line on the selected square, and the
    // selected piece on the neighbour's square (a key always "makes" one).
    bool neighbourLines = false;
    bool selectedLines = false;
};
SwapVerdict swapVerdict(const SwapCase& swap);

inline bool isSpecial(const CellForm& f) { return f.crushType != CrushNormal; }
inline bool isColorBomb(const CellForm& f) { return f.crushType == CrushAll; }

// The armed props, tried in this order when a piece is touched.
enum class PropTarget { None, Hammer, Refresh, Convert };
struct ArmedProps {
    bool hammer = false, refresh = false, convert = false;
};
// The first armed prop that takes a piece of this form.
PropTarget propTargetFor(const ArmedProps& armed, const CellForm& piece);

// --- scoring -----------------------------------------------------------------

struct ScoreCounters {
    int pieces = 0;
    int overlays = 0;
    int ice = 0;
    int keys = 0;
    // The swap combination's bonus: counted again at every scoring of a move.
    int flatBonus = 0;
    float multiplier = 1.0f;
    int factor = 1;
};
// The points of one scoring at cascade step `combo`.
int scoreOf(const ScoreCounters& counters, int combo);

// The anchor of a group's floating points: the left-most square, then the
// top-most; (-1, -1) is "none yet".
Coord leftTopOf(Coord anchor, Coord c);

// Display points: a crushed piece, an ice block or overlay its crush
// removed, and an overlay a colour bomb's sweep broke.
inline constexpr int DISPLAY_PIECE = 10;
inline constexpr int DISPLAY_BREAK = 100;
inline constexpr int DISPLAY_BOMB_OVERLAY = 1000;

// A group this big flies into the special it leaves; smaller ones burst
// where they stand.
inline constexpr size_t ATTRACTING_GROUP = 4;
// The boss loses this much per piece of a group crushed beside it.
inline constexpr int BOSS_DAMAGE_PER_PIECE = 10;

// --- what specials hit ---------------------------------------------------------

// Seconds between the crushes of neighbouring squares along a line.
inline constexpr float LINE_STEP_DELAY = 0.04f;
inline float lineDelay(int distance) { return float(distance < 0 ? -distance : distance) * LINE_STEP_DELAY; }

struct Hit {
    Coord offset;
    float delay;
};
// The area special, in the order its squares are hit.
const std::array<Hit, 13>& areaHits();
// Two area specials swapped together: every square within two steps.
const std::array<Hit, 25>& bigAreaHits();

// What two specials swapped together set off (specialCellCrush's modes).
inline constexpr int PAIR_THREE_ROWS = 0;
inline constexpr int PAIR_THREE_COLUMNS = 1;
inline constexpr int PAIR_CROSS = 2;
inline constexpr int PAIR_BIG_AREA = 3;

// How many of `hit` stand on the boss's anchor or on the three squares the
// boss damage counts beside it.
int bossSquaresHit(const std::vector<Coord>& hit, Coord bossAnchor);

}  // namespace rules
