// The boss: its hit points and how it takes a hit, its attacks and rewards
// on the board's ordinary pieces, and its jump to another block.
#include "pieces/boss.h"

#include <algorithm>
#include <string>

#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/random.h"
#include "engine/render/label_atlas.h"
#include "pieces/effects.h"

using namespace engine;

// --- the rules ------------------------------------------------------------------

namespace boss {

namespace {

// The block's squares as offsets from the anchor, in landing order.
constexpr std::array<Coord, 4> BLOCK_OFFSETS{Coord::ZERO, Coord::LEFT, Coord::DOWN, Coord::LEFT_DOWN};
// A jump's anchor is drawn from columns and rows FIRST_ANCHOR .. 8.
constexpr long ANCHOR_CHOICES = 7;
// The anchor is the block's upper right square, so anchors from 2 up keep every landing off column
// 0 and row 0.
constexpr int FIRST_ANCHOR = 2;

}  // namespace

std::array<Coord, 4> blockOf(Coord anchor) {
    std::array<Coord, 4> block;
    for (size_t i = 0; i < block.size(); ++i) block[i] = anchor + BLOCK_OFFSETS[i];
    return block;
}

bool isInBlock(Coord anchor, Coord c) {
    return (c.x == anchor.x || c.x == anchor.x - 1) && (c.y == anchor.y || c.y == anchor.y - 1);
}

// With a limit of 30 and a moveSpace of 3, the boss jumps when 27, 24, 21 steps are left, but not
// at 30, before the first move. A moveSpace of 0 turns jumping off and must be tested before the
// modulo.
bool jumpsAt(int moveLimit, int stepsLeft, int moveSpace) {
    int made = moveLimit - stepsLeft;
    return moveSpace > 0 && made > 0 && made % moveSpace == 0;
}

// Squares of the block itself also count, since each has a neighbour inside the block. Squares
// that touch only a corner do not.
bool isBesideBlock(Coord anchor, Coord c) {
    for (Coord square : blockOf(anchor))
        for (Coord d : {Coord::LEFT, Coord::RIGHT, Coord::UP, Coord::DOWN})
            if (square + d == c) return true;
    return false;
}

// The draws must not be negative. A draw of 9 gives 9 % 7 + 2 = 4.
Coord anchorFromDraws(long a, long b) {
    return {int(a % ANCHOR_CHOICES) + FIRST_ANCHOR, int(b % ANCHOR_CHOICES) + FIRST_ANCHOR};
}

namespace {

// The first of three lines whose share of [0, 1), laid end to end, holds r;
// 3 when none does. A line of probability 0 never holds it, not even r = 0.
int lineFor(float r, const Chance& a, const Chance& b, const Chance& c) {
    float end = 0;
    int index = 0;
    for (const Chance* line : {&a, &b, &c}) {
        end += line->probability;
        // With probabilities 0.2, 0 and 0.3, r = 0.1 gives 0, r = 0.4 gives 2 and r = 0.9 gives 3.
        // A value exactly on a border belongs to the earlier line.
        if (line->probability > 0 && r <= end) return index;
        ++index;
    }
    return index;
}


}  // namespace

Attack attackFor(float r, const Table& t) {
    // The entries follow the order of the arguments passed to lineFor, with None last for its
    // result 3. Change both together.
    constexpr Attack BY_LINE[] = {Attack::Shark, Attack::Zombie, Attack::Snow, Attack::None};
    return BY_LINE[lineFor(r, t.shark, t.zombie, t.snow)];
}

Reward rewardFor(float r, const Table& t) {
    constexpr Reward BY_LINE[] = {Reward::FiveSteps, Reward::Stripes, Reward::Area, Reward::None};
    return BY_LINE[lineFor(r, t.fiveSteps, t.fourCrush, t.fiveCrush)];
}

namespace {

// A negative count from the table becomes 0, and a count above the candidates is cut to them, so
// the caller's loop does not outrun its list.
int capped(const Chance& chance, int candidates) { return std::max(0, std::min(chance.count, candidates)); }

}  // namespace

int piecesFor(const Table& t, Attack attack, int candidates) {
    switch (attack) {
        case Attack::Shark: return capped(t.shark, candidates);
        case Attack::Zombie: return capped(t.zombie, candidates);
        case Attack::Snow: return capped(t.snow, candidates);
        case Attack::None: break;
    }
    return 0;
}

int piecesFor(const Table& t, Reward reward, int candidates) {
    switch (reward) {
        case Reward::FiveSteps: return capped(t.fiveSteps, candidates);
        case Reward::Stripes: return capped(t.fourCrush, candidates);
        case Reward::Area: return capped(t.fiveCrush, candidates);
        case Reward::None: break;
    }
    return 0;
}

// moveSelf works out the same delays by itself while it walks the block, so a change of the rhythm
// has to be made in both places.
std::vector<float> landingDelays(int pieces) {
    std::vector<float> delays;
    for (int i = 0; i < pieces; ++i) delays.push_back(LANDING_CRUSH_STEP * float(i));
    return delays;
}

// The fade grows with the number of crushed pieces; a landing on an empty block gives 0.
float landingFade(int pieces) { return LANDING_CRUSH_STEP * float(pieces) * LANDING_FADE_SHARE; }

}  // namespace boss

