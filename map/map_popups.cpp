/*
 * Creates popups through their own factories and hands each result to one shared step, which
 * checks for null, attaches the popup and gives the bool that the caller gets back. The shop goes
 * under a parent that the caller passes, while the others go on the running scene.
 */
#include "map/map_popups.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "popups/pop_layer_enter.h"
#include "popups/pop_layer_shop.h"
#include "popups/pop_layer_help_exit_about.h"
#include "popups/pop_layer_unlock.h"
#include "ui/screen_helpers.h"

namespace map_popups {

namespace {

// Adds a popup (null when its factory failed) to `parent`.
bool add(engine::Node* popup, engine::Node* parent, int z, const char* name) {
    // A null parent, such as when no scene is running, is only logged; the missing-screen notice
    // is kept for a popup that was not created.
    if (!popup || !parent) {
        engine::log("%s could not be opened", name);
        if (!popup) tellScreenMissing();
        return false;
    }
    parent->addChild(popup, z);
    return true;
}

// Above the map, its menu, its bubbles and its touch shield.
constexpr int POPUP_Z = 3;
constexpr int PAGE_POPUP_Z = 999;

engine::Node* runningScene() { return engine::Director::getInstance().getRunningScene(); }

}  // namespace

bool openLevelEntry(int level, int mode, int z) {
    return add(PopLayerEnter::createWithLevel(level, mode), runningScene(), z, "PopLayerEnter");
}

bool openShop(int page, engine::Node* parent, int z) {
    return add(PopLayerShop::createWithPage(ShopPage(page)), parent, z, "PopLayerShop");
}

bool openHelpPage(int page) {
    return add(PopLayerHelpExitAbout::createWithPage(PopLayerHelpExitAbout::Page(page)), runningScene(),
               PAGE_POPUP_Z, "PopLayerHelpExitAbout");
}

bool openUnlock(int level, const std::function<void(int)>& onUnlock, int value) {
    PopLayerUnlock* popup = PopLayerUnlock::createWithTarget(level);
    // The callback and its value are set before the popup is attached. A null popup skips this but
    // still reaches add, which reports it.
    if (popup) {
        popup->setCallback(onUnlock);
        popup->setCallbackVar(value);
    }
    return add(popup, runningScene(), POPUP_Z, "PopLayerUnlock");
}

}  // namespace map_popups
