// The arithmetic of the make-or-buy question.
#ifndef BUILDBUY_BREAK_EVEN_H_
#define BUILDBUY_BREAK_EVEN_H_

#include "numbers/number.h"

namespace buildbuy {

using numbers::Real;

// fixed cost / (buy price - variable cost): the annual usage at which making
// and buying cost the same. The difference is held in double, the quotient
// stored once as a Real; a quotient beyond the range of a Real is an
// infinity of its sign. Equal costs divide by zero: callers check first.
Real break_even_usage(Real fixed_cost, Real variable_cost, Real buy_price);

// fixed cost + (variable cost x usage): a year's cost of making `usage`
// units, worked in double and stored once as a Real.
Real making_cost(Real fixed_cost, Real variable_cost, Real usage);

// buy price x usage: a year's cost of buying them.
Real buying_cost(Real buy_price, Real usage);

}  // namespace buildbuy

#endif  // BUILDBUY_BREAK_EVEN_H_
