#pragma once
// The popups that the world map and its menu open. They belong to other
// parts of the game (the level entry, the shop, the help pages, the gate
// unlock); this is the one place the map reaches them, so the map builds
// and runs while one of them is not written yet: opening it then logs
// "NAME is not built yet" and opens nothing. The popups are found by their
// headers (popups/pop_layer_enter.h, pop_layer_shop.h,
// pop_layer_help_exit_about.h, pop_layer_unlock.h); a build tree made before
// one of them existed must recompile map_popups.cpp to pick it up.
#include <functional>

namespace engine {
class Node;
}

namespace map_popups {

// The level entry popup of `level` on the running scene; false when none opened.
bool openLevelEntry(int level, int mode, int z);
// The shop on a page (0 props, 1 lives) as a child of `parent`.
bool openShop(int page, engine::Node* parent, int z);
// The help (0) or about (1) page on the running scene.
bool openHelpPage(int page);
// The unlock popup of a gate level on the running scene; `onUnlock` runs
// with `value` once the gate has been opened.
bool openUnlock(int level, const std::function<void(int)>& onUnlock, int value);

}  // namespace map_popups
