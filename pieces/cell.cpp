/*
 * Gives a piece its form, picture and place on the board, and connects it to the board-wide
 * events. Colour, kind and crush type are first forced into a legal combination by adjustProperty,
 * and getPathByCellType then derives the picture from the result, so a change of form runs the two
 * in that order. A change of square rewrites the shared map of pieces at once, while the node
 * itself stays where it is drawn. The event handlers at the end switch short-lived looks and
 * flags, and several act only if an earlier event left its mark.
 */
#include "pieces/cell.h"

#include <cstdio>

#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"

namespace {

// Seconds between two steps of age, which therefore counts tenths of a second: an age of 50 is
// about five seconds.
constexpr float AGE_TICK = 0.1f;
constexpr float AMAZED_SECONDS = 2.0f;
constexpr const char* COLOR_BOMB_FRAME = "star_all.png";

const char* colorStem(CellColor color) {
    switch (color) {
        case ColorPink: return "star_pink";
        case ColorRed: return "star_red";
        case ColorGreen: return "star_green";
        case ColorBlue: return "star_blue";
        case ColorPurple: return "star_purple";
        default: return "star_yellow";
    }
}

bool isColourless(CellType type) {
    return type == TypeKey || type == TypeIce || type == TypeStone || type == TypeZombie || type == TypeShark;
}

}  // namespace

Cell* Cell::create(CellColor color, CellType type, CrushType crushType) {
    auto* cell = new Cell();
    return engine::finishCreate(cell, cell->init(color, type, crushType));
}

Cell* Cell::create(const CellForm& form) { return create(form.color, form.type, form.crushType); }

Cell::~Cell() = default;

bool Cell::init(CellColor c, CellType t, CrushType k) {
    if (!Node::init()) return false;
    color = c;
    type = t;
    crushType = k;
    setCascadeOpacityEnabled(true);
    boardRows = GameMap::getInstance()->getEffectiveRows();
    // The form must be legal before the first picture is chosen: a red stone, for example, becomes
    // colourless here.
    adjustProperty();
    decorNode = engine::Node::create();
    addChild(decorNode);
    initSprite();
    markNode = engine::Node::create();
    addChild(markNode);
    // This waits until the sprite exists, because the colour bomb's look changes the sprite's
    // frame and starts its spin.
    setCrushType(crushType);
    registEvnent();
    schedule([this](float dt) { ageUpdate(dt); }, AGE_TICK, "age");
    return true;
}

void Cell::onExit() {
    Node::onExit();
    crushAnimation.reset();
    // Queued movements hold the piece (their landing calls keep it alive):
    // a piece that leaves the stage mid-fall must drop them, or the two
    // keep each other for ever.
    fallQueue.clear();
}

// --- form and pictures -------------------------------------------------------

void Cell::adjustProperty() {
    // Kinds without a colour cannot be row, column or area specials, so those fall back to
    // CrushNormal. A colour bomb loses its colour but keeps CrushAll, whatever its kind.
    if (isColourless(type) || crushType == CrushAll) {
        color = ColorNone;
        if (crushType != CrushAll) crushType = CrushNormal;
    }
    if (type == TypeIce || type == TypeStone) movable = false;
}

// More than a getter: it may correct the colour, refreshes baseName and imagePath, and sets the
// flag of the kind. A blue gift yields "star_blue_gift.png". The returned reference is to
// imagePath, so the next call changes what it shows.
const std::string& Cell::getPathByCellType() {
    // Colours outside the six are drawn, and kept, as purple.
    if (color < ColorNone || color > ColorPurple) color = ColorPurple;
    baseName = colorStem(color);
    char name[64];
    auto withSuffix = [&](const char* suffix) {
        std::snprintf(name, sizeof name, "%s_%s.png", baseName.c_str(), suffix);
        return std::string(name);
    };
    switch (type) {
        case TypeKey: imagePath = "star_key.png"; break;
        case TypeIce: imagePath = "star_ice.png"; break;
        case TypeGift: imagePath = withSuffix("gift"); break;
        case TypeBomb:
            imagePath = withSuffix("bomb");
            setIsBottle(true);
            break;
        case TypeBubble:
            imagePath = withSuffix("bubble");
            setIsBubble(true);
            break;
        case TypeBalloon:
            imagePath = withSuffix("balloon");
            setIsBalloon(true);
            break;
        case TypeStone:
            imagePath = "star_stone.png";
            setIsStone(true);
            break;
        case TypeZombie:
            imagePath = "star_zombie.png";
            baseName = "star_zombie";
            setIsZombie(true);
            break;
        case TypeShark:
            imagePath = "star_shark.png";
            baseName = "star_shark";
            setIsShark(true);
            break;
        default: imagePath = baseName + ".png"; break;
    }
    // Comes after the switch so that a colour bomb's picture wins over that of any kind.
    if (crushType == CrushAll) imagePath = COLOR_BOMB_FRAME;
    return imagePath;
}

std::string Cell::getAmazedImgPath() const { return baseName + "_amazed.png"; }

void Cell::spinForever(engine::Node* target, float seconds) {
    constexpr float COLOR_BOMB_TURN = -120;
    // The action never ends by itself and each call adds another: two calls with 5 seconds turn
    // the target by -240 in that time instead of -120.
    target->runAction(engine::RepeatForever::create(engine::RotateBy::create(seconds, COLOR_BOMB_TURN)));
}

