// A colour bomb set off on a colour with no piece left (as the end of a
// level sets bombs off): its own crush report is the whole wave, and the
// wave must still be scored and let pieces fall into its square.
#include <gtest/gtest.h>

#include "board/game_layer.h"
#include "board_fixture.h"
#include "engine/random.h"

namespace {

class ColorBombWaveTest : public board_test::BoardTest {};

TEST_F(ColorBombWaveTest, ALoneBombsReportEndsItsWave) {
    engine::Random::getInstance().seed(5);
    // Colours 1..4 in a pattern with no two neighbours alike, a colour bomb
    // (code 19) in the middle.
    board_test::Rows rows(9, std::vector<int>(9));
    for (int i = 0; i < 9; ++i)
        for (int x = 0; x < 9; ++x) rows[size_t(i)][size_t(x)] = 3 + (x + 3 * (8 - i)) % 4;
    rows[4][4] = 19;
    loadLevel(rows, {{"numberOfColours", 4}});
    GameLayer* board = GameLayer::create();
    scene->addChild(board);
    runFor(1.5);
    int* scored = countEvents("event_score_update");
    Cell* bomb = board->getCell({4, 4});
    ASSERT_TRUE(bomb && bomb->getCrushType() == CrushAll);
    engine::RefPtr<Cell> keep(bomb);
    board->crushAllType(bomb, ColorPurple);
    runFor(2.5);
    EXPECT_EQ(*scored, 1);
    Cell* after = board->getCell({4, 4});
    EXPECT_TRUE(after && after != bomb) << "the bomb's square stayed empty";
}

}  // namespace
