/*
 * Works each formula in double by widening one Real, which carries the other operands along, then
 * narrows the result once through numbers::to_real.
 */
#include "buildbuy/break_even.h"

namespace buildbuy {

Real break_even_usage(Real fixed_cost, Real variable_cost, Real buy_price) {
  return numbers::to_real(fixed_cost / (double{buy_price} - variable_cost));
}

Real making_cost(Real fixed_cost, Real variable_cost, Real usage) {
  return numbers::to_real(double{variable_cost} * usage + fixed_cost);
}

Real buying_cost(Real buy_price, Real usage) {
  return numbers::to_real(double{buy_price} * usage);
}

}  // namespace buildbuy
