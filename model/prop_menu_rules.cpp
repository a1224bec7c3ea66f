/*
 * Keeps the fixed table of prop slots, finds a slot's index in it by any of its codes, and works
 * out on copies how a use is paid.
 */
#include "model/prop_menu_rules.h"

#include "engine/core/node.h"

namespace prop_menu {

namespace {

constexpr int ADD_MOVES = 5;
constexpr int ADD_SECONDS = 8;

// A row's place is the index the lookups return, and the code columns number the props
// differently: 3 is index 3 as a gift kind or purchase code, but index 0 as an arrival code.
constexpr std::array<Slot, SLOT_COUNT> SLOTS = {{
    {PropKind::Hammer, "event_prop_hammer", 1, "ICON_chuizi.png", "Image_chuizi", 0, 3, 0.1f, 8011},
    {PropKind::Refresh, "event_prop_refresh", 2, "ICON_mofabang.png", "Image_mofabang", 1, 1, 0.2f, 8012},
    {PropKind::Add, nullptr, 4, "ICON_jiabu.png", "Image_jiabushu", 2, 4, 0.15f, 8014},
    {PropKind::Swap, "event_prop_swap", 3, "ICON_huhuan.png", "Image_huhuan", 3, 2, 0.05f, 8013},
    {PropKind::Convert, "event_prop_convert", 5, "ICON_xiyin.png", "Image_xiyin", 4, 5, 0.2f, 8015},
}};

template <class Matches> int findSlot(Matches matches) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (matches(SLOTS[size_t(i)])) return i;
    return NO_SLOT;
}

}  // namespace

const std::array<Slot, SLOT_COUNT>& slots() { return SLOTS; }

int slotOfGift(int giftKind) {
    return findSlot([giftKind](const Slot& s) { return s.giftKind == giftKind; });
}

int slotOfPurchase(int code) {
    return findSlot([code](const Slot& s) { return s.purchaseCode == code; });
}

int slotOfArrival(int code) {
    return findSlot([code](const Slot& s) { return s.arrivalCode == code; });
}

int slotOf(PropKind kind) {
    return findSlot([kind](const Slot& s) { return s.kind == kind; });
}

// From 4 permanent and 1 per level the result is 4 and 0 with perLevelEmptied set; the next use
// gives 3 and 0 with it clear. At least one prop must be in stock, or permanent drops to -1.
Spent spendOne(Stocks stocks) {
    Spent spent{stocks, false};
    if (stocks.perLevel < 1) {
        --spent.after.permanent;
    } else {
        --spent.after.perLevel;
        spent.perLevelEmptied = spent.after.perLevel == 0;
    }
    return spent;
}

int addMovesAmount(bool timeMode) { return timeMode ? ADD_SECONDS : ADD_MOVES; }

Point2 buttonCentre(const engine::Node* button) {
    engine::Size size = button->getContentSize();
    return button->convertToWorldSpace(engine::Vec2::ZERO) + engine::Vec2(size.width / 2, size.height / 2);
}

}  // namespace prop_menu
