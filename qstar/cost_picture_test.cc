#include "qstar/cost_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pictures/svg_reader.h"
#include "qstar/inventory.h"

namespace qstar {
namespace {

using numbers::whole_number;
using pictures::testing::Element;
using Rows = std::vector<std::pair<std::string, std::string>>;

// A problem as the dialogue works it: the results as the screen shows them.
struct Worked {
  Real demand, order_cost, carrying;
  Real quantity, total;
  Real at_carrying, at_ordering;  // the two costs at the quantity
};
Worked work(Real demand, Real order_cost, Real carrying) {
  const Real q = economic_order_quantity(demand, order_cost, carrying);
  return {demand,
          order_cost,
          carrying,
          whole_number(q),
          whole_number(total_inventory_cost(carrying, q, order_cost, demand)),
          whole_number(annual_carrying_cost(carrying, q)),
          whole_number(annual_ordering_cost(order_cost, demand, q))};
}

std::string picture_of(const Worked& w) {
  return std::string(
      cost_picture(w.demand, w.order_cost, w.carrying, w.quantity, w.total));
}

Element read(const std::string& svg) {
  std::string error;
  auto root = pictures::testing::read_xml(svg, error);
  EXPECT_TRUE(root.has_value()) << error << "\n" << svg;
  return root.value_or(Element{});
}

bool has_words(const Element& root, const std::string& words) {
  const auto all = pictures::testing::words_of(root);
  return std::find(all.begin(), all.end(), words) != all.end();
}

// The number as the screen writes it, without its blanks.
std::string form(Real value) {
  std::string text = numbers::number_form(value);
  return text.substr(1, text.size() - 2);
}

// What a drawn picture must mark: the values at the quantity, as the
// arithmetic gives them; the quantity at the lowest point of the total,
// which is the only solid curve; every curve inside the picture.
void expect_drawn(const Worked& w) {
  SCOPED_TRACE(std::to_string(w.demand) + " " + std::to_string(w.order_cost) +
               " " + std::to_string(w.carrying));
  const Element root = read(picture_of(w));
  EXPECT_EQ(pictures::testing::marked_values(root),
            (Rows{{"Economic order quantity", form(w.quantity) + " units"},
                  {"Carrying cost at it", "$" + form(w.at_carrying)},
                  {"Ordering cost at it", "$" + form(w.at_ordering)},
                  {"Total cost at it", "$" + form(w.total)}}));
  EXPECT_TRUE(has_words(root, "Q* = " + form(w.quantity)));
  EXPECT_TRUE(has_words(root, "$" + form(w.total)));
  for (const char* name : {"carrying", "ordering", "total"}) {
    EXPECT_TRUE(has_words(root, name)) << name;
  }
  const auto curves = pictures::testing::all_named(root, "polyline");
  ASSERT_EQ(curves.size(), 3u);
  const auto dots = pictures::testing::all_named(root, "circle");
  ASSERT_EQ(dots.size(), 2u);
  // The marked total first, then where the two costs meet.
  const long x = pictures::testing::integer_attribute(*dots[0], "cx").value();
  const long y = pictures::testing::integer_attribute(*dots[0], "cy").value();
  for (const Element* curve : curves) {
    const auto points = pictures::testing::points_of(*curve);
    ASSERT_GT(points.size(), 10u);
    for (const auto& [px, py] : points) {
      EXPECT_GE(px, 76);
      EXPECT_LE(px, 396);
      EXPECT_GE(py, 49);
      EXPECT_LE(py, 252);
    }
    if (curve->attributes.count("stroke-dasharray") != 0) continue;
    // The total: no point lower than the marked one (a larger y).
    for (const auto& point : points) EXPECT_LE(point.second, y + 1);
  }
  // The two costs meet below it, at half its height.
  EXPECT_EQ(pictures::testing::integer_attribute(*dots[1], "cx").value(), x);
  EXPECT_NEAR(static_cast<double>(
                  pictures::testing::integer_attribute(*dots[1], "cy").value()),
              static_cast<double>(252 + y) / 2.0, 1.0);
}

TEST(CostPicture, MarksTheTextbookProblemsAsTheScreenShowsThem) {
  // The textbook case: 100 units, 100 dollars of each cost, 200 in all.
  const Worked textbook = work(400, 25, 2);
  EXPECT_EQ(textbook.quantity, 100);
  EXPECT_EQ(textbook.at_carrying, 100);
  EXPECT_EQ(textbook.total, 200);
  expect_drawn(textbook);
  // A carrying cost from a rate: 0.3 of a price of 10 is 3 a unit, 400
  // units and 1200 dollars; and 0.25 of 6, plus 0.5, is 2.
  const Worked rate = work(2400, 100, carrying_cost_per_unit(0.3f, 10, 0));
  EXPECT_EQ(rate.quantity, 400);
  EXPECT_EQ(rate.at_carrying, 600);
  EXPECT_EQ(rate.total, 1200);
  expect_drawn(rate);
  const Worked walk = work(400, 25, carrying_cost_per_unit(0.25f, 6, 0.5f));
  EXPECT_EQ(walk.quantity, 100);
  expect_drawn(walk);
  // Results that round: 2.236 units and 22.36 dollars, 11.18 of each.
  const Worked rounding = work(25, 1, 10);
  EXPECT_EQ(rounding.quantity, 2);
  EXPECT_EQ(rounding.at_carrying, 11);
  expect_drawn(rounding);
}

// A problem reckoned here from the model's formulas, not by the tutor's
// functions: Q* = sqrt(2 D S / H), the carrying cost H Q* / 2, the ordering
// cost S D / Q* and the total their sum, each worked in double and stored
// once as a Real, Q* as stored used in the others, then made whole as the
// screen shows it.
Worked reckoned(Real demand, Real order_cost, Real carrying) {
  const double d = demand;
  const double s = order_cost;
  const double h = carrying;
  const auto stored = [](double value) { return static_cast<Real>(value); };
  const Real q = stored(std::sqrt(2.0 * d * s / h));
  const double at_carrying = h * q / 2.0;
  const double at_ordering = s * d / q;
  return {demand,
          order_cost,
          carrying,
          std::round(q),
          std::round(stored(at_carrying + at_ordering)),
          std::round(stored(at_carrying)),
          std::round(stored(at_ordering))};
}

TEST(CostPicture, MarksRandomProblemsAsTheFormulasGiveThem) {
  std::mt19937 random(28);
  std::uniform_real_distribution<float> exponent(-2, 6);
  for (int i = 0; i < 200; ++i) {
    const auto draw = [&] { return std::pow(10.0f, exponent(random)); };
    const Real demand = draw(), order_cost = draw(), carrying = draw();
    const Worked expected = reckoned(demand, order_cost, carrying);
    // At Q* the two costs are equal, so each is half the total, give or
    // take their rounding.
    EXPECT_NEAR(expected.at_carrying, expected.at_ordering,
                1 + 1e-6 * expected.total);
    EXPECT_NEAR(expected.at_carrying + expected.at_ordering, expected.total,
                1 + 1e-6 * expected.total);
    // The tutor's arithmetic gives the same results as the screen shows
    // them, and the picture marks them.
    const Worked worked = work(demand, order_cost, carrying);
    EXPECT_EQ(worked.quantity, expected.quantity);
    EXPECT_EQ(worked.total, expected.total);
    expect_drawn(expected);
  }
}

TEST(CostPicture, HugeAndTinyValuesAreDrawnAndMarkedInFull) {
  // 4.47e19 units: every digit, as the screen writes it.
  expect_drawn(reckoned(1e30f, 1e6f, 1e-3f));
  // Less than a unit: the screen's 0 units and 0 dollars, the curves
  // drawn all the same around the true lowest point.
  const Worked tiny = reckoned(0.001f, 0.001f, 1);
  EXPECT_EQ(tiny.quantity, 0);
  expect_drawn(tiny);
}

TEST(CostPicture, SaysSoWhereThereIsNoLowestCost) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  const struct {
    Worked problem;
    std::string quantity, total;
  } cases[] = {
      {work(0, 25, 2), "0", "undefined"},             // no demand
      {work(400, 25, 0), "infinite", "undefined"},    // free to carry
      {work(400, 25, -2), "undefined", "undefined"},  // a negative cost
      {work(kMax, kMax, 1e-30f), "infinite", "infinite"},
      // The root of twice the largest value, and a total beyond it.
      {work(kMax, kMax, kMax), "26087635204194697216", "infinite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity + " " + c.total);
    EXPECT_EQ(form(c.problem.quantity), c.quantity);
    EXPECT_EQ(form(c.problem.total), c.total);
    const Element root = read(picture_of(c.problem));
    EXPECT_TRUE(pictures::testing::all_named(root, "polyline").empty());
    const Rows rows = pictures::testing::marked_values(root);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].second, c.quantity + " units");
    EXPECT_EQ(rows[1].first, "Total cost at it");
  }
}

}  // namespace
}  // namespace qstar
