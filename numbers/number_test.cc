#include "numbers/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "numbers/nearest_real.h"

namespace numbers {
namespace {

constexpr Real kInf = std::numeric_limits<Real>::infinity();
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kMax = std::numeric_limits<Real>::max();

struct Accepted {
  const char* text;
  Real value;
};

const Accepted kAccepted[] = {
    {"", 0},
    {"0", 0},
    {"400", 400},
    {"+400", 400},
    {"-400", -400},
    {"400.", 400},
    {"400.0", 400},
    {"0400", 400},
    {"4e2", 400},
    {"4E2", 400},
    {"4e+2", 400},
    {"40000e-2", 400},
    {".5", 0.5f},
    {"-.5", -0.5f},
    {"5.", 5},
    {"1.4", 1.4f},
    {"0.25", 0.25f},
    {"0.99", 0.99f},
    // Rounded once to the nearest Real, not through double.
    {"0.99999999", 1.0f},
    {"0.9999999", 0.9999999f},
    {"52.000001", 52.0f},
    {"16777217", 16777216.0f},
    {"340282346638528859811704183484516925440", kMax},
    {"3.4028235e38", kMax},
    // Too small for a Real: the nearest Real is zero.
    {"1e-50", 0},
    {"1e-99999999999", 0},
    {"0e99999999999", 0},
    {"0.000000000000000000000000000000000000000000001", 1e-45f},
    // The midpoint between the largest Real and 2^128, less one.
    {"340282356779733661637539395458142568447", kMax},
    {"1.17549435e-38", std::numeric_limits<Real>::min()},
    {"7.00649233e-46", 1e-45f},  // just above half the least Real
    {"7.00649232e-46", 0},       // just below it
};

TEST(ParseNumber, AcceptsDecimalNumbers) {
  for (const Accepted& c : kAccepted) {
    const std::optional<Real> value = parse_number(c.text);
    ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
  }
}

// The project's own conversion, which parse_number makes past its quick
// path, is checked on its own against the same table.
TEST(NearestReal, AgreesWithTheTable) {
  for (const Accepted& c : kAccepted) {
    if (*c.text == '\0') continue;
    const std::optional<Real> value = nearest_real(c.text);
    ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
    EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
  }
  for (const char* text :
       {"3.4028236e38", "1e39", "-1e39", "1e99999999999",
        "340282356779733661637539395458142568448", "9.99e38"}) {
    EXPECT_FALSE(nearest_real(text).has_value()) << text;
  }
  EXPECT_TRUE(std::signbit(*nearest_real("-0")));
  EXPECT_TRUE(std::signbit(*nearest_real("-1e-60")));
  EXPECT_TRUE(std::signbit(*nearest_real("-7e-46")));
}

TEST(NearestReal, RoundsHalfwayCasesToEven) {
  // Between two neighbouring Reals: the exact midpoint goes to the one with
  // an even last bit, and the least bit more or less decides. Neighbours
  // from every binade, subnormals and the largest included, written out in
  // full with printf, whose decimal output of a double is exact.
  std::mt19937 random(2026);
  std::vector<Real> lows = {0,
                            std::numeric_limits<Real>::denorm_min(),
                            std::numeric_limits<Real>::min(),
                            std::nextafter(kMax, 0.0f),
                            1,
                            3.3f,
                            0.1f};
  for (int i = 0; i < 3000; ++i) {
    uint32_t bits = random() & 0x7f7fffffu;
    Real value;
    std::memcpy(&value, &bits, sizeof value);
    lows.push_back(value);
  }
  for (const Real low : lows) {
    const Real high = std::nextafter(low, kInf);
    if (std::isinf(high)) continue;
    const double midpoint = (double{low} + double{high}) / 2;
    char text[256];
    std::snprintf(text, sizeof text, "%.160e", midpoint);
    uint32_t low_bits;
    std::memcpy(&low_bits, &low, sizeof low_bits);
    const Real even = (low_bits & 1) == 0 ? low : high;
    ASSERT_EQ(nearest_real(text), std::optional<Real>(even)) << text;
    // A little more, and a little less (the last digits are zeros).
    std::string more = text;
    more.insert(more.find('e'), "1");
    EXPECT_EQ(nearest_real(more), std::optional<Real>(high)) << more;
    std::string less = text;
    const size_t e = less.find('e');
    size_t last = e - 1;
    while (less[last] == '0') less[last--] = '9';
    less[last] = static_cast<char>(less[last] - 1);
    EXPECT_EQ(nearest_real(less), std::optional<Real>(low)) << less;
    // And parse_number, whichever conversion it makes, agrees.
    EXPECT_EQ(parse_number(text), std::optional<Real>(even)) << text;
  }
}

// A leading "+" is the number itself, and "-" its negative, on every path
// of the conversion: a few digits, many digits, a large or small exponent,
// the edges of the range and past them.
TEST(ParseNumber, ASignBeforeAnyNumberReadsAsTheNumberWithoutIt) {
  for (const Accepted& c : kAccepted) {
    if (*c.text == '\0' || *c.text == '+' || *c.text == '-') continue;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_number(std::string("+") + c.text), c.value);
    EXPECT_EQ(parse_number(std::string("-") + c.text), -c.value);
    EXPECT_EQ(nearest_real(std::string("+") + c.text), c.value);
  }
  const Accepted more[] = {
      {"+123456789", 123456792.0f},
      {"+12345678", 12345678.0f},
      {"+1e20", 1e20f},
      {"+1E+20", 1e20f},
      {"+1e-20", 1e-20f},
      {"+2.5e-11", 2.5e-11f},
      {"+0.000000000001", 1e-12f},
      {"+16777217", 16777216.0f},
      {"+1.00000005960464477539062500001", 1.0000001f},
      {"+3.4028235e38", kMax},
      {"+1e-45", 1e-45f},
  };
  for (const Accepted& c : more) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_number(c.text), c.value);
    EXPECT_EQ(parse_number(c.text + 1), c.value);
    EXPECT_EQ(nearest_real(c.text), c.value);
  }
  for (const char* text :
       {"+1e39", "+3.4028236e38", "+1e18446744073709551626"}) {
    EXPECT_FALSE(parse_number(text).has_value()) << text;
  }
}

