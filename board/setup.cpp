// The board layer's construction: the scene structure, the background and
// objects of every square, the start pieces, the moves, the tutorial limit,
// and the events the layer listens to.
#include <cstdio>

#include "board/game_layer.h"

#include "engine/render/label.h"
#include "model/game_map.h"
#include "model/refill.h"
#include "model/tile_code.h"
#include "engine/render/clipping.h"
#include "engine/render/still_layer.h"
#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/store/store.h"
#include "pieces/cell_bg.h"
#include "pieces/hole.h"
#include "profile/user_data.h"
#include "tutorial/game_guide_data.h"

using namespace engine;

namespace {

// Holds the board now on stage, or null when there is none. It returns a reference so that
// onEnter, onExit and the destructor can assign through it. The pointer owns nothing, so a leaving
// board has to take itself out.
GameLayer*& runningBoard() {
    static GameLayer* board = nullptr;
    return board;
}

constexpr const char* OVERLAY_FRAME = "star_ice2.png";
// Under each column whose keys leave the board, on a level with keys.
constexpr const char* KEY_EXIT_FRAME = "key_exit.png";
constexpr const char* CRUSH_STEM = "sanxiao";
constexpr float CRUSH_FRAME_TIME = 0.03f;
// The stored keys count from 1, so init's loop runs up to and including this number: sleepCell_1
// to sleepCell_6.
constexpr int SLEEP_COUNTERS = 6;
// The companion player whose ability adds moves.
constexpr int MOVES_PLAYER = 2;
constexpr Point2 POINTER_START{100, 700};
// The armed prop's hint: between the board's bottom edge and the prop bar.
constexpr Point2 PROP_HINT_AT{240, 122};
constexpr const char* PROP_HINT_FONT = "Marker Felt";
constexpr float PROP_HINT_SIZE = 20;

}  // namespace

// The whole board is built inside init from the GameMap singleton, so the level must already be
// loaded there when this is called.
GameLayer* GameLayer::create() {
    auto* layer = new GameLayer();
    return finishCreate(layer, layer->init());
}

// The comparison matters: if another board has entered meanwhile, the slot is that board's and
// must stay. Clearing here as well as in onExit covers a board destroyed without having left the
// stage, and one that init handed to autoplay but that never entered.
GameLayer::~GameLayer() {
    if (runningBoard() == this) runningBoard() = nullptr;
    clearAutoplayBoard(this);
}

GameLayer* GameLayer::getRunning() { return runningBoard(); }

void GameLayer::onEnter() {
    Layer::onEnter();
    runningBoard() = this;
    listenForHurry();
}

void GameLayer::onExit() {
    if (runningBoard() == this) runningBoard() = nullptr;
    clearAutoplayBoard(this);
    // Called directly and not through the dispatcher, so this handler has to accept a null event.
    onEventEndingShown(nullptr);
    stopListeningForHurry();
    Layer::onExit();
    // Pieces made after this point get no crush animation, since makePiece tests the pointer
    // before it clones.
    _crushAnimation.reset();
}

