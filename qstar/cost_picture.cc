/*
 * Works a problem's order quantity again without rounding, then draws the two yearly costs and
 * their sum around it and writes out the steps. The unrounded quantity drives the curves, the
 * marks and the arithmetic, while the results given as shown are only printed beside them. Numbers
 * that give no finite, positive lowest point take an early way out, with a note and the steps but
 * no curves. In both cases everything is added to the plot before svg() is called for the result.
 */
#include "qstar/cost_picture.h"

#include <cmath>
#include <limits>

#include "pictures/plot.h"
#include "qstar/inventory.h"
#include "qstar/qstar_table.h"

namespace qstar {

using numbers::whole_number;
using pictures::Words;

namespace {

// The working, one step a line: the formula, the numbers put in, what the
// tutor's arithmetic makes of them, and what the screen shows of that.
void add_working(pictures::Plot& plot, const CostProblem& p, Real quantity) {
  // The values fill the pattern's marks from left to right. Only a pointer is passed, so each
  // array must match its pattern in order and number.
  const auto step = [&plot](const char* pattern, const double* values) {
    plot.step(Words().fill(pattern, values).view());
  };
  const double demand = p.annual_demand;
  const double order_cost = p.order_cost;
  // On the rate path H is worked out again here, while `quantity` came from unit_carrying_cost.
  // The two must agree, or the later steps will not follow from the first.
  const Real carrying =
      p.rate_path ? carrying_cost_per_unit(p.carrying_rate, p.unit_price,
                                           p.extra_unit_cost)
                  : p.unit_carrying_cost;
  const double h = carrying;
  const double q = quantity;
  const double rate[] = {p.carrying_rate, p.unit_price, p.extra_unit_cost, h};
  // The direct path's pattern has one mark, so it starts at the array's last entry, H.
  step(p.rate_path
           ? "Carrying cost per unit: H = (rate \u00d7 price) + extra = "
             "(@ \u00d7 @) + @ = @"
           : "Carrying cost per unit: H = @, as entered",
       p.rate_path ? rate : rate + 3);
  // The value under the root is worked in double, where the product of two large Reals does not
  // overflow. For 400, 25 and 2 it is 10000, with root 100.
  const double root[] = {demand, order_cost,
                         h,      2.0 * demand * order_cost / h,
                         q,      p.shown_quantity};
  step(
      "Economic order quantity: Q* = \u221a((2 \u00d7 D \u00d7 S) \u00f7 "
      "H) = \u221a((2 \u00d7 @ \u00d7 @) \u00f7 &) = \u221a& = @, shown "
      "as # units",
      root);
  const double total[] = {
      h,
      q,
      order_cost,
      demand,
      q,
      annual_carrying_cost(carrying, quantity),
      annual_ordering_cost(p.order_cost, p.annual_demand, quantity),
      total_inventory_cost(carrying, quantity, p.order_cost, p.annual_demand),
      p.shown_total};
  step(
      "Total cost at Q*: (H \u00d7 Q*) \u00f7 2 + (S \u00d7 D) \u00f7 Q* "
      "= (@ \u00d7 @) \u00f7 2 + (@ \u00d7 @) \u00f7 & = @ + @ = @, "
      "shown as %",
      total);
  // Divides by the unrounded quantity: 25 a year in lots of 2.236068 makes 11.18034 orders, shown
  // as 11, where the shown quantity of 2 would give 12.5.
  const double orders[] = {demand, q, orders_in_year(p.annual_demand, quantity),
                           p.shown_orders};
  step("Orders per year: D \u00f7 Q* = @ \u00f7 & = @, shown as #", orders);
  // Past this point the reorder fields are read, and they may hold anything when no reorder point
  // was asked for.
  if (!p.reorder_asked) return;
  // A safety stock of 0 leaves the lead-time demand alone: 2 weeks of 400 a year over 52 weeks is
  // about 15.38.
  const double lead_demand =
      reorder_level(p.lead_time, p.annual_demand, p.weeks_open, 0);
  // One array serves three steps, starting at entries 0, 3 and 7, so inserting a value shifts the
  // later starts. The lead-time demand stands twice because it ends the second step and begins the
  // third. A lead time of 1 gives the weekly demand.
  const double reorder[] = {
      demand,
      p.weeks_open,
      reorder_level(1, p.annual_demand, p.weeks_open, 0),
      p.lead_time,
      demand,
      p.weeks_open,
      lead_demand,
      lead_demand,
      p.safety_stock,
      reorder_level(p.lead_time, p.annual_demand, p.weeks_open, p.safety_stock),
      p.shown_reorder_point};
  step("Weekly demand: D \u00f7 weeks open = @ \u00f7 & = @ units", reorder);
  step(
      "Lead-time demand: (lead time \u00d7 D) \u00f7 weeks open = (@ "
      "\u00d7 @) \u00f7 & = @ units",
      reorder + 3);
  step(
      "Reorder point: lead-time demand + safety stock = @ + @ = @, shown as "
      "# units",
      reorder + 7);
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
  // Widened before multiplying, so that two large Reals do not overflow: 1e30 times 1e30 fits in a
  // double.
  const double ordering = double{p.order_cost} * p.annual_demand;
  const double total = holding * q / 2 + ordering / q;
  // The values as the tutor's table names them.
  Words values;
  // One "name: value" pair a line, the form in which marked_values() reads them back.
  values.label(kOrderQuantity.label)
      .put(": ")
      .number(p.shown_quantity)
      .put(" units\n");
  // Written as a negated "all is well" because comparisons with NaN are false, so an undefined
  // value lands here too. The shown total is tested as well: it can be infinite as a Real while
  // the double total is still finite.
  if (!(q > 0 && std::isfinite(q) && holding > 0 && total > 0 &&
        std::isfinite(total) && std::isfinite(p.shown_total))) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    pictures::Plot plot(kTitle, kQuantity, kCost, kNone, kNone, kNone, kNone);
    plot.note("No lowest total cost to draw for these numbers.");
    // The steps are still written, so they show where a result turns infinite or undefined.
    add_working(plot, p, quantity);
    return plot.svg(values.label(kTotalCost.label)
                        .put(" at it: ")
                        .dollars(p.shown_total)
                        .view());
  }
  // The problem holds no shown form of these two costs, so they are made whole here, each by
  // itself. For 25, 1 and 10 both are 11.18 and show as 11.
  values.put("Carrying cost at it: ")
      .dollars(
          whole_number(annual_carrying_cost(p.unit_carrying_cost, quantity)))
      .put("\nOrdering cost at it: ")
      .dollars(whole_number(
          annual_ordering_cost(p.order_cost, p.annual_demand, quantity)))
      .put("\n")
      .label(kTotalCost.label)
      .put(" at it: ")
      .dollars(p.shown_total);