// An exponent of any length is read whole, never wrapped: one past the
// range of every integer type (2^64 + 10, 2^63 + 10, 2^65 + 10) is as
// large as it says, so the value is beyond every Real, or, negative, below
// the least one.
TEST(ParseNumber, AnExponentFarPastTheRangeOfIntegersIsReadWhole) {
  for (const char* exponent :
       {"18446744073709551626", "18446744073709551616", "9223372036854775818",
        "36893488147419103242", "99999999999999999999999999999999999999999"}) {
    SCOPED_TRACE(exponent);
    for (const std::string mantissa : {"1", "+1", "-1", "1.5", "0.001"}) {
      const std::string up = mantissa + "e" + exponent;
      EXPECT_EQ(parse_number(up), std::nullopt) << up;
      EXPECT_EQ(nearest_real(up), std::nullopt) << up;
      const std::string up_signed = mantissa + "e+" + exponent;
      EXPECT_EQ(parse_number(up_signed), std::nullopt) << up_signed;
      const std::string down = mantissa + "e-" + exponent;
      const Real zero = mantissa[0] == '-' ? -0.0f : 0.0f;
      ASSERT_TRUE(parse_number(down).has_value()) << down;
      EXPECT_EQ(*parse_number(down), 0.0f) << down;
      EXPECT_EQ(std::signbit(*parse_number(down)), std::signbit(zero)) << down;
      EXPECT_EQ(nearest_real(down), std::optional<Real>(zero)) << down;
    }
    // Zero stays zero, whatever its exponent.
    EXPECT_EQ(parse_number(std::string("0e") + exponent), 0.0f);
    EXPECT_EQ(parse_number(std::string("0.0e-") + exponent), 0.0f);
  }
}

TEST(ParseNumber, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(*parse_number("-0")));
  EXPECT_TRUE(std::signbit(*parse_number("-1e-60")));
  EXPECT_FALSE(std::signbit(*parse_number("1e-60")));
}

TEST(ParseNumber, RefusesWhatIsNotOneNumber) {
  const char* const cases[] = {
      "1,000",
      "$25",
      "12abc",
      "4 00",
      "0x10",
      "nan",
      "NaN",
      "inf",
      "-inf",
      "infinity",
      "e5",
      ".",
      "-",
      "+",
      "+-1",
      "--1",
      "1e",
      "1e+",
      "1e5.5",
      "1.2.3",
      "1..2",
      " 400",
      "400 ",
      "\t400",
      "25%",
      "1/2",
      "１２",
      "3.4028236e38",
      "1e39",
      "-1e39",
      "1e99999999999",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(parse_number(text).has_value()) << '"' << text << '"';
  }
  // A NUL inside the line, which a C string would hide.
  EXPECT_FALSE(parse_number(std::string("4\0"
                                        "00",
                                        4))
                   .has_value());
  EXPECT_FALSE(parse_number(std::string(1, '\0')).has_value());
}