// The order of the steps counts. The map's rows and mode come first because the loops use them,
// the squares come before the pieces that lie on them, and _boardReady is set near the end because
// the settle check adds bottles and bombers, and takes the boss's turn, only once it is true.
bool GameLayer::init() {
    if (!Layer::init()) return false;
    registerWithHarness();
    setAutoplayBoard(this);
    GameMap* map = GameMap::getInstance();
    _hasPhysicsPiece = false;
    // This also switches touch off. Outside bomb mode it stays off through the rest of init, and
    // the first settle check that finds nothing to crush gives it back.
    registerEvent();
    _effectiveRows = map->getEffectiveRows();
    _gameMode = map->getGameMode();

    // The pieces' sleep counters start every level at zero.
    KeyValueStore& store = KeyValueStore::getInstance();
    store.atomically([&store] {
        char key[32];
        for (int i = 1; i <= SLEEP_COUNTERS; ++i) {
            std::snprintf(key, sizeof key, "sleepCell_%d", i);
            store.setInt(key, 0);
        }
    });
    store.flush();

    // What is added to the stencil decides where the board node's content shows; the stencil's own
    // pictures serve only as the mask. A square therefore needs a picture in both places.
    _stencil = Node::create();
    _clippingNode = ClippingNode::create(_stencil);
    addChild(_clippingNode);
    _boardNode = Node::create();
    _boardNode->setCascadeOpacityEnabled(true);
    _clippingNode->addChild(_boardNode);
    // Before the squares are drawn: the house gives its squares their code.
    createZacHome();

    // The squares' pictures never change in play: one still picture of
    // them, under everything else on the board.
    StillLayer* squares = StillLayer::create();
    _boardNode->addChild(squares);
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Coord c(x, y);
            Point2 centre = midRect(board::squareRect(c));
            // A node can have only one parent, so the mask and the visible picture each get a
            // CellBg of their own. The cast gives the list a single element type.
            for (Node* parent : {_stencil, static_cast<Node*>(squares)}) {
                CellBg* bg = CellBg::create(x, y);
                bg->setPosition(centre);
                parent->addChild(bg);
            }
            CoordType v = map->getTileMapValue(x, y);
            if (tile::isHole(v)) {
                Hole* hole = Hole::createWithType(v);
                hole->setPosition(centre);
                _boardNode->addChild(hole, Z_HOLE);
                // The clip lets the square's mark show, and the pieces that
                // drop through it or enter there.
                Sprite* opening = Sprite::createWithSpriteFrameName(Hole::OPENING_FRAME);
                opening->setPosition(centre);
                _stencil->addChild(opening);
                // A hole's square skips what follows: it gets no overlay, no tap and no boss
                // anchor.
                continue;
            }
            if (v == tile::ABSENT) continue;
            if (tile::hasFrozenOverlay(v)) {
                Sprite* overlay = Sprite::createWithSpriteFrameName(OVERLAY_FRAME);
                overlay->setPosition(centre);
                _boardNode->addChild(overlay);
                _overlays[coordKey(c)] = overlay;
            }
            CoordType role = tile::roleOf(v);
            if (role == tile::TAP) createTap(c, centre);
            // Only noted here; createBoss runs after this loop, so the anchor is known by then.
            if (role == tile::BOSS_ANCHOR) _bossAnchor = c;
        }
    }
    // Key exits below the board are drawn as lock squares under row 0.
    if (map->hasExtraRows()) {
        // The exits have no row of their own on the board, so their centre is row 0's centre moved
        // down by one square. They go into the stencil too, or the clip would hide them.
        for (int x = 0; x < board::COLUMNS; ++x)
            if (map->getExtraBottomValue(x) == tile::LOCK)
                addStarBG(tile::LOCK, _stencil, board::squareCentre({x, 0}) - Point2(0, board::SQUARE_SIZE));
    }
    if (map->getKeyTarget() > 0) addKeyExitMarks();
    // The index is x * 9 + y, so column 2, row 3 is entry 21, and a reader must use the same
    // stride. A row count above 9 would make columns overwrite each other. All board::ROWS rows
    // are filled, not just the effective ones.
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < board::ROWS; ++y) _squareRects[size_t(x * 9 + y)] = board::squareRect({x, y});

    if (map->isBombMode()) createBomber();
    if (map->isBossMode()) createBoss();
    // _hasTaps is set by createTap during the square loop, so this test has to come after it.
    if (_hasTaps) scheduleOnce([this](float) { updateTapNum(); }, TAP_ANNOUNCE_DELAY, "announce_taps");
    if (map->isBombMode()) setTouchEnable(true);

    // Must be ready before createPieces, because makePiece clones it into the pieces it makes.
    _crushAnimation = Animation::createFromFrameStem(CRUSH_STEM, CRUSH_FRAME_TIME);
    // The magic stick later draws its choice of row or column from this same generator.
    Random::getInstance().seedFromClock(uint64_t(getWallClockSeconds()));
    createPieces();

    // A timed level leaves the move count alone, and the settle check does not end such a level
    // for lack of moves. Otherwise the ability is added to the limit: 20 moves and an ability of 3
    // start the level with 23. Later values arrive by event_steps_num and replace this one.
    if (!map->isTimerMode()) {
        _stepsLeft = map->getMoveLimit();
        UserData* profile = UserData::getInstance();
        if (profile->getPlayerIsOpenById(MOVES_PLAYER)) _stepsLeft += profile->getRedPlayerAbilityNumber();
    }
    createPointers();
    readTutorialSteps();

    _boardReady = true;
    _tutorialStep = 0;
    // The first check is delayed, not run inside init. It crushes lines already present in the
    // start pieces, or else opens the board to touches; while _firstSettlePending holds, it skips
    // the boss's turn and the end-of-move work.
    scheduleOnce([this](float) { checkCrushAndHint(); }, FIRST_SETTLE_DELAY, "first_settle");
    return true;
}

// On a failed creation it returns before the counters change, so _tapCount matches the taps placed
// here. The hammer reads that count to decide whether to check the snow around its piece.
void GameLayer::createTap(Coord c, Point2 centre) {
    Tap* tap = Tap::create();
    if (!tap) return;
    tap->setPosition(centre);
    tap->setCoord(c.x, c.y);
    tap->setTapState(true);
    _boardNode->addChild(tap, Z_TAP);
    _taps[coordKey(c)] = tap;
    ++_tapCount;
    _hasTaps = true;
}

