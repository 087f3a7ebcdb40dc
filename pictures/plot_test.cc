// The forms in which a picture writes its numbers: the working's figures
// and the labels' short forms.
#include "pictures/plot.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace pictures {
namespace {

TEST(Words, TheWorkingsFiguresAsAStudentWritesThem) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* form;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {3, "3"},
      {0.3f, "0.3"},  // a Real's 0.30000001
      {2.2360679774997898, "2.236068"},
      {11.180339887498949, "11.18034"},
      {160000, "160000"},
      {1200, "1200"},
      {-200, "-200"},
      {0.001234, "0.001234"},
      {0.0001, "0.0001"},
      {9999999, "9999999"},
      {99999995, "1 \u00d7 10\u2078"},  // rounds up to the next power
      {10000000, "1 \u00d7 10\u2077"},
      {4.4721359549995794e19, "4.472136 \u00d7 10\u00b9\u2079"},
      {1e30f, "1 \u00d7 10\u00b3\u2070"},
      {1e-30f, "1 \u00d7 10\u207b\u00b3\u2070"},
      {0.00001234, "1.234 \u00d7 10\u207b\u2075"},
      {-3.4028234663852886e38, "-3.402823 \u00d7 10\u00b3\u2078"},
      {std::numeric_limits<float>::denorm_min(),
       "1.401298 \u00d7 10\u207b\u2074\u2075"},
      {kInfinity, "infinite"},
      {-kInfinity, "-infinite"},
      {std::numeric_limits<double>::quiet_NaN(), "undefined"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Words().decimal(c.value).view(), c.form) << c.value;
  }
}

// A divisor or a value under a root ('&') times a power of ten reads as
// one number only in brackets; a plain one, and any value elsewhere ('@'),
// needs none.
TEST(Words, TheWorkingBracketsADivisorTimesAPowerOfTen) {
  const double values[] = {1e30,
                           4.4721359549995794e19,
                           2e39,
                           3,
                           0.00001234,
                           1e30,
                           std::numeric_limits<double>::infinity()};
  EXPECT_EQ(
      Words()
          .fill("@ \u00f7 & = \u221a& \u00f7 & \u00f7 & \u00d7 @ \u00f7 &",
                values)
          .view(),
      "1 \u00d7 10\u00b3\u2070 \u00f7 (4.472136 \u00d7 10\u00b9\u2079) = "
      "\u221a(2 \u00d7 10\u00b3\u2079) \u00f7 3 \u00f7 "
      "(1.234 \u00d7 10\u207b\u2075) \u00d7 1 \u00d7 10\u00b3\u2070 \u00f7 "
      "infinite");
}

TEST(Words, ShortFormsForLabelsFromTenMillionOn) {
  const struct {
    Real value;
    const char* form;
  } cases[] = {
      {0, "0"},
      {1200, "1200"},
      {9999999, "9999999"},
      {10000000, "1\u00d710\u2077"},
      {1e15f, "1\u00d710\u00b9\u2075"},
      {1.25e15f, "1.3\u00d710\u00b9\u2075"},
      {4.4721359e19f, "4.5\u00d710\u00b9\u2079"},
      {std::numeric_limits<Real>::max(), "3.4\u00d710\u00b3\u2078"},
      {-1e30f, "-1\u00d710\u00b3\u2070"},
      {std::numeric_limits<Real>::infinity(), "infinite"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Words().short_number(c.value).view(), c.form) << c.value;
  }
  EXPECT_EQ(Words().dollars(1e15f, true).view(), "$1\u00d710\u00b9\u2075");
  EXPECT_EQ(Words().dollars(1230, true).view(), "$1230");
}

}  // namespace
}  // namespace pictures
