/*
 * Checks the variation of numbers in three ways: exact results for a given percent and unit,
 * properties that must hold over thousands of draws, and the seed's effect on the fraction. The
 * exact cases bypass the hash by passing the unit themselves, while the draws go through `vary`,
 * which joins both steps. Seeds are fixed, so each run sees the same draws and a failure repeats.
 */
#include "assign/variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace assign {
namespace {

// The largest fraction `variant_unit` can return, (2^53 - 1) / 2^53, so cases using it land at the
// top of the range.
constexpr double kLastUnit = 1 - 0x1p-53;

// Unit 0 gives the low end, 0.5 the key, and 0.6 a fifth of the way up: 12.50 at 10 percent
// becomes 12.50 x 1.02 = 12.75. The point in "1200." makes its zeros count, hence four digits.
TEST(VariedNumber, RoundedToTheKeysDigitsWithinTheRange) {
  const struct {
    const char* key;
    double percent;
    double unit;
    const char* varied;
  } cases[] = {
      {"1200", 30, 0.5, "1200"},
      {"1200", 30, 0, "840"},
      // 1560 at two digits is 1600, past the end: towards the key instead.
      {"1200", 30, kLastUnit, "1500"},
      {"50", 30, 0, "35"},
      {"3", 30, 0, "2.1"},
      {"7", 30, 0.5, "7.0"},
      {"0.05", 30, kLastUnit, "0.065"},
      {"0.050", 30, 0, "0.035"},
      {"0.0500", 30, 0, "0.0350"},
      {"12.50", 10, 0.6, "12.75"},
      {"1200.", 10, 0.6, "1224"},
      {"-40", 30, 0, "-28"},
      {"100000", 30, 0, "70000"},
      {"1e3", 30, 0, "700"},
      {"1.5E2", 20, 0.6, "160"},
      {"0.000123", 30, 0.5, "0.000123"},
      {"1.2", 50, 0, "0.60"},
      {"9.9", 30, kLastUnit, "12"},
      // 99.97 rounds to 100: one more digit's place, still two digits.
      {"99", 1, 0.99, "99"},
      {"95", 10, 0.99, "100"},
      {"1e30", 30, 0.5, "10e29"},
      {"1234567890123456789", 0, 0.5, "1234567890123450000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " unit " + std::to_string(c.unit));
    EXPECT_EQ(varied_number(c.key, c.percent, c.unit), c.varied);
  }
}

TEST(VariedNumber, ZeroStaysAsWrittenAndOtherTextIsNoNumber) {
  for (const char* zero : {"0", "0.0", "-0", "0e5"}) {
    EXPECT_EQ(varied_number(zero, 30, 0.9), zero);
  }
  for (const char* text : {"", "K", "12 ", "1,200", "1e39", "--3"}) {
    EXPECT_EQ(varied_number(text, 30, 0.9), std::nullopt) << text;
  }
}

// A number of `digits` significant digits or fewer, as written.
bool has_at_most_digits(double value, int digits) {
  // The worth of the last digit allowed: 0.001 for 0.065 at two digits, which is 65 whole units.
  // The value must not be zero, which has no logarithm.
  const double place =
      std::pow(10.0, std::floor(std::log10(std::fabs(value))) - (digits - 1));
  const double units = value / place;
  return std::fabs(units - std::round(units)) < 1e-6;
}

TEST(Vary, ManyDrawsStayInTheRangeAtTheKeysDigitsAndSpreadOverIt) {
  const struct {
    const char* key;
    int digits;
  } keys[] = {{"1200", 2}, {"50", 2},   {"3", 2},  {"0.05", 2},    {"12.50", 4},
              {"-40", 2},  {"7.25", 3}, {"37", 2}, {"0.000123", 3}};
  // At 1 percent the range can be narrower than one place: "3" can only give "3.0", as 2.97 to
  // 3.03 holds no other two-digit number.
  for (const double percent : {30.0, 5.0, 50.0, 1.0}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(k.key) + " at " + std::to_string(percent));
      const double key = std::strtod(k.key, nullptr);
      double lowest = HUGE_VAL, highest = -HUGE_VAL;
      for (int draw = 0; draw < 2000; ++draw) {
        const VariantSeed seed{
            "a secret of sixteen", "Homework 1", "s01", 1, 0, draw};
        const std::optional<std::string> text = vary(k.key, percent, seed);
        ASSERT_TRUE(text.has_value());
        ASSERT_EQ(text->find_first_of("eE"), std::string::npos) << *text;
        const double value = std::strtod(text->c_str(), nullptr);
        // Dividing by the signed key lets one check serve "-40" too; the 1e-9 absorbs error from
        // reading decimal text into doubles.
        ASSERT_LE(std::fabs(value / key - 1), percent / 100 + 1e-9) << *text;
        ASSERT_TRUE(has_at_most_digits(value, k.digits)) << *text;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
      }
      // The draws reach near both ends, as near as the digits allow.
      const double reach = std::fabs(key) * percent / 100;
      const double place = std::pow(
          10.0, std::floor(std::log10(std::fabs(key))) - (k.digits - 1));
      // For "1200" at 30 percent a tenth of the reach is 36 but one place is 100, so 100 is
      // allowed: 1500 is the highest possible, 60 short of 1560.
      const double near = std::max(0.1 * reach, place) + 1e-12;
      EXPECT_LE(std::fabs(lowest - (key - reach)), near);
      EXPECT_LE(std::fabs(highest - (key + reach)), near);
    }
  }
}