// --- the boss -------------------------------------------------------------------

namespace {

constexpr const char* HP_FONT = "number/number_surplus.png";
constexpr int HP_GLYPH_W = 20, HP_GLYPH_H = 28;
constexpr float HP_SCALE = 0.5f;
constexpr Point2 HP_AT{0, 45};
// The plate the hit points stand on, so that they read over any piece.
constexpr const char* HP_PLATE_FRAME = "boss_hp_bg.png";
constexpr const char* DAMAGE_FONT = "ui/UI_WIN_paimingshuzi.png";
constexpr int DAMAGE_GLYPH_W = 12, DAMAGE_GLYPH_H = 14;
constexpr Point2 DAMAGE_AT{0, 52};
constexpr Point2 DAMAGE_RISE{0, 50};
constexpr float DAMAGE_TIME = 0.5f;
// The shake of a hit: up, down, a smaller up and down, then a rest.
constexpr float SHAKE_STEP = 0.1f;
constexpr float SHAKE_BIG = 10, SHAKE_SMALL = 5;
constexpr float HURT_REST = 0.5f;
constexpr float LAUGH_FRAME_TIME = 0.12f;
constexpr float ANGRY_FRAME_TIME = 0.1f;
// The laugh of an attack: it plays this many times while the boss bounces.
constexpr unsigned LAUGH_LOOPS = 2;
constexpr float BOUNCE_SCALE = 1.08f;
// actDone's step that starts the laugh.
constexpr int LAUGH_STEP = 2;
// A puff of bubbles on every piece an attack or a reward changes, so that
// the player sees what the boss did.
constexpr const char* CHANGE_PUFF = "star/small_bubble.plist";
// Draws a jump makes at most for a block the landing test allows.
constexpr int LANDING_TRIES = 16;

float probabilityDraw() { return float(Random::getInstance().lrand48Fraction()); }

boss::Chance chanceOf(const BossAttack& attack) { return {attack.count, float(attack.probability)}; }

// The puff is added to the piece's parent, not to the piece, so it stays where it started if the
// piece moves or goes. A piece without a parent gets none.
void puffOn(Cell* cell) {
    if (cell->getParent()) addSelfRemovingParticles(cell->getParent(), CHANGE_PUFF, cell->getPosition());
}

}  // namespace

Boss* Boss::create() {
    auto* boss = new Boss();
    // A boss that fails init has not been autoreleased yet, so it is deleted directly. One that
    // succeeds belongs to the autorelease pool until a parent or another owner retains it.
    if (!boss->init()) {
        delete boss;
        return nullptr;
    }
    boss->autorelease();
    return boss;
}

