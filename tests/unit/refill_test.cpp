/*
 * Checks how new pieces are chosen and where they may come in or leave. Long runs of draws test
 * the choice: chooseForm() reads the level's rules and updates the counters it is given, so the
 * last colour and the key counts pass from one draw to the next. The squares are tested by tables
 * of tile codes, each row giving a square's surroundings and the expected answer.
 */
#include <gtest/gtest.h>

#include "model/refill.h"
#include "model/tile_code.h"
#include "engine/core/random.h"

namespace {

TEST(Refill, ConsecutivePiecesNeverShareAColourAndStayInRange) {
    engine::Random random;
    for (int colours = 2; colours <= 6; ++colours) {
        random.seed(uint64_t(colours));
        // A key target of 0 keeps keys out, so each draw here must be a normal piece.
        refill::Rules rules{colours, 0, 20};
        refill::Counters counters;
        CellColor previous = ColorNone;
        bool seen[7] = {};
        for (int i = 0; i < 2000; ++i) {
            CellForm form = refill::chooseForm(rules, counters, random);
            ASSERT_EQ(form.type, TypeNormal);
            ASSERT_EQ(form.crushType, CrushNormal);
            ASSERT_GE(form.color, ColorYellow);
            ASSERT_LE(int(form.color), colours);
            ASSERT_NE(form.color, previous) << colours << " colours, draw " << i;
            seen[form.color] = true;
            previous = form.color;
        }
        for (int c = 1; c <= colours; ++c) EXPECT_TRUE(seen[c]) << "colour " << c << " of " << colours;
    }
}

// With one colour the rule against repeats cannot be kept. The draw must then repeat the colour
// instead of trying for another one for ever.
TEST(Refill, ASingleColourRangeDoesNotLoop) {
    engine::Random random;
    refill::Rules rules{1, 0, 20};
    refill::Counters counters;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(refill::chooseForm(rules, counters, random).color, ColorYellow);
}

// How often one refill becomes a key, by the level's key target, the steps
// left and the keys made so far and still on the board.
TEST(Refill, KeyOdds) {
    // A reached target outweighs the rest: {3, 5, 3, 0} gives no key, although 5 steps left would
    // otherwise mean often. The keys on the board count only above 10 steps, hence the pairs at 10
    // and 11.
    struct Case {
        int target, steps, spawned, onBoard;
        double odds;
    } cases[] = {
        {3, 10, 0, 0, 0.6},   // few steps left: often
        {3, 10, 2, 5, 0.6},   // few steps left: no cap on keys on the board
        {3, 11, 0, 0, 0.6},   // no key on the board: often
        {3, 11, 1, 1, 0.05},  // one on the board: rarely
        {3, 20, 1, 2, 0.0},   // two on the board: none
        {3, 5, 3, 0, 0.0},    // the target reached: none
        {0, 5, 0, 0, 0.0},    // no key task: none
    };
    engine::Random random;
    random.seed(7);
    // At odds of 0.6 the share of keys in 20000 draws has a standard deviation of about 0.0035, so
    // the tolerance of 0.015 is over four of them.
    constexpr int TRIALS = 20000;
    for (const auto& c : cases) {
        int keys = 0;
        for (int i = 0; i < TRIALS; ++i) {
            // Made anew for each trial, because a drawn key changes the counters and with them the
            // odds of the next draw.
            refill::Counters counters{c.spawned, c.onBoard, ColorNone};
            CellForm form = refill::chooseForm({5, c.target, c.steps}, counters, random);
            if (form.type != TypeKey) {
                EXPECT_EQ(counters.keysSpawned, c.spawned);
                continue;
            }
            ++keys;
            EXPECT_EQ(form, (CellForm{ColorNone, TypeKey, CrushNormal}));
            EXPECT_EQ(counters.keysSpawned, c.spawned + 1);
            EXPECT_EQ(counters.keysOnBoard, c.onBoard + 1);
            EXPECT_EQ(counters.lastNewColor, ColorNone);
        }
        EXPECT_NEAR(double(keys) / TRIALS, c.odds, 0.015)
            << "target " << c.target << ", steps " << c.steps << ", spawned " << c.spawned << ", on board "
            << c.onBoard;
    }
}

TEST(Refill, KeysStopAtTheTarget) {
    engine::Random random;
    random.seed(3);
    refill::Rules rules{5, 3, 8};
    refill::Counters counters;
    int keys = 0;
    // The counters are kept between draws here, so the third key ends the supply for the rest of
    // the 200.
    for (int i = 0; i < 200; ++i) keys += refill::chooseForm(rules, counters, random).type == TypeKey;
    EXPECT_EQ(keys, 3);
    EXPECT_EQ(counters.keysSpawned, 3);
}

TEST(Refill, SpawnSquares) {
    // The square's own code matters as well as the one above: a tap under an entry point takes
    // nothing, although a plain square there does. Below the top row, only an entry point or a
    // portal entrance above lets pieces in.
    struct Case {
        CoordType code, above;
        bool topRow, spawns;
    } cases[] = {
        {tile::PLAIN, tile::ABSENT, true, true},
        {tile::EMPTY, tile::ABSENT, true, true},
        {tile::OVERLAY, tile::ABSENT, true, true},
        {tile::PLAIN, tile::PLAIN, false, false},
        {tile::PLAIN, tile::ENTRY_POINT, false, true},
        {tile::GAP, tile::ABSENT, true, true},
        {tile::ABSENT, tile::ABSENT, true, false},
        {tile::LOCK, tile::ABSENT, true, false},
        {tile::TAP, tile::ENTRY_POINT, false, false},
        {tile::BOSS_COVER, tile::ABSENT, true, false},
        {tile::ZAC_HOME_PLUS, tile::ABSENT, true, false},
        {tile::ZAC_HOME_BLOCK, tile::ABSENT, true, false},
        {tile::BOSS_ANCHOR, tile::ABSENT, true, false},
        {tile::PORTAL_FIRST, tile::ABSENT, true, false},
        {tile::PORTAL_LAST, tile::ENTRY_POINT, false, false},
        // The column under a portal entrance is fed through it, not from above.
        {tile::PLAIN, tile::PORTAL_FIRST, false, true},
        {tile::PLAIN, tile::PORTAL_FIRST + 1, false, false},
        {tile::PLAIN, tile::GAP, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refill::isSpawnSquare(c.code, c.above, c.topRow), c.spawns)
            << c.code << " under " << c.above << (c.topRow ? " in the top row" : "");
}

// Under a portal exit whose entrance nothing can fall into, new pieces come
// in as if through the portal; under any other exit they come only through it.
TEST(Refill, StarvedPortalOutlets) {
    constexpr CoordType ENTRANCE = tile::PORTAL_FIRST, EXIT = tile::PORTAL_FIRST + 1;
    // Only a square under an exit can be starved. It is when the entrance lies in the top row, or
    // when the square over the entrance is absent or a lock; a plain square or an entry point
    // there feeds the portal.
    struct Case {
        CoordType above;
        bool entranceInTopRow;
        CoordType aboveEntrance;
        bool starved;
    } cases[] = {
        {EXIT, true, tile::ABSENT, true},
        {EXIT, false, tile::ABSENT, true},
        {EXIT, false, tile::LOCK, true},
        {EXIT, false, tile::PLAIN, false},
        {EXIT, false, tile::ENTRY_POINT, false},
        {ENTRANCE, true, tile::ABSENT, false},
        {tile::PLAIN, true, tile::ABSENT, false},
        {tile::ENTRY_POINT, true, tile::ABSENT, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refill::isStarvedPortalOutlet(c.above, c.entranceInTopRow, c.aboveEntrance), c.starved)
            << "under " << c.above << ", entrance under " << c.aboveEntrance;
}

TEST(Refill, KeyExits) {
    // A key leaves from row 1, or from row 0 when there are extra rows, and only over a lock. So
    // row 1 over a lock is an exit without extra rows but not with them.
    struct Case {
        int row;
        bool extraRows;
        CoordType below;
        bool exits;
    } cases[] = {
        {1, false, tile::LOCK, true},  {1, false, tile::PLAIN, false}, {2, false, tile::LOCK, false},
        {0, false, tile::LOCK, false}, {0, true, tile::LOCK, true},    {0, true, tile::PLAIN, false},
        {1, true, tile::LOCK, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refill::isKeyExit(c.row, c.extraRows, c.below), c.exits)
            << "row " << c.row << (c.extraRows ? " with" : " without") << " extra rows over " << c.below;
}

}  // namespace
