/*
 * Draws yearly cost against usage as two lines, making and buying, and returns the SVG with a text
 * of the values. The two unit costs must differ, since the crossing comes from break_even_usage.
 * That unrounded usage places the crossing, while the rounded shown_break_even picks the outcome
 * and fills the labels.
 */
#include "buildbuy/make_buy_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "buildbuy/break_even.h"
#include "pictures/plot.h"

namespace buildbuy {

using numbers::whole_number;
using pictures::Words;

std::string_view make_buy_picture(Real fixed_cost, Real variable_cost,
                                  Real buy_price, Real shown_break_even) {
  constexpr const char* kTitle = "Cost of making and of buying by usage";
  constexpr const char* kUsage = "Annual usage (units)";
  constexpr const char* kCost = "Cost per year ($)";
  // The usage as worked out before it was rounded for the screen: where
  // the two lines cross.
  const Real usage = break_even_usage(fixed_cost, variable_cost, buy_price);
  // Tests the rounded figure as dialogue() does, so that 1.4, shown as 1, gets no break-even here
  // either.
  const bool pays = shown_break_even > Real{1.0};
  Words values("Break-even usage: ");
  if (pays && !std::isfinite(usage)) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    pictures::Plot plot(kTitle, kUsage, kCost, kNone, kNone, kNone, kNone);
    plot.note("The lines meet beyond any usage that can be drawn.");
    return plot.svg(values.number(shown_break_even).put(" units").view());
  }
  const double fixed = fixed_cost;
  const double variable = variable_cost;
  const double price = buy_price;
  // Twice the break-even usage, so that it stands in the middle; with no
  // break-even, where the lines part clearly.
  double right = 2 * std::abs(double{usage});
  // Without a break-even the quotient may be 0, negative or infinite: 0 would leave the axis no
  // width, so it becomes 10, while -200 gives 400.
  if (!pays) right = std::isfinite(right) ? std::max(right, 10.0) : 10.0;
  const double make_right = fixed + variable * right;
  const double buy_right = price * right;
  const double low = std::min({0.0, fixed, make_right, buy_right});
  double high = std::max({0.0, fixed, make_right, buy_right});
  if (!(high > low)) high = low + 1;

  pictures::Plot plot(kTitle, kUsage, kCost, 0, right, low, high);
  plot.curve(fixed, variable, 0, 0, right, {"#0072b2", ""}, "make");
  plot.curve(0, price, 0, 0, right, {"#d55e00", "9 5"}, "buy");
  if (!pays) {
    plot.note("No break-even usage: making never pays here.");
    return plot.svg(values.put("none (making never pays)").view());
  }
  // Costed at the unrounded usage so that both sides agree: 1000, 5 and 8 cross at 333.33, where
  // each costs 2667; at 333 they would be 2665 and 2664.
  const Real making =
      whole_number(making_cost(fixed_cost, variable_cost, usage));
  values.number(shown_break_even)
      .put(" units\nCost of making at it: ")
      .dollars(making)
      .put("\nCost of buying at it: ")
      .dollars(whole_number(buying_cost(buy_price, usage)));
  plot.mark(usage, price * usage,
            Words().number(shown_break_even).put(" units").view(),
            Words().dollars(making).view());
  // The axis ends at twice the usage, so the two labels stand at a quarter and three quarters of
  // it.
  plot.above(usage / 2,
             Words("below ").number(shown_break_even).put(": buy").view());
  plot.above(usage * 1.5,
             Words("above ").number(shown_break_even).put(": make").view());
  return plot.svg(values.view());
}

}  // namespace buildbuy