bool Boss::init() {
    if (!Node::init()) return false;
    _picture = Sprite::createWithSpriteFrameName(PICTURE_FRAME);
    if (!_picture) return false;
    addChild(_picture);

    GameMap* map = GameMap::getInstance();
    // The hit points, the jump interval and the chances are copied from the map once; later
    // changes there do not reach this boss.
    _hp = map->getBossHp();
    _moveSpace = map->getBossMove();
    // Filled by position: three attacks, then three rewards, in the order of Table's fields.
    _table = {chanceOf(map->getSharkAttack()),     chanceOf(map->getZombieAttack()),
              chanceOf(map->getSnowAttack()),      chanceOf(map->getFiveStepsAttack()),
              chanceOf(map->getFourCrushAttack()), chanceOf(map->getFiveCrushAttack())};

    // Added before the label so that it is drawn behind it. A missing frame only leaves the plate
    // out.
    if (Sprite* plate = Sprite::createWithSpriteFrameName(HP_PLATE_FRAME)) {
        plate->setPosition(HP_AT);
        addChild(plate);
    }
    _hpLabel = LabelAtlas::create(std::to_string(_hp), HP_FONT, HP_GLYPH_W, HP_GLYPH_H, '0');
    _hpLabel->setAnchorPoint({0.5f, 0.5f});
    _hpLabel->setScale(HP_SCALE);
    _hpLabel->setPosition(HP_AT);
    addChild(_hpLabel);
    // Lets the fades of moveSelf, which run on the boss node, reach the picture, the plate and the
    // label.
    setCascadeOpacityEnabled(true);

    // The boss frowns after a hit and laughs when it attacks.
    setAngryAct(Animation::createFromFrameStem(ANGRY_STEM, ANGRY_FRAME_TIME));
    setLaughAct(Animation::createFromFrameStem(LAUGH_STEM, LAUGH_FRAME_TIME, LAUGH_LOOPS));
    return true;
}

void Boss::onExit() {
    Node::onExit();
    // Drops the animations, the callbacks and the references to candidate pieces. hurt, actDone
    // and moveSelf test for null before using what is cleared here.
    _angryAct.reset();
    _laughAct.reset();
    _afterMove = nullptr;
    _crushCount = nullptr;
    _candidates.clear();
}

void Boss::resetPicture(const char* frame) {
    // A hit during the shake of the last one starts again from the rest
    // place, so that the offsets never add up.
    _picture->stopAllActions();
    _picture->setPosition(0, 0);
    // actDone's bounce may have been stopped halfway, which would leave the picture enlarged.
    _picture->setScale(1);
    _picture->setSpriteFrame(frame);
}

// --- hits ---------------------------------------------------------------------------

void Boss::hurt(int damage) {
    // A dead boss takes no more hits, so the death event goes out once.
    if (_hp <= 0) return;
    // Stops at 0, which also keeps a minus sign out of a label whose glyphs start at '0'.
    _hp = std::max(0, _hp - damage);
    if (_hp > 0) {
        resetPicture(HURT_FRAME);
        _hpLabel->setString(std::to_string(_hp));
        // The four moves add up to zero, so the picture ends at its rest place. With the rest they
        // take 0.9 seconds before the frown begins.
        std::vector<FiniteTimeAction*> steps{MoveBy::create(SHAKE_STEP, {0, SHAKE_BIG}),
                                        MoveBy::create(SHAKE_STEP, {0, -SHAKE_BIG}),
                                        MoveBy::create(SHAKE_STEP, {0, SHAKE_SMALL}),
                                        MoveBy::create(SHAKE_STEP, {0, -SHAKE_SMALL}),
                                        DelayTime::create(HURT_REST)};
        // The frown and the laugh play one after the other, then the ordinary picture replaces the
        // hurt frame.
        if (_angryAct && _laughAct) {
            steps.push_back(Animate::create(_angryAct.get()));
            steps.push_back(Animate::create(_laughAct.get()));
            steps.push_back(CallFunc::create([this] { _picture->setSpriteFrame(PICTURE_FRAME); }));
        }
        _picture->runAction(Sequence::create(steps));
        // A hit the boss survives opens the way for one reward. Several hits before the next
        // popReward still give only one.
        _rewardTaken = false;
    } else {
        // The last blow has no shake and no way back to the ordinary picture.
        resetPicture(HURT_FRAME);
        EventDispatcher::getInstance().dispatchCustomEvent(DEAD_EVENT, this);
        _hpLabel->setString("0");
    }
    // Shows the full damage, also for the last blow: 20 damage on 15 hit points still floats up as
    // 20.
    hpAct(damage);
}

