#include "qstar/cost_picture.h"

#include <cmath>
#include <limits>

#include "pictures/plot.h"
#include "qstar/inventory.h"

namespace qstar {

using numbers::whole_number;
using pictures::Words;

std::string_view cost_picture(Real annual_demand, Real order_cost,
                              Real unit_carrying_cost, Real shown_quantity,
                              Real shown_total) {
  constexpr const char* kTitle = "Yearly inventory costs by order quantity";
  constexpr const char* kQuantity = "Order quantity (units)";
  constexpr const char* kCost = "Cost per year ($)";
  // The quantity as worked out before it was rounded for the screen: the
  // lowest point of the total, where the two costs are equal.
  const Real quantity =
      economic_order_quantity(annual_demand, order_cost, unit_carrying_cost);
  const double q = quantity;
  const double holding = unit_carrying_cost;
  const double ordering = double{order_cost} * annual_demand;
  const double total = holding * q / 2 + ordering / q;
  Words values("Economic order quantity: ");
  values.number(shown_quantity).put(" units\n");
  if (!(q > 0 && std::isfinite(q) && holding > 0 && total > 0 &&
        std::isfinite(total) && std::isfinite(shown_total))) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    pictures::Plot plot(kTitle, kQuantity, kCost, kNone, kNone, kNone, kNone);
    plot.note("These numbers give no lowest total cost to draw.");
    return plot.svg(
        values.put("Total cost at it: ").dollars(shown_total).view());
  }
  values.put("Carrying cost at it: ")
      .dollars(whole_number(annual_carrying_cost(unit_carrying_cost, quantity)))
      .put("\nOrdering cost at it: ")
      .dollars(whole_number(
          annual_ordering_cost(order_cost, annual_demand, quantity)))
      .put("\nTotal cost at it: ")
      .dollars(shown_total);

  // From no stock to two and a half times the quantity, and up to twice
  // the lowest total; each curve starts where it comes into that height.
  const double right = 2.5 * q;
  pictures::Plot plot(kTitle, kQuantity, kCost, 0, right, 0, 2 * total);
  plot.curve(0, holding / 2, 0, 0, right, {"#0072b2", "9 5"}, "carrying");
  plot.curve(0, 0, ordering, q / 4, right, {"#d55e00", "2 5"}, "ordering");
  plot.curve(0, holding / 2, ordering, q * (2 - std::sqrt(3.0)), right,
             {"#111", ""}, "total");
  // The lowest total, and below it where the two costs meet.
  Words quantity_label("Q* = ");
  plot.mark(q, total, quantity_label.number(shown_quantity).view(),
            Words().dollars(shown_total).view());
  plot.dot(q, total / 2);
  return plot.svg(values.view());
}

}  // namespace qstar
