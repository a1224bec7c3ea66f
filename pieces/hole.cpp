#include "pieces/hole.h"

#include "model/tile_code.h"
#include "engine/core/actions_interval.h"
#include "engine/render/animation.h"

namespace {
constexpr const char* GLOW_STEM = "hole";
constexpr float GLOW_FRAME_TIME = 0.1f;

// What the square does, drawn on it: pieces drop through a gap, go into a
// portal's entrance and come out of its exit, new pieces enter below an
// entry point.
const char* markOf(CoordType code) {
    if (code == tile::GAP) return "hole_gap.png";
    if (tile::isPortalEntrance(code)) return "hole_portal_in.png";
    if (tile::isPortal(code)) return "hole_portal_out.png";
    if (code == tile::ENTRY_POINT) return "hole_entry.png";
    return nullptr;
}
}  // namespace

Hole* Hole::createWithType(CoordType code) {
    auto* hole = new Hole();
    return engine::finishCreate(hole, hole->initWithType(code));
}

bool Hole::initWithType(CoordType code) {
    if (!Node::init()) return false;
    _code = code;
    // A gap shows both glows, a portal entrance the upper, an exit (and an
    // entry point) the lower.
    bool gap = code == tile::GAP;
    bool entrance = tile::isPortalEntrance(code);
    bool exit = (tile::isPortal(code) && !entrance) || code == tile::ENTRY_POINT;
    if (const char* mark = markOf(code)) addChild(engine::Sprite::createWithSpriteFrameName(mark));
    if (gap || entrance) addGlow(GLOW_OFFSET, true);
    if (gap || exit) addGlow(-GLOW_OFFSET, false);
    return true;
}

engine::Sprite* Hole::light() {
    engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName("hole_0.png");
    auto* animation = engine::Animation::createFromFrameStem(GLOW_STEM, GLOW_FRAME_TIME);
    glow->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    return glow;
}

void Hole::addGlow(float y, bool mirrored) {
    engine::Sprite* glow = light();
    glow->setFlippedY(mirrored);
    glow->setPosition(0, y);
    addChild(glow);
}