void Boss::hpAct(int damage) {
    auto* label = LabelAtlas::create(std::to_string(damage), DAMAGE_FONT, DAMAGE_GLYPH_W, DAMAGE_GLYPH_H, '0');
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(DAMAGE_AT);
    addChild(label);
    // The number rises and fades over the same half second and then removes itself; without that
    // last step every hit would leave an invisible label behind.
    label->runAction(Sequence::create(
        Spawn::create(MoveBy::create(DAMAGE_TIME, DAMAGE_RISE), FadeOut::create(DAMAGE_TIME)), RemoveSelf::create()));
}

void Boss::actDone(int step) {
    // Other steps are ignored, and a dead boss does not laugh.
    if (step != LAUGH_STEP || !_laughAct || _hp <= 0) return;
    resetPicture(PICTURE_FRAME);
    // Half of the whole laugh with its loops, so that growing and shrinking together last as long
    // as it does: 0.6 seconds played twice gives 0.6 for each half.
    float half = _laughAct->getDuration() * float(_laughAct->getLoops()) / 2;
    _picture->runAction(Spawn::create(
        Animate::create(_laughAct.get()),
        Sequence::create(ScaleTo::create(half, BOUNCE_SCALE), ScaleTo::create(half, 1.0f),
                         CallFunc::create([this] { _picture->setSpriteFrame(PICTURE_FRAME); }))));
}

// --- attacks and rewards -----------------------------------------------------------

int Boss::normalCellNum() {
    // Rebuilds the list from the board on each call. It has to run before
    // popANormalCellsFromVector, which draws from this list; popAttack and popReward do so while
    // working out their count.
    _candidates.clear();
    if (!_boardCells) return 0;
    for (const auto& [key, cell] : *_boardCells) {
        // Only ordinary pieces without a special crush qualify, so keys, ice, gifts and specials
        // are left alone, as are pieces already on their way out.
        if (cell && cell->isAlive() && !cell->getToDelete() && cell->getCellType() == TypeNormal &&
            cell->getCrushType() == CrushNormal)
            _candidates.pushBack(cell.get());
    }
    return int(_candidates.size());
}

Cell* Boss::popANormalCellsFromVector() {
    if (_candidates.empty()) return nullptr;
    // Every remaining candidate is equally likely. The chosen one leaves the list, so one attack
    // or reward does not pick it twice.
    size_t at = size_t(Random::getInstance().lrand48() % long(_candidates.size()));
    // The list's reference goes; the board's map keeps the piece.
    Cell* cell = _candidates.at(at);
    _candidates.erase(at);
    return cell;
}

void Boss::popAttack() {
    boss::Attack attack = boss::attackFor(probabilityDraw(), _table);
    int n = boss::piecesFor(_table, attack, normalCellNum());
    // None also ends up as TypeIce here, which has no effect because its count is 0 and the loop
    // does not run.
    CellType type = attack == boss::Attack::Shark ? TypeShark : attack == boss::Attack::Zombie ? TypeZombie : TypeIce;
    for (int i = 0; i < n; ++i) {
        Cell* cell = popANormalCellsFromVector();
        if (!cell) break;
        cell->transformCellType(type);
        // Ice is also recorded in the square's code, unlike the two creatures, which change only
        // the piece.
        if (type == TypeIce) GameMap::getInstance()->setTileMapValue(cell->getCoord().x, cell->getCoord().y, tile::ICE);
        // A creature the boss makes waits one creature turn before it acts.
        cell->setSharkZombieCanNotMove(1);
        puffOn(cell);
    }
    // The boss laughs only when the attack had pieces to change.
    if (n > 0) actDone(LAUGH_STEP);
}

