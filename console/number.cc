#include "console/number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <version>

namespace console {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits starting at `i`; returns how many there were.
size_t skip_digits(std::string_view text, size_t& i) {
  const size_t start = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  return i - start;
}

// The nearest Real to `text`, which follows the grammar.
std::optional<Real> convert(std::string_view text) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // from_chars rounds correctly and ignores the locale; it takes no "+".
  const size_t start = text[0] == '+' ? 1 : 0;
  Real value = 0;
  const auto [end, error] =
      std::from_chars(text.data() + start, text.data() + text.size(), value,
                      std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Too large, or too small for a Real: which, and the value of a small
    // one, are the library's own conversion's to tell.
    return nearest_real(text);
  }
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
#else
  // A C++ library without from_chars for float (libc++ before 20).
  return nearest_real(text);
#endif
}

}  // namespace

std::optional<Real> parse_number(std::string_view text) {
  if (text.empty()) return Real{0};

  // The grammar is checked here rather than left to from_chars, which would
  // also take "inf", "nan" and a number followed by anything at all.
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  const size_t int_count = skip_digits(text, i);
  size_t frac_count = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    frac_count = skip_digits(text, i);
  }
  if (int_count + frac_count == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (skip_digits(text, i) == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  return convert(text);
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
