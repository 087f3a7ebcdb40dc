#include "buildbuy/make_buy_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "buildbuy/break_even.h"
#include "pictures/plot.h"
#include "pictures/svg_reader.h"

namespace buildbuy {
namespace {

using numbers::whole_number;
using pictures::Words;
using pictures::testing::Element;
using Rows = std::vector<std::pair<std::string, std::string>>;

std::string figures(double value) {
  return std::string(Words().decimal(value).view());
}

// The same after a division sign or a root: in brackets where it is
// times a power of ten.
std::string divisor(double value) {
  const std::string shown = figures(value);
  return shown.find(" \u00d7 10") == shown.npos ? shown : "(" + shown + ")";
}

// The number as the screen writes it, without its blanks.
std::string form(Real value) {
  std::string text = numbers::number_form(value);
  text.pop_back();
  return text[0] == ' ' ? text.substr(1) : text;
}

// The picture of a problem, with the break-even usage the screen shows.
Element picture(Real fixed, Real variable, Real price) {
  const Real shown = whole_number(break_even_usage(fixed, variable, price));
  const std::string svg(make_buy_picture(fixed, variable, price, shown));
  std::string error;
  auto root = pictures::testing::read_xml(svg, error);
  EXPECT_TRUE(root.has_value()) << error << "\n" << svg;
  return root.value_or(Element{});
}

bool has_words(const Element& root, const std::string& words) {
  const auto all = pictures::testing::words_of(root);
  return std::find(all.begin(), all.end(), words) != all.end();
}

// A usage verdict: the break-even usage and the two costs at it, as the
// arithmetic gives them, the sides named, and the lines crossing at the
// marked dot, on the upright line marked with the usage.
void expect_crossing(Real fixed, Real variable, Real price) {
  SCOPED_TRACE(std::to_string(fixed) + " " + std::to_string(variable) + " " +
               std::to_string(price));
  const Real usage = break_even_usage(fixed, variable, price);
  const std::string units = form(whole_number(usage));
  const std::string making =
      "$" + form(whole_number(making_cost(fixed, variable, usage)));
  const Element root = picture(fixed, variable, price);
  EXPECT_EQ(pictures::testing::marked_values(root),
            (Rows{{"Break-even usage", units + " units"},
                  {"Cost of making at it", making},
                  {"Cost of buying at it",
                   "$" + form(whole_number(buying_cost(price, usage)))}}));
  EXPECT_TRUE(has_words(
      root, std::string(Words().short_number(whole_number(usage)).view()) +
                " units"));
  EXPECT_TRUE(has_words(
      root,
      std::string(
          Words()
              .dollars(whole_number(making_cost(fixed, variable, usage)), true)
              .view())));
  EXPECT_TRUE(has_words(root, "buying pays"));
  EXPECT_TRUE(has_words(root, "making pays"));
  EXPECT_EQ(pictures::testing::misplaced_text(root), "");
  const auto dots = pictures::testing::all_named(root, "circle");
  ASSERT_EQ(dots.size(), 1u);
  const long x = pictures::testing::integer_attribute(*dots[0], "cx").value();
  const long y = pictures::testing::integer_attribute(*dots[0], "cy").value();
  // The crossing stands in the middle of the usage drawn.
  EXPECT_EQ(x, (112 + 344) / 2);
  const auto lines = pictures::testing::all_named(root, "polyline");
  ASSERT_EQ(lines.size(), 2u);
  for (const Element* line : lines) {
    // Straight, from end to end, through the crossing to the pixel.
    const auto points = pictures::testing::points_of(*line);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].first, 112, 0.05);
    EXPECT_NEAR(points[1].first, 344, 0.05);
    EXPECT_NEAR((points[0].second + points[1].second) / 2,
                static_cast<double>(y), 1.0);
  }
  // Below it buying costs less (a larger y is lower), above it making.
  const auto make = pictures::testing::points_of(*lines[0]);
  const auto buy = pictures::testing::points_of(*lines[1]);
  EXPECT_LE(make.front().second, buy.front().second + 1);
  EXPECT_GE(make.back().second, buy.back().second - 1);
}

TEST(MakeBuyPicture, MarksTheTextbookProblemsAsTheScreenShowsThem) {
  // 1000 over 15 - 5: 100 units, at which each costs 1500.
  expect_crossing(1000, 5, 15);
  EXPECT_EQ(pictures::testing::marked_values(picture(1000, 5, 15))[1].second,
            "$1500");
  // 5000 over 5.5 - 3: 2000 units, 11000 dollars each.
  expect_crossing(5000, 3, 5.5f);
  // 1000 over 8 - 5: 333.3 units, shown as 333; each costs 2666.67.
  expect_crossing(1000, 5, 8);
  EXPECT_EQ(pictures::testing::marked_values(picture(1000, 5, 8))[1].second,
            "$2667");
}