TEST(ParseNumber, ExponentIsNeverCutShortByTheLengthOfTheDigits) {
  // Digits far past any line length, against an exponent that brings the
  // value back near 1 only if it were read in full or not at all.
  const std::string zeros(100'005, '0');
  const struct {
    std::string text;
    std::optional<Real> value;
  } cases[] = {
      // 10^-100006 x 10^100000 = 1e-6: near the exponent's own bound.
      {"0." + zeros + "1e100000", 1e-6f},
      // 10^-100006 x 10^1000000 = 1e899994: beyond every Real.
      {"0." + zeros + "1e1000000", std::nullopt},
      {"0." + zeros + "1e99999999999999999999999", std::nullopt},
      // 10^100005 x 10^-100005 = 1.
      {"1" + zeros + "e-100005", 1.0f},
      {"1" + zeros + "e-100000", 1e5f},
      {"1" + zeros + "e-1000000", 0.0f},
      {"1" + zeros + "e-99999999999999999999999", 0.0f},
      // 10^-10006 x 10^100000 = 1e89994, whatever bound the exponent has.
      {"0." + std::string(10'005, '0') + "1e100000", std::nullopt},
      {"0." + std::string(10'005, '0') + "1e10006", 1.0f},
  };
  for (const auto& c : cases) {
    const std::string shown =
        c.text.substr(0, 20) + "..." + c.text.substr(c.text.size() - 30);
    EXPECT_EQ(parse_number(c.text), c.value) << shown;
    EXPECT_EQ(nearest_real(c.text), c.value) << shown;
  }
}

struct Rounded {
  Real value;
  Real whole;
};

TEST(WholeNumber, RoundsHalvesAwayFromZero) {
  const Rounded cases[] = {
      {0, 0},
      {2.236f, 2},
      {22.36f, 22},
      {11.18f, 11},
      {0.5f, 1},
      {1.5f, 2},
      {2.5f, 3},
      {-0.5f, -1},
      {-2.5f, -3},
      {0.49999997f, 0},
      {333.33f, 333},
      {-199.6f, -200},
      {8388607.5f, 8388608},
      {1e30f, 1e30f},
      {kMax, kMax},
      {-kMax, -kMax},
      {kInf, kInf},
      {-kInf, -kInf},
  };
  for (const Rounded& c : cases) {
    EXPECT_EQ(whole_number(c.value), c.whole) << c.value;
  }
  EXPECT_TRUE(std::isnan(whole_number(kNaN)));
}

struct Form {
  Real value;
  const char* text;
};

TEST(NumberForm, WritesSignPositionDigitsAndOneBlank) {
  const Form cases[] = {
      {0, " 0 "},
      {-0.0f, " 0 "},
      {-0.3f, " 0 "},
      {100, " 100 "},
      {4, " 4 "},
      {-200, "-200 "},
      {2.236f, " 2 "},
      {1e10f, " 10000000000 "},
      {16777216, " 16777216 "},
      // From 2^64 on, past any integer type: digits exact, inner zeros kept.
      {0x1p64f, " 18446744073709551616 "},
      {0x1.000002p64f, " 18446746272732807168 "},
      {1e20f, " 100000002004087734272 "},
      {0x1p127f, " 170141183460469231731687303715884105728 "},
      {kMax, " 340282346638528859811704183484516925440 "},
      {-kMax, "-340282346638528859811704183484516925440 "},
      {kInf, " infinite "},
      {-kInf, "-infinite "},
      {kNaN, " undefined "},
      {-kNaN, " undefined "},
  };
  for (const Form& c : cases) {
    EXPECT_EQ(number_form(c.value), c.text) << c.value;
  }
}

struct Stored {
  double value;
  Real real;
};

TEST(ToReal, RoundsOnceAndOverflowsToInfinity) {
  const Stored cases[] = {
      {0.0, 0},
      {37.9999995231628, 38},
      {1.0 / 3.0, 1.0f / 3.0f},
      {3.4028234663852886e38, kMax},
      {0x1.fffffefffffffp127, kMax},  // just below the midpoint
      {0x1.ffffffp127, kInf},         // the midpoint rounds to even: up
      {1e300, kInf},
      {-1e300, -kInf},
      {HUGE_VAL, kInf},
      {1e-300, 0},
  };
  for (const Stored& c : cases) {
    EXPECT_EQ(to_real(c.value), c.real) << c.value;
  }
  EXPECT_TRUE(std::isnan(to_real(std::nan(""))));
}

}  // namespace
}  // namespace numbers