// Makes a piece that knows its square but is not yet on the board: the caller must add it to a
// parent and enter it in _cells under the same coordinate. Returns null when the piece cannot be
// created, and then no id is used up.
Cell* GameLayer::makePiece(const CellForm& form, Coord c, Point2 position) {
    Cell* cell = Cell::create(form);
    if (!cell) return nullptr;
    // The piece gets a pointer to the board's own map, not a copy, so it sees later changes, and
    // the map must outlive its use.
    cell->setBoardCells(&_cells);
    cell->setPosition(position);
    if (_crushAnimation) cell->setCrushAni(_crushAnimation->clone());
    cell->setCoord(c);
    cell->setID(_nextPieceId++);
    return cell;
}

void GameLayer::createPieces() {
    GameMap* map = GameMap::getInstance();
    int colours = map->getNumberOfColours();
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Coord c(x, y);
            auto start = tile::decodeStartPiece(map->getTileMapValue(x, y));
            // No start piece is decoded for this square, so it gets no entry in _cells and getCell
            // answers null for it.
            if (!start) continue;
            CellForm form = start->form;
            if (start->randomColor) form.color = startPatternColor(c, colours);
            if (form.type == TypeKey) {
                // The two counts start out equal. A key's crush report lowers _keysOnBoard alone.
                ++_keysSpawned;
                ++_keysOnBoard;
            }
            Cell* cell = makePiece(form, c, midRect(board::squareRect(c)));
            if (!cell) continue;
            // The gift passes from the square to the piece, and the map's tile is rewritten with
            // the code of the square alone.
            if (start->hasGift) {
                cell->setGift(start->gift);
                map->setTileMapValue(x, y, start->squareCode);
            }
            // Both steps are needed: the parent draws the piece, while getCell and the settle loop
            // find it only through _cells.
            _boardNode->addChild(cell);
            _cells[coordKey(c)] = cell;
        }
    }
}

// The pointers are children of the layer and not of the clipped board node, so they can be shown
// over the prop buttons outside the board. Positions of pieces must therefore be converted into
// layer space before a pointer flies to them.
void GameLayer::createPointers() {
    _effectNodeTop = Node::create();
    _effectNodeTop->setGlobalZOrder(Z_EFFECTS_TOP);
    addChild(_effectNodeTop);
    _effectNode = Node::create();
    _effectNode->setGlobalZOrder(Z_EFFECTS);
    addChild(_effectNode);

    auto pointer = [this](const char* frame, bool anchorBottomRight) {
        Sprite* icon = Sprite::createWithSpriteFrameName(frame);
        // With the anchor in the lower right corner, the hammer and the stick swing about that
        // corner. bobPointer relies on it: it places the corner half a width right of and half a
        // height below the button's centre, which centres the picture there. The magnet keeps the
        // default anchor.
        if (anchorBottomRight) icon->setAnchorPoint({1, 0});
        icon->setPosition(POINTER_START);
        icon->setGlobalZOrder(Z_EFFECTS);
        icon->setOpacity(0);
        addChild(icon);
        return icon;
    };
    _hammerIcon = pointer("ICON_chuizi.png", true);
    _attractIcon = pointer("ICON_xiyin.png", false);
    _magicStickIcon = pointer("ICON_mofabang.png", true);
    _selectFrame = Sprite::createWithSpriteFrameName("star_select.png");
    _selectFrame->setVisible(false);
    addChild(_selectFrame);
    _propHint = Label::createWithSystemFont("", PROP_HINT_FONT, PROP_HINT_SIZE);
    _propHint->setPosition(PROP_HINT_AT);
    _propHint->setGlobalZOrder(Z_EFFECTS);
    _propHint->setVisible(false);
    addChild(_propHint);
    // An interval of 0 runs this every frame. The hint is worked out from the prop modes each
    // time, so code that arms or disarms a prop need not touch the label.
    schedule([this](float) { updatePropHint(); }, 0, "prop_hint");
}

void GameLayer::readTutorialSteps() {
    int level = GameMap::getInstance()->getLevel();
    GameGuideData* guide = GameGuideData::getInstance();
    // On an ordinary level, or one whose guide is done, _tutorialStepLimit keeps its initial
    // value.
    if (!guide->isGuideLevel(level) || UserData::getInstance()->isGuideDone(level)) return;
    // The level scene loads the entry before the board; a board built on its
    // own loads it here.
    if (guide->guideId != level) guide->readGuide(level);
    if (guide->enablesBoardSteps()) _tutorialStepLimit = guide->getBoardStepLimit();
}

