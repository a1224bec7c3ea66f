// The prop menu's rules without a scene: which stock pays a use, and the
// slots found again by each of their codes.
#include <gtest/gtest.h>

#include "model/prop_menu_rules.h"

namespace {

using prop_menu::Stocks;

TEST(PropMenuRules, TheLevelsStockPaysFirstAndItsMarkerGoesWhenItIsEmpty) {
    struct Case {
        Stocks before;
        Stocks after;
        bool emptied;
    };
    const Case cases[] = {
        {{2, 1}, {2, 0}, true},   // a gift's prop first
        {{2, 3}, {2, 2}, false},  // the marker stays while gifts remain
        {{2, 0}, {1, 0}, false},  // then the permanent stock
        {{1, -1}, {0, -1}, false}, // a per-level stock below 0 never pays
        {{0, 0}, {-1, 0}, false},  // the callers check for a prop first
    };
    for (const Case& c : cases) {
        prop_menu::Spent spent = prop_menu::spendOne(c.before);
        EXPECT_EQ(spent.after, c.after) << c.before.permanent << "+" << c.before.perLevel;
        EXPECT_EQ(spent.perLevelEmptied, c.emptied) << c.before.permanent << "+" << c.before.perLevel;
    }
}

TEST(PropMenuRules, EachSlotIsFoundByItsKindGiftPurchaseAndArrival) {
    const auto& slots = prop_menu::slots();
    for (int i = 0; i < prop_menu::SLOT_COUNT; ++i) {
        const prop_menu::Slot& s = slots[size_t(i)];
        EXPECT_EQ(prop_menu::slotOf(s.kind), i);
        EXPECT_EQ(prop_menu::slotOfGift(s.giftKind), i);
        EXPECT_EQ(prop_menu::slotOfPurchase(s.purchaseCode), i);
        EXPECT_EQ(prop_menu::slotOfArrival(s.arrivalCode), i);
        EXPECT_EQ(s.armEvent == nullptr, s.kind == PropKind::Add);
    }
    // Gift kinds 1 hammer, 2 refresh, 3 swap, 4 add moves, 5 convert; 0 pays nothing.
    EXPECT_EQ(slots[size_t(prop_menu::slotOfGift(3))].kind, PropKind::Swap);
    EXPECT_EQ(slots[size_t(prop_menu::slotOfGift(4))].kind, PropKind::Add);
    EXPECT_EQ(prop_menu::slotOfGift(0), prop_menu::NO_SLOT);
    EXPECT_EQ(prop_menu::slotOfArrival(0), prop_menu::NO_SLOT);
    EXPECT_EQ(prop_menu::addMovesAmount(true), 8);
    EXPECT_EQ(prop_menu::addMovesAmount(false), 5);
}

}  // namespace
