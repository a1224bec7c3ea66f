// The two pre-level bonuses that act on pieces: one colour bomb, or two
// stripes, flown from the middle of the screen onto pieces when play
// begins. A bonus drawn before a level is paid for, so it must reach the
// board: it waits while the board is busy (the settle check applies it once
// the board first takes touches), and a target that a cascade took away
// while the bonus was in flight is replaced by another piece.
#include <algorithm>
#include <vector>

#include "board/game_layer.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

constexpr RandomProp BONUS_COLOR_BOMB = 12;
constexpr RandomProp BONUS_TWO_STRIPES = 13;
constexpr int STRIPE_COUNT = 2;
constexpr const char* COLOR_BOMB_PICTURE = "star_all.png";
constexpr const char* STRIPE_PICTURE = "task_special.png";
constexpr Point2 SCREEN_CENTRE{240, 400};
constexpr int Z_BONUS = 999;

// A piece that can carry a special the player will see and use: a plain
// piece of a colour, at rest, not about to be crushed.
bool takesBonus(const Cell* cell) {
    return cell && cell->isAlive() && !cell->getToDelete() && !cell->isMoving() &&
           cell->getCellType() == TypeNormal && cell->getCrushType() == CrushNormal &&
           cell->getCellColor() != ColorNone;
}

// Up to `count` different pieces that take a bonus, drawn at random; when
// there are fewer, the draw repeats among them.
std::vector<Cell*> drawBonusTargets(const CellMap& cells, int count) {
    std::vector<Cell*> candidates;
    for (const auto& [key, cell] : cells)
        if (takesBonus(cell.get())) candidates.push_back(cell.get());
    std::vector<Cell*> picked;
    Random& random = Random::getInstance();
    for (int i = 0; i < count && !candidates.empty(); ++i) {
        size_t at = size_t(random.randomInt(0, int(candidates.size()) - 1));
        picked.push_back(candidates[at]);
        if (candidates.size() > 1) candidates.erase(candidates.begin() + long(at));
    }
    return picked;
}

}  // namespace

void GameLayer::setRandomProp(RandomProp prop) {
    _randomProp = prop;
    if (_touchEnabled) addRandomProp();
    else _randomPropPending = true;
}

void GameLayer::addRandomProp() {
    bool colorBomb = _randomProp == BONUS_COLOR_BOMB;
    if (!colorBomb && _randomProp != BONUS_TWO_STRIPES) return;
    Node* scene = getScene() ? getScene() : Director::getInstance().getRunningScene();
    std::vector<Cell*> targets = drawBonusTargets(_cells, colorBomb ? 1 : STRIPE_COUNT);
    if (!scene || targets.empty()) {
        engine::log("GameLayer::addRandomProp %d: no piece takes it", _randomProp);
        return;
    }
    engine::log("GameLayer::addRandomProp %d", _randomProp);
    for (Cell* target : targets) {
        RefPtr<Cell> piece(target);
        Sprite* flying = Sprite::createWithSpriteFrameName(colorBomb ? COLOR_BOMB_PICTURE : STRIPE_PICTURE);
        flying->setPosition(SCREEN_CENTRE);
        scene->addChild(flying, Z_BONUS);
        Point2 to = convertToWorldSpace(posOfCell(target));
        // The flight is on the scene: the board is kept for its landing.
        RefPtr<GameLayer> self(this);
        auto land = CallFunc::create([self, piece, colorBomb] {
            Cell* cell = piece.get();
            // A cascade may have taken the piece while the bonus flew.
            if (!takesBonus(cell) || self->getCell(cell->getCoord()) != cell) {
                std::vector<Cell*> other = drawBonusTargets(self->getCellMap(), 1);
                cell = other.empty() ? nullptr : other.front();
            }
            if (!cell) return;
            if (colorBomb) cell->transformCrushType(CrushAll);
            else cell->setCrushType(Random::getInstance().lrand48() % 2 == 1 ? CrushColumn : CrushRow);
        });
        FiniteTimeAction* approach =
            colorBomb ? static_cast<FiniteTimeAction*>(Sequence::create(
                            RotateBy::create(1.0, 360),
                            Spawn::create(RotateBy::create(0.8, -360), MoveTo::create(0.3, to))))
                      : Sequence::create(DelayTime::create(1.0), MoveTo::create(0.3, to));
        flying->runAction(Sequence::create(approach, land, RemoveSelf::create()));
    }
}
