// The picture of a worked inventory problem: the yearly carrying cost
// (rising with the order quantity), the ordering cost (falling) and their
// sum, over order quantities around the economic order quantity, which is
// marked with the total cost at it.
#ifndef QSTAR_COST_PICTURE_H_
#define QSTAR_COST_PICTURE_H_

#include <string_view>

#include "numbers/number.h"

namespace qstar {

using numbers::Real;

// The picture as SVG (pictures/plot.h), from the data as the dialogue holds
// it and its results as the screen shows them (whole numbers), which it
// writes as they stand. The picture stands until the next is drawn. Where the
// data give no lowest total cost (a quantity or a total that is undefined,
// infinite or not above zero), the picture says so and draws nothing.
std::string_view cost_picture(Real annual_demand, Real order_cost,
                              Real unit_carrying_cost, Real shown_quantity,
                              Real shown_total);

}  // namespace qstar

#endif  // QSTAR_COST_PICTURE_H_
