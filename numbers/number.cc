#include "numbers/number.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numbers/decimal.h"
#include "numbers/nearest_real.h"

namespace numbers {

std::optional<Real> parse_number(std::string_view text) {
  if (text.empty()) return Real{0};
  // The grammar is checked here: both conversions below take only
  // text that follows it.
  const std::optional<Decimal> decimal = scan_decimal(text);
  if (!decimal) return std::nullopt;

  // Most answers are a few digits with a point: "400", "0.25", "1.4".
  // Seven significant digits or fewer are an exact Real, and so is every
  // power of ten up to 10^10 (5^10 < 2^24), so one multiplication or
  // division of the two rounds correctly, at a fraction of the cost of the
  // general conversion.
  if (decimal->digits <= 7 && decimal->power >= -10 && decimal->power <= 10) {
    static constexpr Real kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    uint32_t digits = 0;
    for (const char c : decimal->significand) {
      if (c != '.') digits = digits * 10 + static_cast<uint32_t>(c - '0');
    }
    const auto whole = static_cast<Real>(digits);
    const auto power = static_cast<int>(decimal->power);
    const Real value =
        power >= 0 ? whole * kPowers[power] : whole / kPowers[-power];
    return decimal->negative ? -value : value;
  }
  // The C++ library's from_chars would give the same Real, but in a static
  // build it brings the library's memory resources and error categories
  // with it, whose set-up and tear-down every run would pay (about 750
  // instructions of a session) for the few answers that come here.
  return nearest_real(text);
}

namespace {

// The digits of a whole `size` from 2^64 up, every one exact (up to 39):
// its 24-bit significand doubled once per power of two, in base 10^9 limbs,
// last limb first. std::to_chars would give the same digits, but its tables
// would weigh more than all the rest of a program built for the web.
char* put_large_whole(Real size, char* at) {
  int exponent = 0;
  const Real fraction = std::frexp(size, &exponent);
  constexpr uint32_t kBase = 1000000000;
  uint32_t limbs[5] = {static_cast<uint32_t>(std::ldexp(fraction, 24)), 0, 0, 0,
                       0};
  int used = 1;
  for (int doubling = 24; doubling < exponent; ++doubling) {
    uint32_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const uint32_t twice = limbs[i] * 2 + carry;
      carry = twice >= kBase ? 1 : 0;
      limbs[i] = twice - carry * kBase;
    }
    if (carry != 0) limbs[used++] = carry;
  }
  // The first limb without leading zeros, each after it in nine digits.
  char digits[9];
  int count = 0;
  for (uint32_t top = limbs[used - 1]; top != 0; top /= 10) {
    digits[count++] = static_cast<char>('0' + top % 10);
  }
  while (count > 0) *at++ = digits[--count];
  for (int i = used - 2; i >= 0; --i) {
    uint32_t limb = limbs[i];
    for (int place = 8; place >= 0; --place, limb /= 10) {
      at[place] = static_cast<char>('0' + limb % 10);
    }
    at += 9;
  }
  return at;
}

}  // namespace

Real whole_number(Real value) { return std::round(value); }

size_t format_number(Real value, char* out) {
  const Real whole = whole_number(value);
  char* at = out;
  *at++ = whole < 0 ? '-' : ' ';
  const auto put = [&at](std::string_view word) {
    for (const char c : word) *at++ = c;
  };
  if (std::isnan(whole)) {
    put("undefined");
  } else if (std::isinf(whole)) {
    put("infinite");
  } else if (const Real size = std::fabs(whole); size < 0x1p64f) {
    // Exact as an integer: its digits, last first.
    auto number = static_cast<uint64_t>(size);
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count > 0) *at++ = digits[--count];
  } else {
    at = put_large_whole(size, at);
  }
  *at++ = ' ';
  return static_cast<size_t>(at - out);
}

std::string number_form(Real value) {
  char form[kMaxNumberForm];
  return std::string(form, format_number(value, form));
}

Real to_real(double value) {
  // A double beyond the range of a float must not be converted directly:
  // the language leaves that undefined. From the midpoint between the
  // largest float and 2^128 upward, round-to-nearest gives an infinity.
  constexpr double kOverflow = 0x1.ffffffp127;
  if (value >= kOverflow) return std::numeric_limits<Real>::infinity();
  if (value <= -kOverflow) return -std::numeric_limits<Real>::infinity();
  return static_cast<Real>(value);
}

}  // namespace numbers
