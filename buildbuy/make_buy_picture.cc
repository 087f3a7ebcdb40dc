#include "buildbuy/make_buy_picture.h"

#include <algorithm>
#include <cmath>

#include "buildbuy/break_even.h"
#include "pictures/plot.h"

namespace buildbuy {

using numbers::whole_number;
using pictures::dollars;
using pictures::shown;

std::string make_buy_picture(Real fixed_cost, Real variable_cost,
                             Real buy_price, Real shown_break_even) {
  constexpr const char* kTitle = "Cost of making and of buying by usage";
  // The usage as worked out before it was rounded for the screen: where
  // the two lines cross.
  const Real usage = break_even_usage(fixed_cost, variable_cost, buy_price);
  const bool pays = shown_break_even > Real{1.0};
  const std::string units = shown(shown_break_even);
  if (pays && !std::isfinite(usage)) {
    return pictures::notice(kTitle,
                            "The break-even usage is " + units +
                                " units: the lines meet beyond\nany usage "
                                "that can be drawn.",
                            "Break-even usage: " + units + " units\n");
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

  pictures::Plot plot(kTitle, "Annual usage (units)", "Cost per year ($)", 0,
                      right, low, high);
  plot.curve([&](double x) { return fixed + variable * x; }, 0, right,
             {"#0072b2", ""}, "make");
  plot.curve([&](double x) { return price * x; }, 0, right, {"#d55e00", "9 5"},
             "buy");
  if (!pays) {
    plot.note("No break-even usage: making never pays here.");
    return plot.svg("Break-even usage: none (making never pays)\n");
  }
  const std::string making =
      dollars(whole_number(making_cost(fixed_cost, variable_cost, usage)));
  plot.guide(usage, units + " units");
  plot.dot(usage, price * usage, making);
  plot.above(usage / 2, "below " + units + ": buy");
  plot.above(usage * 1.5, "above " + units + ": make");
  return plot.svg("Break-even usage: " + units +
                  " units\nCost of making at it: " + making +
                  "\nCost of buying at it: " +
                  dollars(whole_number(buying_cost(buy_price, usage))) + "\n");
}

}  // namespace buildbuy
