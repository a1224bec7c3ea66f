#pragma once
// The in-level prop menu's rules as plain values: its five slots in the
// layout's order with what each one sends, pays and shows, and how a use is
// paid from the two stocks. The display (GameMenuLayer) calls them, and the
// board for where a button stands; tests call them without a scene.
#include <array>

#include "model/types.h"
#include "profile/user_data.h"

namespace engine {
class Node;
}

namespace prop_menu {

inline constexpr int SLOT_COUNT = 5;
inline constexpr int NO_SLOT = -1;

struct Slot {
    PropKind kind;
    // The event that arms and disarms the prop on the board; null for add
    // moves, which acts in the display.
    const char* armEvent;
    // The kind of a gift piece's Prop that pays into this slot.
    int giftKind;
    const char* giftPicture;
    // The prop's picture on its button, where a coin bought for it lands.
    const char* picture;
    // The codes `showBuyProp` and `subCoin` take for this slot.
    int purchaseCode;
    int arrivalCode;
    float bobDelay;
    // The usage report sent when the prop is used.
    int usageReport;
};

// "CheckBox_daoju1" .. "CheckBox_daoju5": hammer, refresh, add moves, swap,
// convert.
const std::array<Slot, SLOT_COUNT>& slots();
// The slot paid by a gift of this kind, bought under this purchase code or
// arriving under this arrival code, or NO_SLOT.
int slotOfGift(int giftKind);
int slotOfPurchase(int code);
int slotOfArrival(int code);
int slotOf(PropKind kind);

struct Stocks {
    int permanent = 0;
    int perLevel = 0;
    int total() const { return permanent + perLevel; }
    constexpr bool operator==(const Stocks&) const = default;
};

// One prop spent: the per-level stock pays while it holds any, else the
// permanent one. `perLevelEmptied`: the per-level stock paid and is now
// empty, so its marker goes.
struct Spent {
    Stocks after;
    bool perLevelEmptied = false;
};
Spent spendOne(Stocks stocks);

// What the add-moves prop gives: seconds in a time level, else moves.
int addMovesAmount(bool timeMode);

// Where a prop's pointer or flight starts: its button's origin in the world
// plus half the button's size.
Point2 buttonCentre(const engine::Node* button);

}  // namespace prop_menu
