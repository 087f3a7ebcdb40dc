#include "qstar/cost_picture.h"

#include <cmath>

#include "pictures/plot.h"
#include "qstar/inventory.h"

namespace qstar {

using numbers::whole_number;
using pictures::dollars;
using pictures::shown;

std::string cost_picture(Real annual_demand, Real order_cost,
                         Real unit_carrying_cost, Real shown_quantity,
                         Real shown_total) {
  constexpr const char* kTitle = "Yearly inventory costs by order quantity";
  // The quantity as worked out before it was rounded for the screen: the
  // lowest point of the total, where the two costs are equal.
  const Real quantity =
      economic_order_quantity(annual_demand, order_cost, unit_carrying_cost);
  const double q = quantity;
  const double holding = unit_carrying_cost;
  const double ordering = double{order_cost} * annual_demand;
  const double total = holding * q / 2 + ordering / q;
  std::string values =
      "Economic order quantity: " + shown(shown_quantity) + " units\n";
  if (!(q > 0 && std::isfinite(q) && holding > 0 && total > 0 &&
        std::isfinite(total) && std::isfinite(shown_total))) {
    return pictures::notice(
        kTitle,
        "The order quantity is " + shown(shown_quantity) +
            " units and the total cost " + dollars(shown_total) +
            ",\nso these numbers have no lowest total cost to draw.",
        values + "Total cost at it: " + dollars(shown_total) + "\n");
  }
  values += "Carrying cost at it: " +
            dollars(whole_number(
                annual_carrying_cost(unit_carrying_cost, quantity))) +
            "\nOrdering cost at it: " +
            dollars(whole_number(
                annual_ordering_cost(order_cost, annual_demand, quantity))) +
            "\nTotal cost at it: " + dollars(shown_total) + "\n";

  // From no stock to two and a half times the quantity, and up to twice
  // the lowest total; each curve starts where it comes into that height.
  const double right = 2.5 * q;
  pictures::Plot plot(kTitle, "Order quantity (units)", "Cost per year ($)", 0,
                      right, 0, 2 * total);
  plot.curve([&](double x) { return holding * x / 2; }, 0, right,
             {"#0072b2", "9 5"}, "carrying");
  plot.curve([&](double x) { return ordering / x; }, q / 4, right,
             {"#d55e00", "2 5"}, "ordering");
  plot.curve([&](double x) { return holding * x / 2 + ordering / x; },
             q * (2 - std::sqrt(3.0)), right, {"#111", ""}, "total");
  plot.guide(q, "Q* = " + shown(shown_quantity));
  plot.dot(q, total / 2, "");
  plot.dot(q, total, "total " + dollars(shown_total));
  return plot.svg(values);
}

}  // namespace qstar
