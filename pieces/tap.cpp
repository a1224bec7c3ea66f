/*
 * Keeps the water pictures in a node apart from the tap's own picture, so a change of state only
 * shows or hides that node and swaps one frame.
 */
#include "pieces/tap.h"

Tap* Tap::create() {
    auto* tap = new Tap();
    return engine::finishCreate(tap, tap->init());
}

bool Tap::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    _picture = engine::Sprite::createWithSpriteFrameName(OPEN_FRAME);
    if (!_picture) return false;
    addChild(_picture);
    _water = engine::Node::create();
    _water->setCascadeOpacityEnabled(true);
    addChild(_water);
    return true;
}

void Tap::setCoord(int x, int y) {
    _x = x;
    _y = y;
    _water->removeAllChildren();
    // A tap in row 3 gets pictures 3, 2 and 1 squares below it; in row 0, none.
    for (int k = y; k >= 1; --k) {
        engine::Sprite* water = engine::Sprite::createWithSpriteFrameName(WATER_FRAME);
        if (!water) continue;
        water->setPosition(0, -board::SQUARE_SIZE * float(k));
        _water->addChild(water);
    }
    _water->setVisible(false);
}

void Tap::setTapState(bool open) {
    _open = open;
    _water->setVisible(open);
    _picture->setSpriteFrame(open ? OPEN_FRAME : CLOSED_FRAME);
}