TEST(MakeBuyPicture, MarksRandomProblemsAsTheArithmeticGivesThem) {
  std::mt19937 random(28);
  std::uniform_real_distribution<float> exponent(-1, 6);
  for (int i = 0; i < 200; ++i) {
    const auto draw = [&] { return std::pow(10.0f, exponent(random)); };
    const Real variable = draw();
    const Real price = variable + draw();
    const Real fixed = (price - variable) * (2 + draw());
    if (variable == price) continue;
    expect_crossing(fixed, variable, price);
  }
}

TEST(MakeBuyPicture, HugeAndTinyValuesAreMarkedInFull) {
  expect_crossing(1e30f, 1, 2);          // every digit of 1e30 units
  expect_crossing(1e-3f, 1e-7f, 1e-6f);  // 1111 units of tiny costs
}

TEST(MakeBuyPicture, SaysSoWhereMakingNeverPays) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  const struct {
    Real fixed, variable, price;
  } cases[] = {
      {10, 5, 15},          // a break-even of 1 unit, which the screen refuses
      {100, 12, 10},        // making costs more at every usage: never crossing
      {0, 5, 15},           // no fixed cost: crossing at none
      {0.5f, 0, 1},         // crossing below a unit
      {-100, 5, 15},        // a negative fixed cost
      {kMax, kMax, -kMax},  // lines beyond any number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fixed) + " " + std::to_string(c.variable) +
                 " " + std::to_string(c.price));
    const Element root = picture(c.fixed, c.variable, c.price);
    const Real shown =
        whole_number(break_even_usage(c.fixed, c.variable, c.price));
    EXPECT_EQ(pictures::testing::marked_values(root),
              (Rows{{"Break-even usage", form(shown) + " units"},
                    {"Verdict",
                     "no level of usage where making is "
                     "economical"}}));
    // The verdict, by the tutor's rule, whatever the lines do beyond it.
    EXPECT_TRUE(has_words(root, "No level: the break-even is 1 or below."));
    EXPECT_FALSE(has_words(root, "making pays"));
    EXPECT_EQ(pictures::testing::misplaced_text(root), "");
    EXPECT_TRUE(pictures::testing::all_named(root, "circle").empty());
    EXPECT_EQ(pictures::testing::all_named(root, "polyline").size(), 2u);
  }
}

// Each step of the working: the break-even division by this tutor's
// arithmetic, ending at the screen's number, then the verdict by its rule.
void expect_working(Real fixed, Real variable, Real price) {
  SCOPED_TRACE(std::to_string(fixed) + " " + std::to_string(variable) + " " +
               std::to_string(price));
  const Real usage = break_even_usage(fixed, variable, price);
  const Real shown = whole_number(usage);
  const auto steps =
      pictures::testing::working_of(picture(fixed, variable, price));
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[0],
            "Break-even usage: F \u00f7 (P \u2212 V) = " + figures(fixed) +
                " \u00f7 (" + figures(price) + " \u2212 " + figures(variable) +
                ") = " + figures(fixed) + " \u00f7 " +
                divisor(double{price} - variable) + " = " + figures(usage) +
                (shown > 1 ? ", shown as " : ", made whole ") + form(shown) +
                " units");
  if (shown <= 1) {
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1],
              "Verdict: the tutor's rule is that a break-even usage of 1 or "
              "less, once made whole, leaves no level of usage at which "
              "making is economical. Here it is " +
                  form(shown) + ", so there is none.");
    return;
  }
  EXPECT_EQ(steps[1], "Verdict: " + form(shown) +
                          " is above 1, so buy the item below " + form(shown) +
                          " units a year and make it above.");
  if (!std::isfinite(usage)) return;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[2].substr(steps[2].rfind(" = ") + 3),
            figures(making_cost(fixed, variable, usage)));
  EXPECT_EQ(steps[3].substr(steps[3].rfind(" = ") + 3),
            figures(buying_cost(price, usage)));
}

