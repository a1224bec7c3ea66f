// What the board tells the harness: its dump (`dump board`) and how its
// pieces and point markers read in the event log.
#include <cstdio>

#include "board/game_layer.h"
#include "model/level_score.h"
#include "model/game_map.h"
#include "engine/harness/harness.h"
#include "pieces/point_self.h"
#include "pieces/zac.h"


using engine::Json;

namespace {

// Taken from the level's score, not from the layer: updateScore() zeroes _scoreGained after each
// report, so the layer holds no running total.
int hudScore() { return level_score::current; }

// Tries the event's object as a piece, then as a point marker, by dynamic_cast. A null object
// fails both casts and, like an object of another type, yields no text.
std::optional<std::string> describe(engine::Ref* object) {
    char text[96];
    if (auto* cell = dynamic_cast<Cell*>(object)) {
        CellForm form = cell->getCellForm();
        // Column and row come first, then colour, type, crush type and id, all as plain numbers:
        // "cell 3 7 2 0 0 41". Changing an enum's order changes this text.
        std::snprintf(text, sizeof text, "cell %d %d %d %d %d %d", cell->getCoord().x, cell->getCoord().y,
                      int(form.color), int(form.type), int(form.crushType), cell->getID());
        return std::string(text);
    }
    if (auto* point = dynamic_cast<PointSelf*>(object)) {
        // %g drops trailing zeros and keeps six significant digits, so a marker at 240.0, 650.5
        // with value 60 reads "point 60 240 650.5".
        std::snprintf(text, sizeof text, "point %d %g %g", point->getValue(), double(point->getPoint().x),
                      double(point->getPoint().y));
        return std::string(text);
    }
    return std::nullopt;
}

// The Zac home and where each zac is, or null without one.
Json dumpZacHome(const Zac* house) {
    if (!house) return nullptr;
    Json zacs = Json::array();
    for (const ZacCell* zac : house->getZacs())
        zacs.push_back({{"id", zac->getZacId()},
                        {"x", zac->getCoord().x},
                        {"y", zac->getCoord().y},
                        {"atHome", zac->isAtHome()},
                        {"out", zac->isOut()}});
    return {{"form", house->getForm()},         {"x", house->getCoord().x},
            {"y", house->getCoord().y},         {"scattered", house->isScattered()},
            {"done", house->isDone()},          {"live", house->getLiveCount()},
            {"out", house->getOutCount()},      {"homeComing", house->getHomeComingCount()},
            {"zacs", std::move(zacs)}};
}

}  // namespace

// Set again by every board: a harness run clears what the game registered when
// it ends, and a later board in the same process still needs it.
void GameLayer::registerWithHarness() {
    engine::Harness::setObjectDescriber(describe);
    // The lambda captures no layer and asks for the running one at each dump, so it can outlive
    // the board that registered it. With none running it returns nullopt.
    engine::Harness::setBoardDumper([]() -> std::optional<Json> {
        GameLayer* board = GameLayer::getRunning();
        if (!board) return std::nullopt;
        return board->dumpBoard();
    });
}

// Squares go column by column, so square (x, y) is at index x * board::ROWS + y. All board::ROWS
// rows are listed, while the creature turn and the ending scan only the _effectiveRows given as
// "rows".
Json GameLayer::dumpBoard() const {
    const GameMap* map = GameMap::getInstance();
    Json squares = Json::array();
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < board::ROWS; ++y) {
            Coord c(x, y);
            Json square = {{"x", x}, {"y", y}, {"code", map->getTileMapValue(x, y)}, {"overlay", hasOverlay(c)}};
            Tap* tap = getTap(c);
            // Without a tap the key stays, holding null, so each square has the same keys.
            square["tap"] = tap ? Json(tap->getTapState()) : Json(nullptr);
            Cell* cell = getCell(c);
            if (cell) {
                CellForm form = cell->getCellForm();
                // "alive" and "toDelete" are separate because crushACell() marks a piece before
                // its crush starts, so a marked piece may still be on its square.
                square["piece"] = {{"color", int(form.color)},     {"type", int(form.type)},
                                   {"crush", int(form.crushType)}, {"id", cell->getID()},
                                   {"alive", cell->isAlive()},     {"toDelete", cell->getToDelete()},
                                   {"moving", cell->isMoving()}};
            } else {
                square["piece"] = nullptr;
            }
            squares.push_back(std::move(square));
        }
    }
    Json dump{{"level", map->getLevel()},
                {"mode", _gameMode},
                {"rows", _effectiveRows},
                {"stepsLeft", _stepsLeft},
                {"touchEnabled", _touchEnabled},
                {"gameOverState", _gameOverState},
                {"score", hudScore()},
                {"squares", std::move(squares)}};
    dump["zac"] = dumpZacHome(_zac);
    return dump;
}
