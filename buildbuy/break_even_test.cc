/*
 * Checks break_even_usage against a table of quotients, from zero and negative results to ones
 * beyond the range of a Real.
 */
#include "buildbuy/break_even.h"

#include <gtest/gtest.h>

#include <limits>

namespace buildbuy {
namespace {

constexpr Real kInf = std::numeric_limits<Real>::infinity();

TEST(BreakEven, DividesTheFixedCostByThePriceAdvantage) {
  const struct {
    Real fixed, variable, price, quotient;
  } cases[] = {
      {1000, 5, 15, 100},
      {1000, 5, 8, 1000.0f / 3.0f},
      {10, 5, 15, 1},
      {20, 5, 15, 2},
      {5, 10, 20, 0.5f},
      {0, 5, 15, 0},
      {1000, 20, 15, -200},
      {-1000, 20, 15, 200},
      // Prices one step of a Real apart: the difference is 2^-23.
      {1, 1, 1.00000012f, 8388608},
      {3e38f, 1, 1.00000012f, kInf},
      {-3e38f, 1, 1.00000012f, -kInf},
  };
  // Compared exactly, without a tolerance: 1 over a difference of 2^-23 must give 8388608, and
  // 3e38 over it, about 2.5e45, must become infinity.
  for (const auto& c : cases) {
    EXPECT_EQ(break_even_usage(c.fixed, c.variable, c.price), c.quotient)
        << c.fixed << " " << c.variable << " " << c.price;
  }
}

}  // namespace
}  // namespace buildbuy
