/*
 * Opens the map's popups through four functions that share one shape. The preprocessor picks a
 * body by whether the popup's header was found at compile time: create the popup and hand it to
 * add, or log through notBuilt and return false. A failed factory and a missing parent both end in
 * add, so a caller learns of either from the false result. The shop hangs on the parent its caller
 * passes, the other three on the running scene.
 */
#include "profile/map_popups.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#if __has_include("popups/pop_layer_enter.h")
#include "popups/pop_layer_enter.h"
#define TIDEPOOL_HAS_ENTRY_POPUP 1
#endif
#if __has_include("popups/pop_layer_shop.h")
#include "popups/pop_layer_shop.h"
#define TIDEPOOL_HAS_SHOP 1
#endif
#if __has_include("popups/pop_layer_help_exit_about.h")
#include "popups/pop_layer_help_exit_about.h"
#define TIDEPOOL_HAS_HELP_POPUP 1
#endif
#if __has_include("popups/pop_layer_unlock.h")
#include "popups/pop_layer_unlock.h"
#define TIDEPOOL_HAS_UNLOCK_POPUP 1
#endif

namespace map_popups {

namespace {

// Adds a popup (null when its factory failed) to `parent`.
[[maybe_unused]] bool add(engine::Node* popup, engine::Node* parent, int z, const char* name) {
    if (!popup || !parent) {
        engine::log("%s could not be opened", name);
        return false;
    }
    parent->addChild(popup, z);
    return true;
}

// Called just from the fallback bodies, so a build that finds all four headers leaves it unused;
// hence maybe_unused, as on its neighbours.
[[maybe_unused]] bool notBuilt(const char* name) {
    engine::log("%s is not built yet", name);
    return false;
}

// Above the map, its menu, its bubbles and its touch shield.
[[maybe_unused]] constexpr int POPUP_Z = 3;
[[maybe_unused]] constexpr int PAGE_POPUP_Z = 999;

[[maybe_unused]] engine::Node* runningScene() { return engine::Director::getInstance().getRunningScene(); }

}  // namespace

bool openLevelEntry(int level, int mode, int z) {
#ifdef TIDEPOOL_HAS_ENTRY_POPUP
    return add(PopLayerEnter::createWithLevel(level, mode), runningScene(), z, "PopLayerEnter");
#else
    (void)level, (void)mode, (void)z;
    return notBuilt("PopLayerEnter");
#endif
}

bool openShop(int page, engine::Node* parent, int z) {
#ifdef TIDEPOOL_HAS_SHOP
    return add(PopLayerShop::createWithPage(ShopPage(page)), parent, z, "PopLayerShop");
#else
    (void)page, (void)parent, (void)z;
    return notBuilt("PopLayerShop");
#endif
}

bool openHelpPage(int page) {
#ifdef TIDEPOOL_HAS_HELP_POPUP
    return add(PopLayerHelpExitAbout::createWithPage(PopLayerHelpExitAbout::Page(page)), runningScene(),
               PAGE_POPUP_Z, "PopLayerHelpExitAbout");
#else
    (void)page;
    return notBuilt("PopLayerHelpExitAbout");
#endif
}

bool openUnlock(int level, const std::function<void(int)>& onUnlock, int value) {
#ifdef TIDEPOOL_HAS_UNLOCK_POPUP
    PopLayerUnlock* popup = PopLayerUnlock::createWithTarget(level);
    // The callback and its value go in before the popup joins the scene, so they are in place when
    // the player can press unlock. A null popup skips this and is reported by add.
    if (popup) {
        popup->setCallback(onUnlock);
        popup->setCallbackVar(value);
    }
    return add(popup, runningScene(), POPUP_Z, "PopLayerUnlock");
#else
    (void)level, (void)onUnlock, (void)value;
    return notBuilt("PopLayerUnlock");
#endif
}

}  // namespace map_popups
