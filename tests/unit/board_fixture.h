#pragma once
// A small board for the pieces' tests: a level loaded from a tile grid, a
// running scene holding a board node, the board's map of pieces, sprite
// frames for the names a test draws, and a frame clock.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/unit/engine_reset.h"
#include "model/game_map.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "pieces/cell.h"

namespace board_test {

// Nine rows of nine codes, top row first, as in a level file.
using Rows = std::vector<std::vector<int>>;

inline Rows filledRows(int code) { return Rows(9, std::vector<int>(9, code)); }

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        engine::setLogSink([](const std::string&) {});
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({engine::FileUtils::findShippedDataFolder()});
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        boardNode = engine::Node::create();
        scene->addChild(boardNode);
        frame();
    }
    void TearDown() override {
        cells.clear();
        resetEngine();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        GameMap::purgeGameMap();
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
        engine::setLogSink(nullptr);
    }
    static void resetEngine() {
        test_support::resetEngineState();
    }

    // Loads a level of these rows (9, or 11 with the extra rows).
    void loadLevel(const Rows& rows, const engine::Json& extra = engine::Json::object()) {
        engine::Json doc = {{"tileMap", rows}, {"moveLimit", 20}, {"numberOfColours", 5}};
        doc.update(extra);
        ASSERT_TRUE(GameMap::getInstance()->initMapFromJson(doc, 1, "test level"))
            << GameMap::getInstance()->getLoadError();
    }

    // Frames exist for these names (a one-pixel picture each).
    static void addFrames(std::initializer_list<const char*> names) {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::createWithPixels(pixel, 1, 1));
        for (const char* name : names)
            engine::SpriteFrameCache::getInstance().addSpriteFrame(
                engine::SpriteFrame::createWithTexture(texture.get()), name);
    }

    // A piece on square (x, y) of the board, in the map and on the stage.
    Cell* place(CellForm form, int x, int y) {
        Cell* cell = Cell::create(form);
        cell->setBoardCells(&cells);
        cell->setCoord(x, y);
        cell->setPosition(Cell::boardPosition({x, y}));
        boardNode->addChild(cell);
        cells[coordKey(x, y)] = cell;
        return cell;
    }
    Cell* at(int x, int y) const {
        auto it = cells.find(coordKey(x, y));
        return it == cells.end() ? nullptr : it->second.get();
    }

    void frame() { engine::Director::getInstance().mainLoop(engine::Director::FRAME_INTERVAL); }
    void runFor(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += engine::Director::FRAME_INTERVAL) frame();
    }

    // Counts the dispatches of one custom event from now on.
    int* countEvents(const std::string& name) {
        auto* counter = new int(0);
        _counters.emplace_back(counter);
        engine::EventDispatcher::getInstance().addCustomEventListener(
            name, [counter](engine::EventCustom*) { ++*counter; });
        return counter;
    }

    engine::Scene* scene = nullptr;
    engine::Node* boardNode = nullptr;
    CellMap cells;

private:
    std::vector<std::unique_ptr<int>> _counters;
    std::vector<std::string> _savedPaths;
};

}  // namespace board_test