TEST(VariantUnit, TheSameSeedGivesTheSameFractionAndEveryFieldCounts) {
  const VariantSeed seed{"a secret of sixteen", "Homework 1", "s01", 2, 3, 0};
  const double unit = variant_unit(seed);
  EXPECT_GE(unit, 0);
  EXPECT_LT(unit, 1);
  EXPECT_EQ(variant_unit(seed), unit);
  EXPECT_EQ(vary("1200", 30, seed), vary("1200", 30, seed));
  VariantSeed other = seed;
  // Holds the first fraction and one for each of the six fields changed alone. A field left out of
  // the hash would repeat a fraction and leave fewer than seven.
  std::set<double> units = {unit};
  other.secret = "another secret!!";
  units.insert(variant_unit(other));
  other = seed;
  other.title = "Homework 2";
  units.insert(variant_unit(other));
  other = seed;
  other.student = "s02";
  units.insert(variant_unit(other));
  other = seed;
  other.problem = 1;
  units.insert(variant_unit(other));
  other = seed;
  other.datum = 4;
  units.insert(variant_unit(other));
  other = seed;
  other.draw = 1;
  units.insert(variant_unit(other));
  EXPECT_EQ(units.size(), 7u);
}

// Fields are told apart however their bytes fall: a title ending where the
// identifier begins is another seed.
TEST(VariantUnit, NoTwoSplitsOfTheSameBytesAreTheSameSeed) {
  const VariantSeed one{"a secret of sixteen", "HW1", "2", 1, 0, 0};
  const VariantSeed two{"a secret of sixteen", "HW", "12", 1, 0, 0};
  EXPECT_NE(variant_unit(one), variant_unit(two));
  // Both would join as "HW111" if the student and the problem number ran together.
  const VariantSeed three{"a secret of sixteen", "HW", "1", 11, 0, 0};
  const VariantSeed four{"a secret of sixteen", "HW", "11", 1, 0, 0};
  EXPECT_NE(variant_unit(three), variant_unit(four));
}

// Each student's numbers come from their own identifier alone: the class
// around them, and the order they are worked out in, change nothing.
TEST(Vary, AStudentsNumbersDependOnNoOtherStudent) {
  const auto numbers_of = [](const char* student) {
    std::string all;
    for (int problem = 1; problem <= 3; ++problem) {
      for (int datum = 0; datum < 4; ++datum) {
        const VariantSeed seed{
            "a secret of sixteen", "Homework 1", student, problem, datum, 0};
        all += *vary("1200", 30, seed) + " ";
      }
    }
    return all;
  };
  // Worked out first, then again after two other students, so state carried between calls would
  // show as a difference.
  const std::string alone = numbers_of("20260102");
  numbers_of("20260101");
  numbers_of("20260103");
  EXPECT_EQ(numbers_of("20260102"), alone);
  // Two students can share a single number, since two digits leave few values from 840 to 1500, so
  // all twelve are compared together.
  EXPECT_NE(numbers_of("20260101"), alone);
}

}  // namespace
}  // namespace assign
