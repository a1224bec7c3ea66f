// A colour bomb set off on a colour with no piece left (as the end of a
// level sets bombs off): its own crush report is the whole wave, so the wave
// is scored as that report comes and pieces fall into its square.
#include <gtest/gtest.h>

#include "board/game_layer.h"
#include "board_fixture.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/core/random.h"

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
    // The frame of the first of each event.
    int frames = 0, reportedAt = -1, scoredAt = -1;
    auto at = [&frames](int& when) {
        return [&when, &frames](engine::EventCustom*) {
            if (when < 0) when = frames;
        };
    };
    engine::EventDispatcher::getInstance().addCustomEventListener("event_cell_crush_done", at(reportedAt));
    engine::EventDispatcher::getInstance().addCustomEventListener("event_score_update", at(scoredAt));
    Cell* bomb = board->getCell({4, 4});
    ASSERT_TRUE(bomb && bomb->getCrushType() == CrushAll);
    engine::RefPtr<Cell> keep(bomb);
    board->crushAllType(bomb, ColorPurple);
    for (; frames < 150; ++frames) frame();
    EXPECT_GE(reportedAt, 0);
    EXPECT_EQ(scoredAt, reportedAt);
    Cell* after = board->getCell({4, 4});
    EXPECT_TRUE(after && after != bomb) << "the bomb's square stayed empty";
}

}  // namespace
