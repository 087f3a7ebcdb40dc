/*
 * Turns a key number into one student's own, the same on every call. The seed is hashed with
 * HMAC-SHA-256 into a fraction below 1, and that fraction picks a point in the range around the
 * key. The arithmetic runs on the key's digits as a whole number, with the power of ten and the
 * sign held apart, so the result is rounded and checked against the range before any text is made.
 */
#include "assign/variant.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "assign/hmac.h"
#include "numbers/decimal.h"
#include "numbers/number.h"

namespace assign {

namespace {

constexpr int kMaxDigits = 15;  // exact in a double
constexpr int kMaxPlainZeros = 24;

// Writes the length as eight bytes, highest first, ahead of the field, so "HW1" then "2" cannot
// hash like "HW" then "12".
void append_field(std::string& text, std::string_view field) {
  const uint64_t size = field.size();
  for (int i = 7; i >= 0; --i) text += static_cast<char>(size >> (8 * i));
  text.append(field);
}

// The key's significant digits as a whole number, and the power of ten of
// its last digit.
struct Scaled {
  int64_t digits = 0;
  int count = 0;
  int64_t power = 0;
};

// "1200" gives digits 12, count 2, power 2; "3" is padded to digits 30, power -1, so that a
// variation can show as 2.1. A leading zero in the significand would count as a digit.
Scaled significant(const numbers::Decimal& decimal, bool has_point) {
  std::string digits;
  for (const char c : decimal.significand) {
    if (c != '.') digits += c;
  }
  Scaled scaled;
  scaled.power = decimal.power;
  // Zeros that end a whole number only place its point.
  if (!has_point) {
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++scaled.power;
    }
  }
  // Digits past the fifteenth are cut, not rounded, and the power grows to match; this also keeps
  // the sum below within int64_t.
  if (digits.size() > kMaxDigits) {
    scaled.power += static_cast<int64_t>(digits.size()) - kMaxDigits;
    digits.resize(kMaxDigits);
  }
  for (const char c : digits) scaled.digits = scaled.digits * 10 + (c - '0');
  scaled.count = static_cast<int>(digits.size());
  while (scaled.count < 2) {
    scaled.digits *= 10;
    ++scaled.count;
    --scaled.power;
  }
  return scaled;
}

std::string plain_text(bool negative, int64_t digits, int64_t power) {
  std::string text = std::to_string(digits);
  if (power > kMaxPlainZeros || power < -kMaxPlainZeros) {
    text += "e" + std::to_string(power);
  } else if (power >= 0) {
    text.append(static_cast<size_t>(power), '0');
  } else {
    const size_t after = static_cast<size_t>(-power);
    // Digits 65 at power -3 become "0065" here, then "0.065" once the point goes in.
    if (text.size() <= after) text.insert(0, after - text.size() + 1, '0');
    text.insert(text.size() - after, ".");
  }
  return negative ? "-" + text : text;
}

}  // namespace

double variant_unit(const VariantSeed& seed) {
  std::string text;
  // The label and the order of the fields shape the hash, so changing either changes the students'
  // numbers.
  append_field(text, "tutors-assign variant 1");
  append_field(text, seed.title);
  append_field(text, seed.student);
  append_field(text, std::to_string(seed.problem));
  append_field(text, std::to_string(seed.datum));
  append_field(text, std::to_string(seed.draw));
  const Sha256Digest mac = hmac_sha256(seed.secret, text);
  uint64_t bits = 0;
  for (size_t i = 0; i < 8; ++i) bits = bits << 8 | mac[i];
  // 53 bits: every value exact in a double, below 1.
  return static_cast<double>(bits >> 11) * 0x1p-53;
}

std::optional<std::string> varied_number(std::string_view key, double percent,
                                         double unit) {
  assert(percent >= 0 && percent < 100);
  assert(unit >= 0 && unit < 1);
  const std::optional<numbers::Decimal> decimal = numbers::scan_decimal(key);
  if (!decimal || !numbers::parse_number(key)) return std::nullopt;
  // Zero must leave here: the scaling loop below multiplies until it reaches `least`, which zero
  // never does.
  if (decimal->digits == 0) return std::string(key);
  const std::string_view mantissa = key.substr(0, key.find_first_of("eE"));
  const Scaled scaled =
      significant(*decimal, mantissa.find('.') != std::string_view::npos);
  const double fraction = percent / 100;
  const double base = static_cast<double>(scaled.digits);
  const double low = base * (1 - fraction);
  const double high = base * (1 + fraction);
  const double varied = base * (1 + fraction * (2 * unit - 1));
  // Rounded at the place that leaves it `count` digits.
  const double least = std::pow(10.0, scaled.count - 1);
  const double most = std::pow(10.0, scaled.count);
  int64_t shift = 0;
  double at_place = varied;
  while (at_place >= most) {
    at_place /= 10;
    ++shift;
  }
  while (at_place < least) {
    at_place *= 10;
    --shift;
  }
  // A relative slack for the rounding of a power of ten below one.
  const double place = std::pow(10.0, static_cast<double>(shift));
  const double slack = 1e-12 * base;
  double rounded = std::round(at_place);
  if (rounded * place > high + slack) {
    rounded = std::floor(at_place);
  } else if (rounded * place < low - slack) {
    rounded = std::ceil(at_place);
  }
  // A carry can add a digit: 99.7 at two digits rounds to 100, kept as 10 one place up.
  if (rounded >= most) {
    rounded /= 10;
    ++shift;
  }
  return plain_text(decimal->negative, static_cast<int64_t>(rounded),
                    scaled.power + shift);
}

std::optional<std::string> vary(std::string_view key, double percent,
                                const VariantSeed& seed) {
  return varied_number(key, percent, variant_unit(seed));
}

}  // namespace assign
