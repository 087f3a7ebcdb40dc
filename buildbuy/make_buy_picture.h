// The picture of a worked make-or-buy problem: the cost of making (the
// fixed cost plus the variable cost times the usage) and the cost of
// buying (the price times the usage), two lines over the annual usage that
// cross at the break-even usage, below which buying pays and above which
// making does.
#ifndef BUILDBUY_MAKE_BUY_PICTURE_H_
#define BUILDBUY_MAKE_BUY_PICTURE_H_

#include <string_view>

#include "numbers/number.h"

namespace buildbuy {

using numbers::Real;

// The picture as SVG (pictures/plot.h), from the data as entered (the
// variable cost differs from the price) and the break-even usage as the
// screen shows it (a whole number), with the working: the break-even
// division with the numbers put in, by this tutor's own arithmetic
// (buildbuy/break_even.h), and the verdict by the tutor's rule. Where the
// lines are drawn, the root carries the data the page's what-if needs
// (data-buildbuy: the three costs, the break-even usage before it was made
// whole, and as shown). Where the screen finds no usage at which making
// pays (a break-even usage of 1 or less), the picture draws the two lines
// and says that the rule finds none, whatever the lines do; where the
// lines meet beyond any usage that can be drawn, it says that and draws
// nothing. The picture stands until the next is drawn.
std::string_view make_buy_picture(Real fixed_cost, Real variable_cost,
                                  Real buy_price, Real shown_break_even);

}  // namespace buildbuy

#endif  // BUILDBUY_MAKE_BUY_PICTURE_H_
