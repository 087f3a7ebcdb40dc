// Decimal text to the nearest Real without the C++ library's from_chars,
// which some libraries (libc++ before version 20) lack for float, and which
// a static build pays for at every start. The result is exact: the decimal
// value is compared with the Reals around it in integer arithmetic, so
// every halfway case rounds to even as from_chars rounds it, and no locale
// is consulted.

#include "numbers/nearest_real.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numbers/decimal.h"
#include "numbers/number.h"

namespace numbers {
namespace {

// The significant digits kept. Every value halfway between two Reals has at
// most 113 of them (an odd multiple of 2^-150 at the most), so digits past
// 120 can only say "a little more", which one more digit 1 says as well.
constexpr int kKeptDigits = 120;

// A non-negative integer of up to kWords * 32 bits: enough for 10^168 (the
// kept digits over the smallest scale) shifted left by 30 bits.
class Big {
 public:
  static constexpr int kWords = 24;

  explicit Big(uint32_t value = 0) : size_(value != 0 ? 1 : 0) {
    words_[0] = value;
  }

  void multiply_add(uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (int i = 0; i < size_; ++i) {
      const uint64_t product = uint64_t{words_[i]} * factor + carry;
      words_[i] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words_[size_++] = static_cast<uint32_t>(carry);
  }

  void multiply_by_power_of_ten(int power) {
    for (; power >= 9; power -= 9) multiply_add(1'000'000'000, 0);
    static constexpr uint32_t kPowers[] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (power > 0) multiply_add(kPowers[power], 0);
  }

  void shift_left(int bits) {
    const int whole = bits / 32;
    const int part = bits % 32;
    uint32_t shifted[kWords + 1] = {};
    for (int i = 0; i < size_; ++i) {
      const uint64_t wide = uint64_t{words_[i]} << part;
      shifted[i + whole] |= static_cast<uint32_t>(wide);
      shifted[i + whole + 1] |= static_cast<uint32_t>(wide >> 32);
    }
    size_ = size_ + whole + 1;
    for (int i = 0; i < size_; ++i) words_[i] = shifted[i];
    trim();
  }

  int bit_length() const {
    if (size_ == 0) return 0;
    int bits = 32 * (size_ - 1);
    for (uint32_t top = words_[size_ - 1]; top != 0; top >>= 1) ++bits;
    return bits;
  }

  bool is_zero() const { return size_ == 0; }

  friend int compare(const Big& a, const Big& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }

  // *this -= other, where other <= *this.
  void subtract(const Big& other) {
    int64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      int64_t difference = int64_t{words_[i]} - borrow;
      if (i < other.size_) difference -= other.words_[i];
      borrow = difference < 0 ? 1 : 0;
      words_[i] = static_cast<uint32_t>(difference + (borrow << 32));
    }
    trim();
  }

 private:
  void trim() {
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

  int size_;
  uint32_t words_[kWords + 1] = {};
};

// The Real nearest to digits x 10^power, the digits an integer of up to
// kKeptDigits + 1 decimal digits. Returns an infinity where it rounds
// beyond the largest Real.
Real nearest(const Big& digits, int power) {
  // numerator / denominator is the value, both integers.
  Big numerator = digits;
  Big denominator(1);
  if (power >= 0) {
    numerator.multiply_by_power_of_ten(power);
  } else {
    denominator.multiply_by_power_of_ten(-power);
  }
  // Scale so that the quotient has 26 or 27 bits: two more than a Real's
  // 24, for the rounding bit and room.
  int scale = 26 - (numerator.bit_length() - denominator.bit_length());
  if (scale > 0) {
    numerator.shift_left(scale);
  } else {
    denominator.shift_left(-scale);
  }
  // Long division, one bit at a time: the quotient is small.
  uint64_t quotient = 0;
  for (int bit = 27; bit >= 0; --bit) {
    Big shifted = denominator;
    shifted.shift_left(bit);
    if (compare(numerator, shifted) >= 0) {
      numerator.subtract(shifted);
      quotient |= uint64_t{1} << bit;
    }
  }
  const bool inexact = !numerator.is_zero();

  // The value is (quotient + a fraction) x 2^-scale. Keep 24 bits, or fewer
  // where the value is subnormal, whose unit is 2^-149.
  int quotient_bits = 0;
  for (uint64_t q = quotient; q != 0; q >>= 1) ++quotient_bits;
  const int top_power = quotient_bits - 1 - scale;  // of the leading bit
  const int unit_power = std::max(top_power - 23, -149);
  const int dropped = unit_power + scale;  // at least 2, as quotient >= 2^25
  if (dropped > 40) return Real{0};        // below a quarter of the least Real
  const uint64_t kept = quotient >> dropped;
  const uint64_t rest = quotient & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  const bool up = rest > half || (rest == half && (inexact || (kept & 1) != 0));
  // At most 2^24 and exact as a Real; ldexp gives an infinity past the top.
  return std::ldexp(static_cast<Real>(kept + (up ? 1 : 0)), unit_power);
}

}  // namespace

std::optional<Real> nearest_real(std::string_view text) {
  const std::optional<Decimal> decimal = scan_decimal(text);
  assert(decimal.has_value());  // REQUIRES: the text follows the grammar
  if (decimal->beyond_every_real()) return std::nullopt;
  if (decimal->below_every_real())
    return decimal->negative ? -Real{0} : Real{0};

  // The significant digits as one integer, and the power of ten of its last
  // digit.
  Big digits;
  int kept = 0;
  bool more = false;  // a nonzero digit past the kept ones
  for (const char c : decimal->significand) {
    if (c == '.') continue;
    if (kept < kKeptDigits) {
      digits.multiply_add(10, static_cast<uint32_t>(c - '0'));
      ++kept;
    } else {
      more = more || c != '0';
    }
  }
  int64_t power = decimal->leading_power() - (kept - 1);
  if (more) {
    digits.multiply_add(10, 1);
    --power;
  }
  const Real value = nearest(digits, static_cast<int>(power));
  if (std::isinf(value)) return std::nullopt;
  return decimal->negative ? -value : value;
}

}  // namespace numbers
