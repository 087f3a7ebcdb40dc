// The one reading of the number grammar, shared by parse_number() and
// nearest_real(): which text is a number, and its digits and scale.
#ifndef NUMBERS_DECIMAL_H_
#define NUMBERS_DECIMAL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace numbers {

// A number as written: (-1)^negative x significand x 10^power.
struct Decimal {
  bool negative = false;
  // From the first nonzero digit to the last digit written, with the point
  // where it falls inside; empty for a zero.
  std::string_view significand;
  // The digits in `significand`, the point not counted.
  size_t digits = 0;
  // The power of ten of the last digit of `significand`, the exponent
  // included.
  int64_t power = 0;

  // At 10^39 and above, beyond every Real.
  bool beyond_every_real() const { return digits > 0 && leading_power() >= 39; }

  // Zero, or below 10^-46, where nothing rounds up to the least Real (about
  // 1.4e-45).
  bool below_every_real() const { return digits == 0 || leading_power() < -46; }

  // The power of ten of the first digit. REQUIRES: digits > 0.
  int64_t leading_power() const {
    return power + static_cast<int64_t>(digits) - 1;
  }
};

// Reads `text` by the grammar of parse_number(): an optional sign, digits
// with an optional point and at least one digit, an optional exponent of
// at least one digit. Returns nothing for any other text, the empty text
// included. An exponent too large for any length of text to bring back
// into range is held at a bound of that size, so what it decides (beyond
// every Real, or below the least one) is never changed by the bound.
std::optional<Decimal> scan_decimal(std::string_view text);

}  // namespace numbers

#endif  // NUMBERS_DECIMAL_H_
