#include "qstar/inventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qstar {
namespace {

using numbers::whole_number;

constexpr Real kInf = std::numeric_limits<Real>::infinity();

struct Problem {
  Real demand, order_cost, carrying;
  Real quantity, total, orders;  // as shown, made whole
};

TEST(Inventory, ShowsResultsFromTheUnroundedQuantity) {
  const Problem cases[] = {
      {400, 25, 2, 100, 200, 4},
      // 2.236 units, 22.36 dollars, 11.18 orders: 25 / 2 would give 12.
      {25, 1, 10, 2, 22, 11},
      {1000, 50, 4, 158, 632, 6},
  };
  for (const Problem& p : cases) {
    const Real q = economic_order_quantity(p.demand, p.order_cost, p.carrying);
    EXPECT_EQ(whole_number(q), p.quantity);
    EXPECT_EQ(whole_number(
                  total_inventory_cost(p.carrying, q, p.order_cost, p.demand)),
              p.total);
    EXPECT_EQ(whole_number(orders_in_year(p.demand, q)), p.orders);
  }
}

TEST(Inventory, CarryingCostFromRate) {
  EXPECT_EQ(carrying_cost_per_unit(0.25f, 6, 0.5f), 2.0f);
  EXPECT_EQ(carrying_cost_per_unit(0, 6, 0.5f), 0.5f);
  EXPECT_EQ(carrying_cost_per_unit(-0.5f, 6, 0), -3.0f);
  EXPECT_EQ(carrying_cost_per_unit(0.5f, 3e38f, 3e38f), kInf);
}

TEST(Inventory, ReorderPointIsRoundedOnceBeforeItIsMadeWhole) {
  EXPECT_EQ(reorder_level(2, 5200, 52, 0), 200.0f);
  EXPECT_EQ(reorder_level(2, 5200, -52, 0), -200.0f);
  // In double the sum lies just below 38; stored as a Real it is 38.
  EXPECT_EQ(reorder_level(1.4f, 1000, 50, 10), 38.0f);
  EXPECT_EQ(reorder_level(0, 1000, 50, 10), 10.0f);
  EXPECT_EQ(reorder_level(1, 1000, 0, 10), kInf);
  EXPECT_TRUE(std::isnan(reorder_level(0, 1000, 0, 10)));
}

TEST(Inventory, DegenerateProblemsGiveNoTrap) {
  // No carrying cost: the quantity is unbounded, the cost undefined.
  EXPECT_EQ(economic_order_quantity(400, 25, 0), kInf);
  EXPECT_TRUE(std::isnan(total_inventory_cost(0, kInf, 25, 400)));
  // No demand: no orders, and the cost per order has no quantity to share.
  EXPECT_EQ(economic_order_quantity(0, 25, 2), 0.0f);
  EXPECT_TRUE(std::isnan(orders_in_year(0, 0)));
  // A negative root.
  EXPECT_TRUE(std::isnan(economic_order_quantity(400, 25, -2)));
  // Beyond the range of a Real in the last step only.
  EXPECT_EQ(economic_order_quantity(3e38f, 3e38f, 1), kInf);
  EXPECT_EQ(orders_in_year(3e38f, 1e-30f), kInf);
}

}  // namespace
}  // namespace qstar