  // From no stock to two and a half times the quantity, and up to twice
  // the lowest total; each curve starts where it comes into that height.
  const double right = 2.5 * q;
  pictures::Plot plot(kTitle, kQuantity, kCost, 0, right, 0, 2 * total);
  plot.curve(0, holding / 2, 0, 0, right, {"#0072b2", "9 5"}, "carrying");
  // At the quantity this cost is half the total, so it reaches twice the total at a quarter of it:
  // for 400, 25 and 2, 10000 / 25 = 400.
  plot.curve(0, 0, ordering, q / 4, right, {"#d55e00", "2 5"}, "ordering");
  // With t = x / q the total is its lowest value times (t + 1/t) / 2, which equals 2 at t = 2 -
  // √3, about 0.268. The other solution, about 3.73, lies beyond the right edge at 2.5.
  plot.curve(0, holding / 2, ordering, q * (2 - std::sqrt(3.0)), right,
             {"#111", ""}, "total");
  // The lowest total, and below it where the two costs meet.
  Words quantity_label("Q* = ");
  // The mark stands at the unrounded quantity although its label is rounded, so a quantity of
  // 0.0014 is labelled 0 but still marked at the true lowest point.
  plot.mark(q, total, quantity_label.short_number(p.shown_quantity).view(),
            Words().dollars(p.shown_total, true).view());
  plot.dot(q, total / 2);
  add_working(plot, p, quantity);
  // The order is fixed by what the header promises for data-qstar, and the 6 below must equal the
  // number of entries.
  const Real what_if[] = {p.annual_demand,      p.order_cost,
                          p.unit_carrying_cost, quantity,
                          p.shown_quantity,     p.shown_total};
  plot.data("qstar", what_if, 6);
  return plot.svg(values.view());
}

std::string_view cost_picture(Real annual_demand, Real order_cost,
                              Real unit_carrying_cost, Real shown_quantity,
                              Real shown_total) {
  // The number of orders is not passed in, so it is worked out here from the unrounded quantity.
  // The zeros fill fields that the two false flags leave unread.
  const CostProblem problem{
      .annual_demand = annual_demand,
      .order_cost = order_cost,
      .rate_path = false,
      .carrying_rate = 0,
      .unit_price = 0,
      .extra_unit_cost = 0,
      .unit_carrying_cost = unit_carrying_cost,
      .shown_quantity = shown_quantity,
      .shown_total = shown_total,
      .shown_orders = whole_number(orders_in_year(
          annual_demand, economic_order_quantity(annual_demand, order_cost,
                                                 unit_carrying_cost))),
      .reorder_asked = false,
      .weeks_open = 0,
      .lead_time = 0,
      .safety_stock = 0,
      .shown_reorder_point = 0};
  return cost_picture(problem);
}

}  // namespace qstar
