#pragma once
// The popups that the world map and its menu open. They belong to other
// parts of the game (the level entry, the shop, the help pages, the gate
// unlock); this is the one place the map reaches them. A popup that fails to
// open logs "NAME could not be opened" and opens nothing.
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
