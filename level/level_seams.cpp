#include "level/level_seams.h"

#include "board/game_layer.h"
#include "engine/log.h"
#include "engine/node.h"

#if __has_include("pieces/game_phy_layer.h")
#include "pieces/game_phy_layer.h"
#define TIDEPOOL_HAS_PHY_LAYER 1
#endif
#if __has_include("tutorial/game_guide_layer.h")
#include "tutorial/game_guide_layer.h"
#define TIDEPOOL_HAS_GUIDE_LAYER 1
#endif
#if __has_include("level/game_victory_layer.h")
#include "level/game_victory_layer.h"
#define TIDEPOOL_HAS_VICTORY_LAYER 1
#endif
#if __has_include("level/game_defeat_layer.h")
#include "level/game_defeat_layer.h"
#define TIDEPOOL_HAS_DEFEAT_LAYER 1
#endif
#if __has_include("popups/pop_layer_enter.h")
#include "popups/pop_layer_enter.h"
#define TIDEPOOL_HAS_ENTER_POPUP 1
#endif

namespace level_seams {

namespace {
engine::Node* absent(const char* what) {
    engine::log("level: no %s in this build", what);
    return nullptr;
}
}  // namespace

engine::Node* createPhysicsLayer() {
#ifdef TIDEPOOL_HAS_PHY_LAYER
    return GamePhyLayer::create();
#else
    return absent("physics collection layer");
#endif
}

engine::Node* createGuideLayer() {
#ifdef TIDEPOOL_HAS_GUIDE_LAYER
    return GameGuideLayer::create();
#else
    return absent("tutorial overlay");
#endif
}

engine::Node* createVictoryLayer(int stars) {
#ifdef TIDEPOOL_HAS_VICTORY_LAYER
    return GameVictoryLayer::createWithStars(stars);
#else
    (void)stars;
    return absent("victory screen");
#endif
}

engine::Node* createDefeatLayer() {
#ifdef TIDEPOOL_HAS_DEFEAT_LAYER
    return GameDefeatLayer::create();
#else
    return absent("defeat screen");
#endif
}

engine::Node* createEnterPopup(int level, int mode) {
#ifdef TIDEPOOL_HAS_ENTER_POPUP
    return PopLayerEnter::createWithLevel(level, mode);
#else
    (void)level;
    (void)mode;
    return absent("level entry popup");
#endif
}

}  // namespace level_seams

// The board applies the two board bonuses (12 and 13) in its props file. Until
// that file defines it, this weak stand-in takes the bonus and does nothing;
// the board's own definition replaces it at link time without any change here.
__attribute__((weak)) void GameLayer::setRandomProp(RandomProp prop) {
    engine::log("GameLayer: the board bonus %d is not applied in this build", prop);
}
