// qstar's data and results, each named once: its dialogue asks and shows
// them through these entries (console/entry.h), and the checker, the
// pictures and the assignment cards take their names and words from here.
#ifndef QSTAR_QSTAR_TABLE_H_
#define QSTAR_QSTAR_TABLE_H_

#include "console/entry.h"

namespace qstar {

using console::Entry;

// The designated initializers here and below must keep the order in which Entry declares its
// fields, or the table won't compile.
inline constexpr Entry kDemand{
    .kind = Entry::kNumber,
    .name = "demand",
    .label = "demand",
    .unit = "units a year",
    .text = "Please enter the annual demand for the item:"};
inline constexpr Entry kOrderCost{
    .kind = Entry::kNumber,
    .name = "order_cost",
    .label = "order cost",
    .unit = "dollars an order",
    .text = "Please enter the cost of placing an order:"};
// The reply decides which entries come next: K or k leads to kCarryingCost alone, anything else to
// kCarryingRate, kUnitPrice and kExtraCost.
inline constexpr Entry kKnownOrCalculated{
    .kind = Entry::kReply,
    .name = "k_or_c",
    .label = "K/C",
    .lead = "Please enter K if you know the carrying cost per unit or C to",
    .text = "to calculate the annual carrying cost:"};
// The bound is exclusive and the dialogue's loop applies it: 0.25 passes, while 1, or 30 typed for
// 30 percent, brings the question back.
inline constexpr Entry kCarryingRate{
    .kind = Entry::kNumber,
    .name = "carrying_rate",
    .label = "carrying rate",
    .unit = "a year, as a decimal",
    .text = "Please enter the inventory carrying cost rate as a decimal",
    .below = 1};
inline constexpr Entry kUnitPrice{
    .kind = Entry::kNumber,
    .name = "unit_price",
    .label = "unit price",
    .unit = "dollars",
    .text = "Please enter the per unit price of the item:"};
// Added after the rate is applied to the price, so the rate never scales it: 0.25 x 6 + 0.5 = 2
// dollars a unit.
inline constexpr Entry kExtraCost{
    .kind = Entry::kNumber,
    .name = "extra_cost",
    .label = "extra cost",
    .unit = "dollars a unit",
    .lead = "Please enter the total of any additional per unit costs such as:",
    .text = "rent, insurance, or taxes."};
// Fills the same variable that the rate path computes, so 2 typed here gives the same results as
// 0.25, 6 and 0.5 there.
inline constexpr Entry kCarryingCost{
    .kind = Entry::kNumber,
    .name = "carrying_cost",
    .label = "carrying cost",
    .unit = "dollars a unit a year",
    .text = "Please enter the annual carrying cost per unit:"};
// Unlike the carrying rate's bound, this one is inclusive: 52 passes and 53 is asked again.
inline constexpr Entry kWeeksOpen{
    .kind = Entry::kNumber,
    .name = "weeks_open",
    .label = "weeks open",
    .unit = "weeks a year",
    .text = "Please enter the number of weeks per year the company is open:",
    .whole = true,
    .most = 52};
// Must be in weeks, because it is divided by the weeks open: 2 x 5200 / 52 = 200 units used while
// an order is on its way.
inline constexpr Entry kLeadTime{
    .kind = Entry::kNumber,
    .name = "lead_time",
    .label = "lead time",
    .unit = "weeks",
    .lead = "Please enter the order lead time (in weeks).",
    .text = "EXAMPLE: 10 days would be 10/7 =1.4 weeks."};
inline constexpr Entry kSafetyStock{
    .kind = Entry::kNumber,
    .name = "safety_stock",
    .label = "safety stock",
    .unit = "units",
    .lead = "Please enter the desired level of safety stock (in units).  If no",
    .text = "safety stock is required, then enter a zero."};

inline constexpr Entry kOrderQuantity{.kind = Entry::kResult,
                                      .name = "order_quantity",
                                      .label = "economic order quantity",
                                      .unit = "units",
                                      .lead = "The Economic Order Quantity is ",
                                      .text = " units."};
// Carrying plus ordering cost, without the purchase price of the units: 2 x 100 / 2 + 25 x 400 /
// 100 = 200.
inline constexpr Entry kTotalCost{.kind = Entry::kResult,
                                  .name = "total_cost",
                                  .label = "total cost",
                                  .unit = "dollars",
                                  .lead = "The total inventory cost is $",
                                  .text = "."};
inline constexpr Entry kOrdersPerYear{.kind = Entry::kResult,
                                      .name = "orders_per_year",
                                      .label = "orders per year",
                                      .unit = "orders",
                                      .lead = "You will have ",
                                      .text = "orders per year."};
// The text stops in mid-sentence; calculate_reorder_point writes the rest and repeats the number,
// so change the two together.
inline constexpr Entry kReorderPoint{
    .kind = Entry::kResult,
    .name = "reorder_point",
    .label = "reorder point",
    .unit = "units",
    .lead = "The reorder point for this situation is ",
    .text = " units.  This means"};

inline constexpr Entry kBegins{.kind = Entry::kBegins,
                               .text = "Please enter the following data:"};
// Holds only the question; the dialogue reads the reply itself, and only Y or y starts another
// problem.
inline constexpr Entry kEnds{
    .kind = Entry::kEnds,
    .text = "Would you like to work another inventory analysis problem?"};

// Every entry, data first, in the CSV's order.
inline constexpr const Entry* kTable[] = {
    &kDemand,        &kOrderCost,     &kKnownOrCalculated,
    &kCarryingRate,  &kUnitPrice,     &kExtraCost,
    &kCarryingCost,  &kWeeksOpen,     &kLeadTime,
    &kSafetyStock,   &kOrderQuantity, &kTotalCost,
    &kOrdersPerYear, &kReorderPoint,  &kBegins,
    &kEnds,
};

}  // namespace qstar

#endif  // QSTAR_QSTAR_TABLE_H_