void Boss::popReward() {
    if (_rewardTaken) return;
    // Set before the draw, so a draw that gives no reward uses up the chance as well.
    _rewardTaken = true;
    boss::Reward reward = boss::rewardFor(probabilityDraw(), _table);
    int n = boss::piecesFor(_table, reward, normalCellNum());
    for (int i = 0; i < n; ++i) {
        Cell* cell = popANormalCellsFromVector();
        if (!cell) break;
        switch (reward) {
            case boss::Reward::FiveSteps: cell->setCellAddForm(FIVE_STEPS_MARK); break;
            case boss::Reward::Stripes:
                // A draw above one half gives a row, otherwise a column. Each piece draws for
                // itself, so one reward can mix both.
                cell->transformCrushType(2 * probabilityDraw() - 1 > 0 ? CrushRow : CrushColumn);
                break;
            case boss::Reward::Area: cell->transformCrushType(CrushArea); break;
            case boss::Reward::None: break;
        }
        puffOn(cell);
    }
}

// --- the jump -----------------------------------------------------------------------

Cell* Boss::cellAt(Coord c) const {
    // The pointer is only borrowed from the board's map. A square with no entry, on or off the
    // board, gives null.
    if (!_boardCells) return nullptr;
    auto it = _boardCells->find(coordKey(c));
    return it == _boardCells->end() ? nullptr : it->second.get();
}

Coord Boss::chooseLanding() {
    Random& random = Random::getInstance();
    for (int i = 0; i < LANDING_TRIES; ++i) {
        // Two separate statements fix the order of the draws; as arguments of one call their order
        // would be up to the compiler, and the same random sequence could lead to different
        // landings.
        long a = random.lrand48();
        long b = random.lrand48();
        Coord anchor = boss::anchorFromDraws(a, b);
        if (!_landingTest) return anchor;
        auto block = boss::blockOf(anchor);
        // All four squares must pass, not just the anchor.
        if (std::all_of(block.begin(), block.end(), [this](Coord c) { return _landingTest(c); })) return anchor;
    }
    // With no block found the boss stays. moveSelf still runs in full and lands on the same block
    // again.
    return _coord;
}

void Boss::moveSelf() {
    Coord to = chooseLanding();
    GameMap* map = GameMap::getInstance();
    // The old block is released before the new one is marked, because the two can overlap. From
    // (4, 4) to (5, 4) they share (4, 4) and (4, 3), and the reverse order would wipe the new
    // marks there.
    for (Coord c : boss::blockOf(_coord)) map->setTileMapValue(c.x, c.y, tile::PLAIN);
    int crushed = 0;
    for (Coord c : boss::blockOf(to)) {
        // All four squares get the anchor code, so none of them admits a piece while the boss
        // stands there.
        map->setTileMapValue(c.x, c.y, tile::BOSS_ANCHOR);
        Cell* cell = cellAt(c);
        if (!cell || !cell->isAlive()) continue;
        if (_crushCount) _crushCount(1);
        // Only live pieces advance the count, so empty squares leave no pause: the first piece
        // goes at once, the next one step later.
        cell->delayCrush(boss::LANDING_CRUSH_STEP * float(crushed));
        ++crushed;
    }
    float fade = boss::landingFade(crushed);
    // The boss counts as standing on the new block from here on, although its picture is still
    // fading out over the old one.
    _coord = to;
    // The node changes place only once it is invisible. For (5, 4) the target is 260 right of and
    // 208 above _boardOrigin.
    runAction(Sequence::create(FadeOut::create(fade), Place::create(_boardOrigin + Point2(float(to.x), float(to.y)) * board::SQUARE_SIZE),
                               FadeIn::create(fade)));
    // The callback waits a fixed delay rather than the end of the fades, so longer fades do not
    // postpone it.
    scheduleOnce(
        [this](float) {
            if (_afterMove) _afterMove();
        },
        AFTER_MOVE_DELAY, "boss_after_move");
}
