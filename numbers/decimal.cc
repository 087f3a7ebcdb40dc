#include "numbers/decimal.h"

#include <cassert>

namespace numbers {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Decimal> scan_decimal(std::string_view text) {
  Decimal decimal;
  const char* at = text.data();
  const char* const end = at + text.size();
  if (at != end && (*at == '+' || *at == '-')) decimal.negative = *at++ == '-';

  const char* first = nullptr;  // the first nonzero digit
  const char* last = nullptr;   // past the last digit
  bool any = false;
  bool fraction = false;
  int64_t fraction_digits = 0;
  for (; at != end; ++at) {
    if (*at == '.' && !fraction) {
      fraction = true;
      continue;
    }
    if (!is_digit(*at)) break;
    any = true;
    if (fraction) ++fraction_digits;
    if (first == nullptr && *at != '0') first = at;
    if (first != nullptr) {
      ++decimal.digits;
      last = at + 1;
    }
  }
  if (!any) return std::nullopt;

  // The first digit of the text lies within text.size() places of the
  // point; past this bound an exponent puts it beyond 10^64 or below
  // 10^-64, beyond every Real or below the least one either way.
  const auto bound = static_cast<int64_t>(text.size()) + 64;
  int64_t exponent = 0;
  if (at != end && (*at == 'e' || *at == 'E')) {
    ++at;
    const bool down = at != end && *at == '-';
    if (at != end && (*at == '+' || *at == '-')) ++at;
    const char* const digits = at;
    for (; at != end && is_digit(*at); ++at) {
      if (exponent <= bound) exponent = exponent * 10 + (*at - '0');
    }
    if (at == digits) return std::nullopt;
    if (exponent > bound) exponent = bound + 1;
    if (down) exponent = -exponent;
  }
  if (at != end) return std::nullopt;

  if (first != nullptr) {
    decimal.significand =
        std::string_view(first, static_cast<size_t>(last - first));
  }
  decimal.power = exponent - fraction_digits;
  assert(decimal.digits <= text.size());
  return decimal;
}

}  // namespace numbers
