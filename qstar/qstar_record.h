// qstar's problems as the checker reads them from its screens (check/record.h).
#ifndef QSTAR_QSTAR_RECORD_H_
#define QSTAR_QSTAR_RECORD_H_

#include "check/record.h"

namespace qstar {

// Each row ends with the text that stands just before the value's input. Where a prompt runs over
// several lines this is its last line, as with the extra cost. The wording has to stay in step
// with what qstar.cc writes. A problem shows either the rate, price and extra cost or the carrying
// cost, depending on the K/C reply.
inline constexpr check::Value kData[] = {
    {"demand", "demand", "Please enter the annual demand for the item:"},
    {"order_cost", "order cost", "Please enter the cost of placing an order:"},
    {"k_or_c", "K/C", "to calculate the annual carrying cost:"},
    {"carrying_rate", "carrying rate",
     "Please enter the inventory carrying cost rate as a decimal"},
    {"unit_price", "unit price",
     "Please enter the per unit price of the item:"},
    {"extra_cost", "extra cost", "rent, insurance, or taxes."},
    {"carrying_cost", "carrying cost",
     "Please enter the annual carrying cost per unit:"},
    {"weeks_open", "weeks open",
     "Please enter the number of weeks per year the company is open:"},
    {"lead_time", "lead time", "EXAMPLE: 10 days would be 10/7 =1.4 weeks."},
    {"safety_stock", "safety stock",
     "safety stock is required, then enter a zero."},
};

// The last two texts are what the screen writes before and after the number. The reorder point is
// missing from a problem where it was declined.
inline constexpr check::Value kResults[] = {
    {"order_quantity", "order quantity", "The Economic Order Quantity is ",
     " units."},
    {"total_cost", "total cost", "The total inventory cost is $", "."},
    {"orders_per_year", "orders per year", "You will have ",
     "orders per year."},
    {"reorder_point", "reorder point",
     "The reorder point for this situation is ", " units.  This means"},
};

// The first text opens each problem and the second follows its results. The reorder questions come
// between them, so their values belong to the same problem.
inline constexpr check::ProblemRecord kRecord{
    "Please enter the following data:",
    "Would you like to work another inventory analysis problem?",
    kData,
    kResults,
};

}  // namespace qstar

#endif  // QSTAR_QSTAR_RECORD_H_
