#pragma once
// Where the overlay cuts its button holes. The
// places are the contract with the layouts under them: the tutorial check
// (tools/guide) holds each against the layout's own button.
#include <array>

#include "model/types.h"

namespace guide {

// The in-level prop bar's buttons, by prop number 1 to 5.
inline constexpr std::array<Point2, 5> PROP_BUTTONS = {{
    {78.05f, 57.08f}, {159.05f, 60.08f}, {323.65f, 59.65f}, {241.36f, 59.04f}, {408.65f, 60.65f}}};

// The level entry popup's six buttons ("pop", by id 1 to 7; 7 is unused):
// 1 the top row's right (extra moves), 2 its left (hammer), 3 its middle
// (magic stick), 4 the bottom row's right (dice), 5 its left (convert), 6 its
// middle (swap), at the centres of "Game3UI_ENTER.csb"'s buttons.
inline constexpr std::array<Point2, 7> POP_PLACES = {{
    {370, 392}, {110, 392}, {240, 392}, {370, 262}, {110, 262}, {240, 262}, {0, 0}}};

// The shop's buttons ("popShop", by id 1 to 7), before the overlay's offset.
inline constexpr std::array<Point2, 7> POP_SHOP_PLACES = {{
    {0, 0}, {100, 90}, {246, 459}, {126, 330}, {365, 330}, {365, 459}, {0, 0}}};

// The place of number `n` (from 1), or null outside the table.
template <class T, size_t N>
const T* placeOf(const std::array<T, N>& places, int n) {
    return n >= 1 && n <= int(N) ? &places[size_t(n - 1)] : nullptr;
}

}  // namespace guide
