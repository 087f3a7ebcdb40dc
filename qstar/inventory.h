// The arithmetic of the economic order quantity model. Each function works
// in double and stores its result once, rounded to a Real. A zero divisor, a
// negative root or an overflow gives NaN or an infinity, never a trap.
#ifndef QSTAR_INVENTORY_H_
#define QSTAR_INVENTORY_H_

#include "numbers/number.h"

namespace qstar {

using numbers::Real;

// (rate x price) + extra: the annual cost of holding one unit.
Real carrying_cost_per_unit(Real carrying_rate, Real unit_price,
                            Real extra_unit_cost);

// The square root of ((2 x demand) x order cost) / carrying cost per unit.
Real economic_order_quantity(Real annual_demand, Real order_cost,
                             Real unit_carrying_cost);

// ((carrying cost per unit x quantity) / 2) + ((order cost x demand) /
// quantity): carrying the average stock plus placing the orders.
Real total_inventory_cost(Real unit_carrying_cost, Real order_quantity,
                          Real order_cost, Real annual_demand);

// (carrying cost per unit x quantity) / 2: carrying the average stock for
// a year, the first part of the total.
Real annual_carrying_cost(Real unit_carrying_cost, Real order_quantity);

// (order cost x demand) / quantity: placing a year's orders, the second
// part of the total.
Real annual_ordering_cost(Real order_cost, Real annual_demand,
                          Real order_quantity);

// demand / quantity.
Real orders_in_year(Real annual_demand, Real order_quantity);

// ((lead time x demand) / weeks open) + safety stock: the stock on hand at
// which the next order is placed.
Real reorder_level(Real lead_time, Real annual_demand, Real weeks_open,
                   Real safety_stock);

}  // namespace qstar

#endif  // QSTAR_INVENTORY_H_