void Cell::initSprite() {
    sprite = engine::Sprite::createWithSpriteFrameName(getPathByCellType());
    addChild(sprite);
    normalState = sprite->getShaderState();
    // A piece made as a colour bomb spins twice as fast as one turned into a
    // colour bomb later: this spin and the crush-type look's add up.
    if (crushType == CrushAll) spinForever(sprite, 5);
}

void Cell::setCrushType(CrushType k) {
    crushType = k;
    adjustProperty();
    getPathByCellType();
    // Switches on the field, not on k, since adjustProperty may have changed it: CrushRow asked of
    // a stone is CrushNormal by now and gets no arrows.
    switch (crushType) {
        case CrushRow:
            setAnimation(TAG_ROW_LOOK);
            addArrow(true);
            break;
        case CrushColumn:
            setAnimation(TAG_COLUMN_LOOK);
            addArrow(false);
            break;
        case CrushArea: setAnimation(TAG_SHAKE); break;
        case CrushAll:
            sprite->setSpriteFrame(COLOR_BOMB_FRAME);
            spinForever(sprite, 5);
            break;
        default: break;
    }
}

void Cell::transformCellType(CellType t) {
    type = t;
    adjustProperty();
    sprite->setSpriteFrame(getPathByCellType());
}

void Cell::transformCellColor(CellColor c) {
    color = c;
    adjustProperty();
    sprite->setSpriteFrame(getPathByCellType());
}

// --- place on the board --------------------------------------------------------

Point2 Cell::boardPosition(Coord c) { return board::squareCentre(c); }

Cell* Cell::cellAt(int x, int y) const {
    if (!boardCells) return nullptr;
    auto it = boardCells->find(coordKey(x, y));
    return it == boardCells->end() ? nullptr : it->second.get();
}

void Cell::swapCoord(Coord to) {
    // The map may hold the last reference to this piece, so erasing its entry could destroy it
    // before it is stored again.
    engine::RefPtr<Cell> self(this);
    if (boardCells) {
        auto it = boardCells->find(coordKey(coord));
        // When two pieces trade squares, the second finds the first already under its old key and
        // must leave it there. With A on 3_4 and B on 4_4, A moves to 4_4; B then sees A at 4_4,
        // erases nothing and writes itself to 3_4. The caller must hold B meanwhile, as A's move
        // drops the map's reference to it.
        if (it != boardCells->end() && it->second.get() == this) boardCells->erase(it);
    }
    coord = to;
    if (boardCells) (*boardCells)[coordKey(coord)] = self;
}

void Cell::moveCoord(Coord to) {
    swapCoord(to);
    moving = true;
    pendingFall = true;
}

bool Cell::checkMoveToCoord(CoordType tile) { return tile::admitsPiece(tile); }

CoordType Cell::tileAt(Coord c) const {
    // Only these sides are checked here; a y above the top row goes on to GameMap.
    if (c.y < 0 || c.x < 0 || c.x >= board::COLUMNS) return tile::ABSENT;
    return GameMap::getInstance()->getTileMapValue(c.x, c.y);
}

CoordType Cell::getMapValueAtCoord(Coord offset) const { return tileAt(coord + offset); }

// --- events ----------------------------------------------------------------------

void Cell::registCustomEvent(const std::string& name, void (Cell::*handler)(engine::EventCustom*)) {
    auto* listener = engine::EventListenerCustom::create(name, [this, handler](engine::EventCustom* e) {
        (this->*handler)(e);
    });
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void Cell::registEvnent() {
    registCustomEvent("event_cell_amazed", &Cell::onEventAmazed);
    registCustomEvent("event_all_cell_act_done", &Cell::onEventAllCellActDone);
    registCustomEvent("event_cell_to_grey", &Cell::onEventToGrey);
    registCustomEvent("event_cell_grey_to_normal", &Cell::onEventGreyToNormal);
}

void Cell::onEventAmazed(engine::EventCustom*) {
    if (crushType != CrushNormal || color == ColorNone) return;
    // Set even for kinds that amazed() then skips, such as a coloured gift, and it keeps
    // onEventAllCellActDone from calling updateAfterMove.
    amazedMark = true;
    amazed();
}

void Cell::amazed() {
    if (type != TypeNormal || crushType == CrushAll) return;
    std::string amazedFrame = getAmazedImgPath();
    sprite->runAction(engine::Sequence::create(
        engine::CallFunc::create([this, amazedFrame] { sprite->setSpriteFrame(amazedFrame); }),
        engine::DelayTime::create(AMAZED_SECONDS),
        engine::CallFunc::create([this] { sprite->setSpriteFrame(imagePath); })));
}

void Cell::onEventAllCellActDone(engine::EventCustom*) {
    // Done before the amazed check, so marked pieces drop the flag too; one still moving keeps it
    // until a later event.
    if (autoCreating && !moving) autoCreating = false;
    if (amazedMark) return;
    updateAfterMove();
}

void Cell::onEventToGrey(engine::EventCustom*) {
    if (!grey) setGrayState(true);
}

void Cell::onEventGreyToNormal(engine::EventCustom*) {
    if (!grey) return;
    setGrayState(false);
    sharkActive = true;
}

void Cell::ageUpdate(float) {
    ++age;
    if (age > AGE_LIMIT) age = 0;
}
