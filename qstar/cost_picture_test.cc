#include "qstar/cost_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pictures/plot.h"
#include "pictures/svg_reader.h"
#include "qstar/inventory.h"

namespace qstar {
namespace {

using numbers::whole_number;
using pictures::Words;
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
  text.pop_back();
  return text[0] == ' ' ? text.substr(1) : text;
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
  EXPECT_TRUE(has_words(
      root, "Q* = " + std::string(Words().short_number(w.quantity).view())));
  EXPECT_TRUE(
      has_words(root, std::string(Words().dollars(w.total, true).view())));
  for (const char* name : {"carrying", "ordering", "total"}) {
    EXPECT_TRUE(has_words(root, name)) << name;
  }
  EXPECT_EQ(pictures::testing::misplaced_text(root), "");
  const auto curves = pictures::testing::all_named(root, "polyline");
  ASSERT_EQ(curves.size(), 3u);
  // The carrying cost is a straight line, end to end; the others curves
  // with a point every two pixels or so.
  EXPECT_EQ(pictures::testing::points_of(*curves[0]).size(), 2u);
  const auto dots = pictures::testing::all_named(root, "circle");
  ASSERT_EQ(dots.size(), 2u);
  // The marked total first, then where the two costs meet.
  const long x = pictures::testing::integer_attribute(*dots[0], "cx").value();
  const long y = pictures::testing::integer_attribute(*dots[0], "cy").value();
  for (const Element* curve : curves) {
    const auto points = pictures::testing::points_of(*curve);
    if (curve != curves[0]) {
      ASSERT_GT(points.size(), 100u);
      // No waves: the costs bend one way only (up, which is down in the
      // picture), to the tenth of a pixel that the points are written in.
      for (size_t i = 1; i + 1 < points.size(); ++i) {
        EXPECT_LE(
            points[i + 1].second - 2 * points[i].second + points[i - 1].second,
            0.21)
            << i;
      }
    }
    for (const auto& [px, py] : points) {
      EXPECT_GE(px, 112);
      EXPECT_LE(px, 344);
      EXPECT_GE(py, 49.5);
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

// A problem as the dialogue works it, on the rate path where a rate is
// given, with a reorder point where weeks are.
CostProblem as_dialogue(Real demand, Real order_cost, Real carrying,
                        const Real* rate = nullptr,
                        const Real* reorder = nullptr) {
  CostProblem p{};
  p.annual_demand = demand;
  p.order_cost = order_cost;
  p.unit_carrying_cost = carrying;
  if (rate != nullptr) {
    p.rate_path = true;
    p.carrying_rate = rate[0];
    p.unit_price = rate[1];
    p.extra_unit_cost = rate[2];
    p.unit_carrying_cost = carrying_cost_per_unit(rate[0], rate[1], rate[2]);
  }
  const Real q =
      economic_order_quantity(demand, order_cost, p.unit_carrying_cost);
  p.shown_quantity = whole_number(q);
  p.shown_total = whole_number(
      total_inventory_cost(p.unit_carrying_cost, q, order_cost, demand));
  p.shown_orders = whole_number(orders_in_year(demand, q));
  if (reorder != nullptr) {
    p.reorder_asked = true;
    p.weeks_open = reorder[0];
    p.lead_time = reorder[1];
    p.safety_stock = reorder[2];
    p.shown_reorder_point =
        whole_number(reorder_level(reorder[1], demand, reorder[0], reorder[2]));
  }
  return p;
}

std::string figures(double value) {
  return std::string(Words().decimal(value).view());
}

// The same after a division sign or a root: in brackets where it is
// times a power of ten.
std::string divisor(double value) {
  const std::string shown = figures(value);
  return shown.find(" \u00d7 10") == shown.npos ? shown : "(" + shown + ")";
}

// Each step of the working ends in what this tutor's arithmetic gives (in
// seven figures), then, for a result on the screen, in the screen's number.
void expect_working(const CostProblem& p) {
  SCOPED_TRACE(std::to_string(p.annual_demand) + " " +
               std::to_string(p.order_cost) + " " +
               std::to_string(p.unit_carrying_cost));
  const Element root = read(std::string(cost_picture(p)));
  const std::vector<std::string> steps = pictures::testing::working_of(root);
  const Real h = p.unit_carrying_cost;
  const Real q = economic_order_quantity(p.annual_demand, p.order_cost, h);
  std::vector<std::pair<std::string, std::string>> want = {
      {figures(h) + (p.rate_path ? "" : ", as entered"), ""},
      {figures(q), form(p.shown_quantity) + " units"},
      {figures(total_inventory_cost(h, q, p.order_cost, p.annual_demand)),
       (std::isfinite(p.shown_total) ? "$" : "") + form(p.shown_total)},
      {figures(orders_in_year(p.annual_demand, q)), form(p.shown_orders)},
  };
  if (p.reorder_asked) {
    want.push_back(
        {figures(reorder_level(1, p.annual_demand, p.weeks_open, 0)) + " units",
         ""});
    want.push_back(
        {figures(reorder_level(p.lead_time, p.annual_demand, p.weeks_open, 0)) +
             " units",
         ""});
    want.push_back({figures(reorder_level(p.lead_time, p.annual_demand,
                                          p.weeks_open, p.safety_stock)),
                    form(p.shown_reorder_point) + " units"});
  }
  ASSERT_EQ(steps.size(), want.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i]);
    std::string result = steps[i].substr(steps[i].rfind(" = ") + 3);
    std::string shown;
    if (const size_t at = result.find(", shown as "); at != result.npos) {
      shown = result.substr(at + 11);
      result.resize(at);
    }
    EXPECT_EQ(result, want[i].first);
    EXPECT_EQ(shown, want[i].second);
  }
  // The numbers put in are the problem's own.
  if (p.rate_path) {
    EXPECT_NE(steps[0].find("(" + figures(p.carrying_rate) + " \u00d7 " +
                            figures(p.unit_price) + ") + " +
                            figures(p.extra_unit_cost)),
              std::string::npos);
  }
  EXPECT_NE(steps[1].find("(2 \u00d7 " + figures(p.annual_demand) + " \u00d7 " +
                          figures(p.order_cost) + ") \u00f7 " + divisor(h)),
            std::string::npos);
}

TEST(CostPicture, TheWorkingOfTheTextbookProblemsEndsAtTheScreen) {
  const Real rate[] = {0.25f, 6, 0.5f};
  const Real reorder[] = {52, 2, 0};
  // 400, 25 and 2: 100 units, $200, 4 orders; 2 weeks of 400 a year over
  // 52 weeks: 15.38, shown as 15.
  for (const CostProblem& p :
       {as_dialogue(400, 25, 2), as_dialogue(400, 25, 0, rate, reorder),
        as_dialogue(25, 1, 10), as_dialogue(2400, 100, 3)}) {
    expect_working(p);
  }
  const std::vector<std::string> steps = pictures::testing::working_of(
      read(std::string(cost_picture(as_dialogue(400, 25, 0, rate, reorder)))));
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(steps[0],
            "Carrying cost per unit: H = (rate \u00d7 price) + extra = "
            "(0.25 \u00d7 6) + 0.5 = 2");
  EXPECT_EQ(steps[1],
            "Economic order quantity: Q* = \u221a((2 \u00d7 D \u00d7 S) "
            "\u00f7 H) = \u221a((2 \u00d7 400 \u00d7 25) \u00f7 2) = "
            "\u221a10000 = 100, shown as 100 units");
  EXPECT_EQ(steps[2],
            "Total cost at Q*: (H \u00d7 Q*) \u00f7 2 + (S \u00d7 D) "
            "\u00f7 Q* = (2 \u00d7 100) \u00f7 2 + (25 \u00d7 400) "
            "\u00f7 100 = 100 + 100 = 200, shown as $200");
  EXPECT_EQ(steps[3],
            "Orders per year: D \u00f7 Q* = 400 \u00f7 100 = 4, "
            "shown as 4");
  EXPECT_EQ(steps[4],
            "Weekly demand: D \u00f7 weeks open = 400 \u00f7 52 = "
            "7.692307 units");
  EXPECT_EQ(steps[6],
            "Reorder point: lead-time demand + safety stock = 15.38461 + 0 "
            "= 15.38461, shown as 15 units");
  // The unrounded quantity carries the rest: 2.236 units, 11.18 orders.
  const std::vector<std::string> rounding = pictures::testing::working_of(
      read(std::string(cost_picture(as_dialogue(25, 1, 10)))));
  EXPECT_EQ(rounding[3],
            "Orders per year: D \u00f7 Q* = 25 \u00f7 "
            "2.236068 = 11.18034, shown as 11");
}

TEST(CostPicture, TheWorkingOfRandomProblemsEndsAtTheScreen) {
  std::mt19937 random(34);
  std::uniform_real_distribution<float> exponent(-3, 8);
  std::uniform_real_distribution<float> fraction(0, 0.99f);
  for (int i = 0; i < 200; ++i) {
    const auto draw = [&] { return std::pow(10.0f, exponent(random)); };
    const Real rate[] = {fraction(random), draw(), draw() / 10};
    const Real reorder[] = {std::floor(fraction(random) * 52) + 1,
                            fraction(random) * 10, std::floor(draw())};
    expect_working(as_dialogue(draw(), draw(), draw(),
                               i % 2 == 0 ? rate : nullptr,
                               i % 3 == 0 ? reorder : nullptr));
  }
}

TEST(CostPicture, LabelsFitAtAnyValue) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  const Real values[] = {0, 1e-30f, 1, 3, 1e15f, 1e30f, kMax};
  for (const Real d : values) {
    for (const Real s : values) {
      for (const Real h : values) {
        SCOPED_TRACE(std::to_string(d) + " " + std::to_string(s) + " " +
                     std::to_string(h));
        const Element root = read(picture_of(work(d, s, h)));
        EXPECT_EQ(pictures::testing::misplaced_text(root), "");
      }
    }
  }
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
