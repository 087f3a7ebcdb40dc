/*
 * Turns demand, cost and lead-time inputs into order quantities, yearly costs and a reorder level,
 * keeping no state between calls. The quantity from economic_order_quantity feeds the cost and
 * order-count functions: demand 400, order cost 25 and carrying cost 2 give 100 units, then 100 +
 * 100 = 200 dollars.
 */
#include "qstar/inventory.h"

#include <cmath>

namespace qstar {

using numbers::to_real;

Real carrying_cost_per_unit(Real carrying_rate, Real unit_price,
                            Real extra_unit_cost) {
  return to_real(double{carrying_rate} * unit_price + extra_unit_cost);
}

Real economic_order_quantity(Real annual_demand, Real order_cost,
                             Real unit_carrying_cost) {
  // Starting with 2.0 makes the whole product double: a demand of 1e30 times an order cost of 1e10
  // would overflow a Real before the root brings it back into range.
  return to_real(
      std::sqrt(2.0 * annual_demand * order_cost / unit_carrying_cost));
}

Real total_inventory_cost(Real unit_carrying_cost, Real order_quantity,
                          Real order_cost, Real annual_demand) {
  return to_real(double{unit_carrying_cost} * order_quantity / 2.0 +
                 double{order_cost} * annual_demand / order_quantity);
}

Real annual_carrying_cost(Real unit_carrying_cost, Real order_quantity) {
  return to_real(double{unit_carrying_cost} * order_quantity / 2.0);
}

Real annual_ordering_cost(Real order_cost, Real annual_demand,
                          Real order_quantity) {
  return to_real(double{order_cost} * annual_demand / order_quantity);
}

Real orders_in_year(Real annual_demand, Real order_quantity) {
  return to_real(double{annual_demand} / order_quantity);
}

Real reorder_level(Real lead_time, Real annual_demand, Real weeks_open,
                   Real safety_stock) {
  return to_real(double{lead_time} * annual_demand / weeks_open + safety_stock);
}

}  // namespace qstar