TEST(MakeBuyPicture, TheWorkingOfTheTextbookProblemsEndsAtTheVerdict) {
  const struct {
    Real fixed, variable, price;
  } cases[] = {{1000, 5, 15},  {1000, 5, 8},    {10, 5, 15},
               {20, 5, 15},    {5, 10, 20},     {0, 5, 15},
               {1000, 20, 15}, {-1000, 20, 15}, {1e30f, 0, 1e-30f}};
  for (const auto& c : cases) expect_working(c.fixed, c.variable, c.price);
  const auto steps = pictures::testing::working_of(picture(10, 5, 15));
  EXPECT_EQ(steps[0],
            "Break-even usage: F \u00f7 (P \u2212 V) = 10 \u00f7 (15 "
            "\u2212 5) = 10 \u00f7 10 = 1, made whole 1 units");
  const auto pays = pictures::testing::working_of(picture(1000, 5, 8));
  EXPECT_EQ(pays[0],
            "Break-even usage: F \u00f7 (P \u2212 V) = 1000 \u00f7 (8 "
            "\u2212 5) = 1000 \u00f7 3 = 333.3333, shown as 333 units");
}

TEST(MakeBuyPicture, TheWorkingOfRandomProblemsEndsAtTheVerdict) {
  std::mt19937 random(34);
  std::uniform_real_distribution<float> exponent(-3, 8);
  std::uniform_int_distribution<int> sign(0, 3);
  for (int i = 0; i < 200; ++i) {
    const auto draw = [&] {
      return (sign(random) == 0 ? -1.0f : 1.0f) *
             std::pow(10.0f, exponent(random));
    };
    const Real fixed = draw();
    const Real variable = draw();
    const Real price = draw();
    if (variable == price) continue;
    expect_working(fixed, variable, price);
  }
}

TEST(MakeBuyPicture, LabelsFitAtAnyValue) {
  constexpr Real kMax = std::numeric_limits<Real>::max();
  const Real values[] = {0, 1e-30f, 1, 5, 15, 1e15f, 1e30f, kMax, -1e15f};
  for (const Real f : values) {
    for (const Real v : values) {
      for (const Real p : values) {
        if (v == p) continue;
        SCOPED_TRACE(std::to_string(f) + " " + std::to_string(v) + " " +
                     std::to_string(p));
        EXPECT_EQ(pictures::testing::misplaced_text(picture(f, v, p)), "");
      }
    }
  }
  // A break-even of 1e15: the two sides' words apart.
  const Element root = picture(1e15f, 1, 2);
  EXPECT_TRUE(has_words(root, "1\u00d710\u00b9\u2075 units"));
  EXPECT_EQ(pictures::testing::misplaced_text(root), "");
}

TEST(MakeBuyPicture, SaysSoWhereTheLinesTurnAboutTheVerdict) {
  // A negative fixed cost and a price below the variable cost: a break-even
  // of 200, the verdict's words "buy below, make above"; the lines show
  // making cheaper below it, and the picture names no side against them.
  const Element root = picture(-1000, 20, 15);
  EXPECT_EQ(pictures::testing::marked_values(root)[0].second, "200 units");
  EXPECT_TRUE(has_words(root, "Here making costs less below the break-even."));
  EXPECT_FALSE(has_words(root, "buying pays"));
  EXPECT_FALSE(has_words(root, "making pays"));
  EXPECT_EQ(pictures::testing::misplaced_text(root), "");
  const auto lines = pictures::testing::all_named(root, "polyline");
  ASSERT_EQ(lines.size(), 2u);
  // At no usage, making (-1000) lies below buying (0): a larger y.
  EXPECT_LT(pictures::testing::points_of(*lines[1]).front().second,
            pictures::testing::points_of(*lines[0]).front().second);
}

TEST(MakeBuyPicture, SaysSoWhereTheLinesMeetBeyondAnyUsage) {
  // A price advantage too small to divide by, and equal costs, which the
  // dialogue never lets through: no line drawn, the usage named.
  for (const Real price : {Real{1e-30f}, Real{0}}) {
    const Real shown = whole_number(break_even_usage(1e30f, 0, price));
    ASSERT_EQ(form(shown), "infinite");
    std::string error;
    const std::string svg(make_buy_picture(1e30f, 0, price, shown));
    const auto root = pictures::testing::read_xml(svg, error);
    ASSERT_TRUE(root.has_value()) << error;
    EXPECT_TRUE(pictures::testing::all_named(*root, "polyline").empty());
    EXPECT_EQ(pictures::testing::marked_values(*root),
              (Rows{{"Break-even usage", "infinite units"}}));
    EXPECT_EQ(pictures::testing::misplaced_text(*root), "");
  }
}

}  // namespace
}  // namespace buildbuy
