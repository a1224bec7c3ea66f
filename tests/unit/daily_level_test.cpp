/*
 * Makes the level text of a day from its day number, parses it as JSON and has
 * daily::checkPlayable judge it; an empty answer means playable, any other names the fault. One
 * test does this for more than a year of days, one loads a level into GameMap, and one spoils a
 * good level in a different way for each case. GameMap is a shared instance, so the test that
 * fills it purges it at the end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/game_map.h"
#include "model/daily_level.h"

namespace {

// The days of a little over a year from 2026-12-01, month ends and a leap
// day included.
std::vector<int> daysOfAYear() {
    std::vector<int> days;
    // Month lengths from December 2026 to January 2028, 427 days in a row; the leap day of 2028 is
    // added on its own.
    const int lengths[] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31};
    int year = 2026, month = 12;
    for (int length : lengths) {
        for (int d = 1; d <= length; ++d) days.push_back(daily::dayNumber(year, month, d));
        if (++month > 12) month = 1, ++year;
    }
    days.push_back(daily::dayNumber(2028, 2, 29));
    return days;
}

TEST(DailyLevel, EveryDayGivesItsOwnPlayableLevelAndTheSameBytesEachTime) {
    std::set<std::string> seen;
    for (int day : daysOfAYear()) {
        std::string text = daily::levelText(day);
        EXPECT_EQ(text, daily::levelText(day)) << day;
        auto level = engine::parseJson(text, nullptr);
        ASSERT_TRUE(level) << day;
        EXPECT_EQ(daily::checkPlayable(*level), "") << day << "\n" << text;
        // insert reports false for a text already in the set, so two days with the same level fail
        // here.
        EXPECT_TRUE(seen.insert(text).second) << day << " repeats an earlier day";
    }
}

TEST(DailyLevel, TheLevelReaderTakesItAsATimedLevel) {
    auto level = engine::parseJson(daily::levelText(daily::dayNumber(2026, 12, 25)), nullptr);
    ASSERT_TRUE(level);
    GameMap* map = GameMap::getInstance();
    ASSERT_TRUE(map->initMapFromJson(*level, daily::LEVEL, "daily"));
    EXPECT_TRUE(map->isTimerMode());
    EXPECT_GE(map->getTimeLimit(), 60);
    EXPECT_EQ(map->getTimeModeScore(), map->getScoreTargets(0));
    EXPECT_EQ(map->getTaskCount(), 0);
    EXPECT_EQ(map->getEffectiveRows(), GameMap::ROWS);
    GameMap::purgeGameMap();
}

TEST(DailyLevel, TheCheckRefusesWhatCannotBePlayed) {
    const engine::Json day = *engine::parseJson(daily::levelText(daily::dayNumber(2026, 12, 25)), nullptr);
    // The unchanged level must pass first, so that each fault below can be put down to its change.
    ASSERT_EQ(daily::checkPlayable(day), "");
    // The level of the day with one change; squares by board coordinate.
    auto changed = [&](auto change) {
        // Each case changes its own copy, so the faults do not add up.
        engine::Json level = day;
        change(level);
        return level;
    };
    // The tile map lists the top row first: y = 8 is row 0.
    auto square = [](engine::Json& level, int x, int y) -> engine::Json& { return level["tileMap"][size_t(8 - y)][size_t(x)]; };

    struct Case {
        const char* what;
        engine::Json level;
        const char* fault;
    } cases[] = {
        {"a line of three at the start",
         changed([&](engine::Json& l) { for (int x = 0; x < 3; ++x) square(l, x, 8) = 3; }),
         "the starting pieces hold a line of three"},
        {"no move: single pieces between ice blocks", changed([&](engine::Json& l) {
             // A 3 stands only where x and y are both even, with an 11 between neighbours, so no
             // swap lines up three.
             for (int x = 0; x < 9; ++x)
                 for (int y = 0; y < 9; ++y) square(l, x, y) = x % 2 == 0 && y % 2 == 0 ? 3 : 11;
         }),
         "no move to make"},
        {"colours the board would draw", changed([&](engine::Json& l) { square(l, 4, 8) = 2; }),
         "a piece of random colour"},
        {"a classic level", changed([](engine::Json& l) { l.erase("gameModeName"); }), "not a timed level"},
        {"no time", changed([](engine::Json& l) { l["lasttime"] = 0; }), "no time to play"},
        {"a target out of reach", changed([](engine::Json& l) { l["scoreTargets"] = {10000000}; }),
         "the first score target is out of reach"},
        {"eight rows", changed([](engine::Json& l) { l["tileMap"].erase(0); }), "the tile map is not 9 rows"},
        {"not an object", engine::Json::array(), "not a JSON object"},
    };
    for (const Case& c : cases) EXPECT_EQ(daily::checkPlayable(c.level), c.fault) << c.what;
}

}  // namespace
