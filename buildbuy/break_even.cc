#include "buildbuy/break_even.h"

namespace buildbuy {

Real break_even_usage(Real fixed_cost, Real variable_cost, Real buy_price) {
  return numbers::to_real(fixed_cost / (double{buy_price} - variable_cost));
}

}  // namespace buildbuy
