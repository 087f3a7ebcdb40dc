#include "numbers/decimal.h"

#include <cassert>

namespace numbers {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* skip_digits(const char* at, const char* end) {
  while (at != end && is_digit(*at)) ++at;
  return at;
}

// Reads an exponent ("e" or "E", an optional sign, digits) where one stands
// at `at`, moving `at` past it. Returns its value, held within `bound` + 1
// either way, 0 where no exponent stands, and nothing for an "e" without
// digits.
std::optional<int64_t> scan_exponent(const char*& at, const char* end,
                                     int64_t bound) {
  if (at == end || (*at != 'e' && *at != 'E')) return 0;
  ++at;
  const bool down = at != end && *at == '-';
  if (at != end && (*at == '+' || *at == '-')) ++at;
  const char* const digits = at;
  int64_t exponent = 0;
  for (; at != end && is_digit(*at); ++at) {
    if (exponent <= bound) exponent = exponent * 10 + (*at - '0');
  }
  if (at == digits) return std::nullopt;
  if (exponent > bound) exponent = bound + 1;
  return down ? -exponent : exponent;
}

}  // namespace

std::optional<Decimal> scan_decimal(std::string_view text) {
  Decimal decimal;
  const char* at = text.data();
  const char* const end = at + text.size();
  if (at != end && (*at == '+' || *at == '-')) decimal.negative = *at++ == '-';

  // Digits, then a point and more digits where one stands; a digit at
  // least, on either side of the point.
  const char* const begin = at;
  at = skip_digits(at, end);
  const char* point = nullptr;
  int64_t fraction_digits = 0;
  if (at != end && *at == '.') {
    point = at;
    at = skip_digits(at + 1, end);
    fraction_digits = at - point - 1;
  }
  // Past the last digit: a point that ends the digits is no part of them.
  const char* const last =
      fraction_digits == 0 && point != nullptr ? point : at;
  if (last == begin) return std::nullopt;

  // The first digit of the text lies within text.size() places of the
  // point; past this bound an exponent puts it beyond 10^64 or below
  // 10^-64, beyond every Real or below the least one either way.
  const auto bound = static_cast<int64_t>(text.size()) + 64;
  const std::optional<int64_t> exponent = scan_exponent(at, end, bound);
  if (!exponent || at != end) return std::nullopt;

  // The significand runs from the first nonzero digit to the last digit.
  const char* first = begin;
  while (first != last && (*first == '0' || *first == '.')) ++first;
  if (first != last) {
    const bool point_inside = point != nullptr && point > first && point < last;
    decimal.significand =
        std::string_view(first, static_cast<size_t>(last - first));
    decimal.digits = decimal.significand.size() - (point_inside ? 1 : 0);
  }
  decimal.power = *exponent - fraction_digits;
  assert(decimal.digits <= text.size());
  return decimal;
}

}  // namespace numbers
