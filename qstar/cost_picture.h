// The picture of a worked inventory problem: the yearly carrying cost
// (rising with the order quantity), the ordering cost (falling) and their
// sum, over order quantities around the economic order quantity, which is
// marked with the total cost at it; with the working, step by step, from
// the data to the results the screen shows.
#ifndef QSTAR_COST_PICTURE_H_
#define QSTAR_COST_PICTURE_H_

#include <string_view>

#include "numbers/number.h"

namespace qstar {

using numbers::Real;

// A problem as the dialogue holds it: the data, and the results as the
// screen shows them (whole numbers). What a path or a question not taken
// leaves unused may hold anything.
struct CostProblem {
  Real annual_demand;
  Real order_cost;
  bool rate_path;  // the carrying cost worked out from the three below
  Real carrying_rate;
  Real unit_price;
  Real extra_unit_cost;
  Real unit_carrying_cost;
  Real shown_quantity;
  Real shown_total;
  Real shown_orders;
  bool reorder_asked =
      false;  // the reorder point worked out from the four below
  Real weeks_open;
  Real lead_time;
  Real safety_stock;
  Real shown_reorder_point;
};

// The picture as SVG (pictures/plot.h), which writes the shown results as
// they stand, with the working: each formula with the problem's numbers put
// in, worked by this tutor's own arithmetic (qstar/inventory.h), ending at
// what the screen shows; and, where it is drawn, the data the page's
// what-if needs (data-qstar: the demand, the order cost, the carrying cost,
// the quantity before it was made whole, and the shown quantity and total).
// The picture stands until the next is drawn. Where the data give no lowest
// total cost (a quantity or a total that is undefined, infinite or not
// above zero), the picture says so and draws nothing.
std::string_view cost_picture(const CostProblem& problem);

// The same for a problem on the direct path with no reorder point.
std::string_view cost_picture(Real annual_demand, Real order_cost,
                              Real unit_carrying_cost, Real shown_quantity,
                              Real shown_total);

}  // namespace qstar

#endif  // QSTAR_COST_PICTURE_H_