void GameLayer::addKeyExitMarks() {
    GameMap* map = GameMap::getInstance();
    // With extra rows the exit row is 0, the code below it comes from the extra bottom row, and
    // the mark is drawn at row -1. Without them the map's own row 0 holds the exit codes, so the
    // exit row is 1 and the mark is drawn at row 0.
    int exitRow = map->hasExtraRows() ? 0 : 1;
    for (int x = 0; x < board::COLUMNS; ++x) {
        CoordType below = map->hasExtraRows() ? map->getExtraBottomValue(x) : map->getTileMapValue(x, 0);
        if (!refill::isKeyExit(exitRow, map->hasExtraRows(), below)) continue;
        Sprite* mark = Sprite::createWithSpriteFrameName(KEY_EXIT_FRAME);
        mark->setPosition(board::squareCentre({x, exitRow - 1}));
        _boardNode->addChild(mark);
    }
}

void GameLayer::addStarBG(CoordType type, Node* parent, Point2 position) {
    // In bomb mode a lock square is drawn with the plain background.
    bool lock = type == tile::LOCK && !GameMap::getInstance()->isBombMode();
    for (Node* into : {parent, _boardNode}) {
        Sprite* picture = Sprite::createWithSpriteFrameName(lock ? CellBg::LOCK_FRAME : "cell_bg.png");
        picture->setPosition(position);
        into->addChild(picture);
    }
}

// Gives the centre of the square the piece belongs to, which differs from the sprite's position
// while the piece is moving. A null piece yields a default point.
Point2 GameLayer::posOfCell(const Cell* cell) const {
    if (!cell) return {};
    return midRect(board::squareRect(cell->getCoord()));
}

Cell* GameLayer::getCell(Coord c) const {
    // Uses find and not the index operator, so that asking about an empty square does not add a
    // null entry to the map.
    auto it = _cells.find(coordKey(c));
    return it == _cells.end() ? nullptr : it->second.get();
}

Tap* GameLayer::getTap(Coord c) const {
    auto it = _taps.find(coordKey(c));
    return it == _taps.end() ? nullptr : it->second.get();
}

// --- events -------------------------------------------------------------------

void GameLayer::registerCustomEvent(const std::string& name, void (GameLayer::*handler)(EventCustom*)) {
    // The callback keeps a bare pointer to this layer, so the listener must not outlive it; it is
    // registered against the layer as its node.
    auto* listener = EventListenerCustom::create(name, [this, handler](EventCustom* e) { (this->*handler)(e); });
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void GameLayer::registerTouchEvent() {
    auto* listener = EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan claims by returning true is not offered to the listeners behind
    // the board.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void GameLayer::registerEvent() {
    setTouchEnable(false);
    registerTouchEvent();
    struct Subscription {
        const char* name;
        void (GameLayer::*handler)(EventCustom*);
    };
    // A handler runs only if it has a row here. The landing events differ by cause:
    // event_cell_move_done counts a player's move, event_cell_swap_done ends a swap made with the
    // prop, and event_cell_refresh_done belongs to reshuffles.
    const Subscription subscriptions[] = {
        {"event_cell_move_done", &GameLayer::onEventMoveDone},
        {"event_cell_fall_start", &GameLayer::onEventFallStart},
        {"event_cell_fall_done", &GameLayer::onEventFallDone},
        {"event_cell_crush_done", &GameLayer::onEventCrushDone},
        {"event_cell_swap_done", &GameLayer::onEventSwapDone},
        {"event_cell_refresh_done", &GameLayer::onEventFreshDone},
        {"event_prop_swap", &GameLayer::onEventPropSwap},
        {"event_prop_add", &GameLayer::onEventPropAdd},
        {"event_prop_hammer", &GameLayer::onEventPropHammer},
        {"event_prop_refresh", &GameLayer::onEventPropRefresh},
        {"event_prop_convert", &GameLayer::onEventPropConvert},
        {"event_gameover", &GameLayer::onEventGameover},
        {"event_level_continue", &GameLayer::onEventLevelContinue},
        {"event_steps_num", &GameLayer::onEventGetSurplusSteps},
        {"event_victory_hide_main", &GameLayer::onEventVictoryHideMain},
        {"event_guide_zero", &GameLayer::onEventGuideZero},
        {"event_guide_done", &GameLayer::onEventGuideDone},
        {"event_cell_phy_done", &GameLayer::onEventPhyCellDone},
        {"event_cell_to_grey", &GameLayer::onEventToGrey},
        {"event_auto_cell_done", &GameLayer::onEventAutoMoveCellDone},
        {"event_show_vnotice_and_tsrush_event", &GameLayer::showVictoryNoticeAndTurnSurplusStepsToCrush},
    };
    for (const auto& s : subscriptions) registerCustomEvent(s.name, s.handler);
}

// Puts the step count back to where init starts it; _tutorialOver is left as it is.
void GameLayer::onEventGuideZero(EventCustom*) { _tutorialStep = 0; }

// A tutorial ending on a touch the overlay kept (a "target" step) leaves the
// board's count a step short; without this the board would take the
// player's next touch for that step.
void GameLayer::onEventGuideDone(EventCustom*) { _tutorialOver = true; }
