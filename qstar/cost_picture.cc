#include "qstar/cost_picture.h"

#include <cmath>
#include <limits>

#include "pictures/plot.h"
#include "qstar/inventory.h"

namespace qstar {

using numbers::whole_number;
using pictures::Words;

namespace {

// The working, one step a line: the formula, the numbers put in, what the
// tutor's arithmetic makes of them, and what the screen shows of that.
void add_working(pictures::Plot& plot, const CostProblem& p, Real quantity) {
  const Real demand = p.annual_demand;
  const Real carrying =
      p.rate_path ? carrying_cost_per_unit(p.carrying_rate, p.unit_price,
                                           p.extra_unit_cost)
                  : p.unit_carrying_cost;
  if (p.rate_path) {
    plot.step(
        Words("Carrying cost per unit: H = (rate \u00d7 price) + extra = (")
            .decimal(p.carrying_rate)
            .put(" \u00d7 ")
            .decimal(p.unit_price)
            .put(") + ")
            .decimal(p.extra_unit_cost)
            .put(" = ")
            .decimal(carrying)
            .view());
  } else {
    plot.step(Words("Carrying cost per unit: H = ")
                  .decimal(carrying)
                  .put(", as entered")
                  .view());
  }
  plot.step(Words("Economic order quantity: Q* = \u221a((2 \u00d7 D \u00d7 S) "
                  "\u00f7 H) = \u221a((2 \u00d7 ")
                .decimal(demand)
                .put(" \u00d7 ")
                .decimal(p.order_cost)
                .put(") \u00f7 ")
                .decimal(carrying)
                .put(") = \u221a")
                .decimal(2.0 * demand * p.order_cost / carrying)
                .put(" = ")
                .decimal(quantity)
                .put(", shown as ")
                .number(p.shown_quantity)
                .put(" units")
                .view());
  plot.step(Words("Total cost at Q*: (H \u00d7 Q*) \u00f7 2 + (S \u00d7 D) "
                  "\u00f7 Q* = (")
                .decimal(carrying)
                .put(" \u00d7 ")
                .decimal(quantity)
                .put(") \u00f7 2 + (")
                .decimal(p.order_cost)
                .put(" \u00d7 ")
                .decimal(demand)
                .put(") \u00f7 ")
                .decimal(quantity)
                .put(" = ")
                .decimal(annual_carrying_cost(carrying, quantity))
                .put(" + ")
                .decimal(annual_ordering_cost(p.order_cost, demand, quantity))
                .put(" = ")
                .decimal(total_inventory_cost(carrying, quantity, p.order_cost,
                                              demand))
                .put(", shown as ")
                .dollars(p.shown_total)
                .view());
  plot.step(Words("Orders per year: D \u00f7 Q* = ")
                .decimal(demand)
                .put(" \u00f7 ")
                .decimal(quantity)
                .put(" = ")
                .decimal(orders_in_year(demand, quantity))
                .put(", shown as ")
                .number(p.shown_orders)
                .view());
  if (!p.reorder_asked) return;
  plot.step(Words("Weekly demand: D \u00f7 weeks open = ")
                .decimal(demand)
                .put(" \u00f7 ")
                .decimal(p.weeks_open)
                .put(" = ")
                .decimal(reorder_level(1, demand, p.weeks_open, 0))
                .put(" units")
                .view());
  const Real lead_demand = reorder_level(p.lead_time, demand, p.weeks_open, 0);
  plot.step(
      Words("Lead-time demand: (lead time \u00d7 D) \u00f7 weeks open = (")
          .decimal(p.lead_time)
          .put(" \u00d7 ")
          .decimal(demand)
          .put(") \u00f7 ")
          .decimal(p.weeks_open)
          .put(" = ")
          .decimal(lead_demand)
          .put(" units")
          .view());
  plot.step(Words("Reorder point: lead-time demand + safety stock = ")
                .decimal(lead_demand)
                .put(" + ")
                .decimal(p.safety_stock)
                .put(" = ")
                .decimal(reorder_level(p.lead_time, demand, p.weeks_open,
                                       p.safety_stock))
                .put(", shown as ")
                .number(p.shown_reorder_point)
                .put(" units")
                .view());
}

}  // namespace

std::string_view cost_picture(const CostProblem& p) {
  constexpr const char* kTitle = "Yearly inventory costs by order quantity";
  constexpr const char* kQuantity = "Order quantity (units)";
  constexpr const char* kCost = "Cost per year ($)";
  // The quantity as worked out before it was rounded for the screen: the
  // lowest point of the total, where the two costs are equal.
  const Real quantity = economic_order_quantity(p.annual_demand, p.order_cost,
                                                p.unit_carrying_cost);
  const double q = quantity;
  const double holding = p.unit_carrying_cost;
  const double ordering = double{p.order_cost} * p.annual_demand;
  const double total = holding * q / 2 + ordering / q;
  Words values("Economic order quantity: ");
  values.number(p.shown_quantity).put(" units\n");
  if (!(q > 0 && std::isfinite(q) && holding > 0 && total > 0 &&
        std::isfinite(total) && std::isfinite(p.shown_total))) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    pictures::Plot plot(kTitle, kQuantity, kCost, kNone, kNone, kNone, kNone);
    plot.note("No lowest total cost to draw for these numbers.");
    add_working(plot, p, quantity);
    return plot.svg(
        values.put("Total cost at it: ").dollars(p.shown_total).view());
  }
  values.put("Carrying cost at it: ")
      .dollars(
          whole_number(annual_carrying_cost(p.unit_carrying_cost, quantity)))
      .put("\nOrdering cost at it: ")
      .dollars(whole_number(
          annual_ordering_cost(p.order_cost, p.annual_demand, quantity)))
      .put("\nTotal cost at it: ")
      .dollars(p.shown_total);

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
  plot.mark(q, total, quantity_label.short_number(p.shown_quantity).view(),
            Words().short_dollars(p.shown_total).view());
  plot.dot(q, total / 2);
  add_working(plot, p, quantity);
  const Real what_if[] = {p.annual_demand,      p.order_cost,
                          p.unit_carrying_cost, quantity,
                          p.shown_quantity,     p.shown_total};
  plot.data("qstar", what_if, 6);
  return plot.svg(values.view());
}

std::string_view cost_picture(Real annual_demand, Real order_cost,
                              Real unit_carrying_cost, Real shown_quantity,
                              Real shown_total) {
  CostProblem problem;
  problem.annual_demand = annual_demand;
  problem.order_cost = order_cost;
  problem.unit_carrying_cost = unit_carrying_cost;
  problem.shown_quantity = shown_quantity;
  problem.shown_total = shown_total;
  problem.shown_orders = whole_number(orders_in_year(
      annual_demand,
      economic_order_quantity(annual_demand, order_cost, unit_carrying_cost)));
  return cost_picture(problem);
}

}  // namespace qstar
