// buildbuy's data and results, each named once: its dialogue asks and
// shows them through these entries (console/entry.h), and the checker, the
// pictures and the assignment cards take their names and words from here.
#ifndef BUILDBUY_BUILDBUY_TABLE_H_
#define BUILDBUY_BUILDBUY_TABLE_H_

#include "console/entry.h"

namespace buildbuy {

using console::Entry;

inline constexpr Entry kFixedCost{
    .kind = Entry::kNumber,
    .name = "fixed_cost",
    .label = "fixed cost",
    .unit = "dollars",
    .text = "     Fixed cost to make the item:              "};
inline constexpr Entry kBuyPrice{
    .kind = Entry::kNumber,
    .name = "buy_price",
    .label = "buy price",
    .unit = "dollars a unit",
    .text = "     The unit price to buy the item:           "};
// Equal to the price, it would divide by zero: the data are asked again.
inline constexpr Entry kVariableCost{
    .kind = Entry::kNumber,
    .name = "variable_cost",
    .label = "variable cost",
    .unit = "dollars a unit",
    .text = "     Variable cost per unit to make the item:  ",
    .not_equal = &kBuyPrice};

// The number form's blanks set the number apart from the words around it.
inline constexpr Entry kBreakEven{
    .kind = Entry::kResult,
    .name = "break_even",
    .label = "break-even usage",
    .unit = "units a year",
    .text =
        "units, you should buy the item; or, in other words, if the annual"};
inline constexpr Entry kMakeAbove{.kind = Entry::kVerdict,
                                  .name = "verdict",
                                  .label = "verdict",
                                  .text = "to make the item.",
                                  .value = "make above it"};
inline constexpr Entry kAlwaysBuy{
    .kind = Entry::kVerdict,
    .name = "verdict",
    .label = "verdict",
    .lead = "There is no level of usage where it would be economical for you",
    .text = "to make the item!",
    .value = "always buy"};

inline constexpr Entry kBegins{.kind = Entry::kBegins,
                               .text = "Please enter the following data:"};
inline constexpr Entry kEnds{
    .kind = Entry::kEnds,
    .text = "Do you wish to work another Make or Buy Problem?"};

// Every entry, data first, in the CSV's order.
inline constexpr const Entry* kTable[] = {
    &kFixedCost, &kVariableCost, &kBuyPrice, &kBreakEven,
    &kMakeAbove, &kAlwaysBuy,    &kBegins,   &kEnds,
};

}  // namespace buildbuy

#endif  // BUILDBUY_BUILDBUY_TABLE_H_
