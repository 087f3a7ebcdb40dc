#include "console/number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace console {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits starting at `i`; returns how many there were.
size_t skip_digits(std::string_view text, size_t& i) {
  const size_t start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  return i - start;
}

// The power of ten of the leading nonzero digit, from the digit runs and the
// exponent. Only its sign matters, to tell a value too large for a `Real`
// from one too small, so the exponent is clamped far outside that range.
long leading_power(std::string_view int_digits, std::string_view frac_digits,
                   std::string_view exp_digits, bool exp_negative) {
  long exponent = 0;
  for (char c : exp_digits) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > 1'000'000) break;
  }
  if (exp_negative) exponent = -exponent;
  const size_t int_lead = int_digits.find_first_not_of('0');
  if (int_lead != std::string_view::npos) {
    return exponent + static_cast<long>(int_digits.size() - int_lead) - 1;
  }
  const size_t frac_lead = frac_digits.find_first_not_of('0');
  if (frac_lead == std::string_view::npos) return 0;  // the value is zero
  return exponent - static_cast<long>(frac_lead) - 1;
}

}  // namespace

std::optional<Real> parse_number(std::string_view text) {
  if (text.empty()) return Real{0};

  // The grammar is checked here rather than left to from_chars, which would
  // also take "inf", "nan" and a number followed by anything at all.
  size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  const size_t int_start = i;
  const size_t int_count = skip_digits(text, i);
  size_t frac_start = i;
  size_t frac_count = 0;
  if (i < text.size() && text[i] == '.') {
    frac_start = ++i;
    frac_count = skip_digits(text, i);
  }
  if (int_count + frac_count == 0) return std::nullopt;
  std::string_view exp_digits;
  bool exp_negative = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i++] == '-';
    }
    const size_t exp_start = i;
    if (skip_digits(text, i) == 0) return std::nullopt;
    exp_digits = text.substr(exp_start, i - exp_start);
  }
  if (i != text.size()) return std::nullopt;

  // from_chars rounds correctly and ignores the locale; it takes no "+".
  const size_t number_start = text[0] == '+' ? 1 : 0;
  Real value = 0;
  const auto [end, error] =
      std::from_chars(text.data() + number_start, text.data() + text.size(),
                      value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    const long power = leading_power(text.substr(int_start, int_count),
                                     text.substr(frac_start, frac_count),
                                     exp_digits, exp_negative);
    if (power >= 0) return std::nullopt;  // too large for a Real
    return negative ? -Real{0} : Real{0};
  }
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

Real whole_number(Real value) { return std::round(value); }

std::string number_form(Real value) {
  const Real whole = whole_number(value);
  std::string form;
  form += whole < 0 ? '-' : ' ';
  if (std::isnan(whole)) {
    form += "undefined";
  } else if (std::isinf(whole)) {
    form += "infinite";
  } else {
    // 39 digits hold the largest Real written out in full.
    char digits[48];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, std::fabs(whole),
                      std::chars_format::fixed, 0);
    form.append(digits, result.ptr);
  }
  form += ' ';
  return form;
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

}  // namespace console
