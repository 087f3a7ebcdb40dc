#include "buildbuy/make_buy_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "buildbuy/break_even.h"
#include "buildbuy/buildbuy_table.h"
#include "pictures/plot.h"

namespace buildbuy {

using numbers::whole_number;
using pictures::Words;

namespace {

// The working, one step a line: the formula with the numbers put in, what
// the tutor's arithmetic makes of them, what the screen shows, and the
// verdict by the tutor's rule.
void add_working(pictures::Plot& plot, Real fixed_cost, Real variable_cost,
                 Real buy_price, Real usage, Real shown, bool pays) {
  const auto step = [&plot](const char* pattern, const double* values) {
    plot.step(Words().fill(pattern, values).view());
  };
  const double fixed = fixed_cost;
  const double variable = variable_cost;
  const double price = buy_price;
  const double at = usage;
  const double division[] = {fixed, price, variable, fixed, price - variable,
                             at,    shown};
  // The screen shows the number only where making pays.
  step(pays ? "Break-even usage: F \u00f7 (P \u2212 V) = @ \u00f7 (@ "
              "\u2212 @) = @ \u00f7 & = @, shown as # units"
            : "Break-even usage: F \u00f7 (P \u2212 V) = @ \u00f7 (@ "
              "\u2212 @) = @ \u00f7 & = @, made whole # units",
       division);
  const double verdict[] = {shown, shown};
  if (!pays) {
    step(
        "Verdict: the tutor's rule is that a break-even usage of 1 or less, "
        "once made whole, leaves no level of usage at which making is "
        "economical. Here it is #, so there is none.",
        verdict);
    return;
  }
  step(
      "Verdict: # is above 1, so buy the item below # units a year and make "
      "it above.",
      verdict);
  if (!std::isfinite(usage)) return;
  const double costs[] = {fixed,
                          variable,
                          at,
                          making_cost(fixed_cost, variable_cost, usage),
                          price,
                          at,
                          buying_cost(buy_price, usage)};
  step("Cost of making at it: F + V \u00d7 usage = @ + @ \u00d7 @ = @", costs);
  step("Cost of buying at it: P \u00d7 usage = @ \u00d7 @ = @", costs + 4);
}

}  // namespace

std::string_view make_buy_picture(Real fixed_cost, Real variable_cost,
                                  Real buy_price, Real shown_break_even) {
  constexpr const char* kTitle = "Cost of making and of buying by usage";
  constexpr const char* kUsage = "Annual usage (units)";
  constexpr const char* kCost = "Cost per year ($)";
  // The usage as worked out before it was rounded for the screen: where
  // the two lines cross.
  const Real usage = break_even_usage(fixed_cost, variable_cost, buy_price);
  const bool pays = shown_break_even > Real{1.0};
  // The values as the tutor's table names them.
  Words values;
  values.label(kBreakEven.label)
      .put(": ")
      .number(shown_break_even)
      .put(" units");
  if (pays && !std::isfinite(usage)) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    pictures::Plot plot(kTitle, kUsage, kCost, kNone, kNone, kNone, kNone);
    plot.note("The lines meet too far out to draw.");
    add_working(plot, fixed_cost, variable_cost, buy_price, usage,
                shown_break_even, pays);
    return plot.svg(values.view());
  }
  const double fixed = fixed_cost;
  const double variable = variable_cost;
  const double price = buy_price;
  // Twice the break-even usage, so that it stands in the middle; with no
  // break-even, where the lines part clearly.
  double right = 2 * std::abs(double{usage});
  if (!pays) right = std::isfinite(right) ? std::max(right, 10.0) : 10.0;
  const double make_right = fixed + variable * right;
  const double buy_right = price * right;
  const double low = std::min({0.0, fixed, make_right, buy_right});
  double high = std::max({0.0, fixed, make_right, buy_right});
  if (!(high > low)) high = low + 1;

  pictures::Plot plot(kTitle, kUsage, kCost, 0, right, low, high);
  plot.curve(fixed, variable, 0, 0, right, {"#0072b2", ""}, "make");
  plot.curve(0, price, 0, 0, right, {"#d55e00", "9 5"}, "buy");
  add_working(plot, fixed_cost, variable_cost, buy_price, usage,
              shown_break_even, pays);
  const Real what_if[] = {fixed_cost, variable_cost, buy_price, usage,
                          shown_break_even};
  plot.data("buildbuy", what_if, 5);
  if (!pays) {
    // Whatever the lines do past it: the verdict is the tutor's rule.
    plot.note("No level: the break-even is 1 or below.");
    return plot.svg(values.put("\n")
                        .label(kAlwaysBuy.label)
                        .put(": no level of usage where making is economical")
                        .view());
  }
  const Real making =
      whole_number(making_cost(fixed_cost, variable_cost, usage));
  values.put("\nCost of making at it: ")
      .dollars(making)
      .put("\nCost of buying at it: ")
      .dollars(whole_number(buying_cost(buy_price, usage)));
  plot.mark(usage, price * usage,
            Words().short_number(shown_break_even).put(" units").view(),
            Words().dollars(making, true).view());
  if (fixed >= 0) {
    plot.above(usage / 2, "buying pays");
    plot.above(usage * 1.5, "making pays");
  } else {
    // A negative fixed cost turns the lines about: making costs less below
    // the crossing, whatever the verdict's words say.
    plot.note("Here making costs less below the break-even.");
  }
  return plot.svg(values.view());
}

}  // namespace buildbuy
