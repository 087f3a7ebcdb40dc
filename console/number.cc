#include "console/number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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

// Most answers are a few digits with a point: "400", "0.25", "1.4". Seven
// significant digits or fewer are an exact Real, and so is every power of
// ten up to 10^10 (5^10 < 2^24), so one multiplication or division of the
// two rounds correctly, at a fraction of the general conversion's cost.
// Returns false for any other text that follows the grammar.
bool convert_quickly(std::string_view text, Real& value) {
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') ++i;
  uint32_t digits = 0;
  int count = 0;
  int power = 0;
  bool fraction = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (!is_digit(c)) break;
    if (fraction) --power;
    if (digits == 0 && c == '0') continue;
    if (++count > 7) return false;
    digits = digits * 10 + static_cast<uint32_t>(c - '0');
  }
  if (i < text.size()) {  // the exponent, of at most two digits
    ++i;
    const bool down = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    if (text.size() - i > 2) return false;
    int exponent = 0;
    for (; i < text.size(); ++i) exponent = exponent * 10 + (text[i] - '0');
    power += down ? -exponent : exponent;
  }
  if (power < -10 || power > 10) return false;
  static constexpr Real kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                     1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const auto whole = static_cast<Real>(digits);
  value = power >= 0 ? whole * kPowers[power] : whole / kPowers[-power];
  if (negative) value = -value;
  return true;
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

  if (Real value; convert_quickly(text, value)) return value;
  return convert(text);
}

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
    // Up to 39 digits, every one exact, which to_chars gives for a double.
    at = std::to_chars(at, out + kMaxNumberForm - 1, double{size},
                       std::chars_format::fixed, 0)
             .ptr;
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

}  // namespace console
