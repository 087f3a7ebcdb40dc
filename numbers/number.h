// The numbers the programs read, compute and show, and the pure rules that
// turn text into a number and a number into text.
#ifndef NUMBERS_NUMBER_H_
#define NUMBERS_NUMBER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace numbers {

// Every quantity entered, every constant and every stored result.
using Real = float;

// Reads `text` as one decimal number: an optional sign, digits with an
// optional point (".5", "5.", "1.4"), an optional exponent ("4e2", "4E+2").
// The text is the whole number; no blanks, separators or other characters
// are taken. The empty text is 0. The value is rounded once, to the nearest
// `Real`, the same in every locale; a value too small for a `Real` becomes
// zero of its sign. Returns nothing for any other text, and for a value
// beyond the range of a `Real` ("1e39").
std::optional<Real> parse_number(std::string_view text);

// Rounds to the nearest whole value, halves away from zero, without passing
// through an integer type, so every `Real` keeps its magnitude. Infinities
// and NaN come back unchanged.
Real whole_number(Real value);

// The number form: "-" for a value below zero and a blank otherwise
// (negative zero is zero), every digit of `whole_number(value)` in plain
// decimal with no exponent, then one blank. A NaN is written as the word
// "undefined" and an infinity as "infinite" in place of the digits.
std::string number_form(Real value);

// The longest number form: the sign position, 39 digits, the blank.
inline constexpr size_t kMaxNumberForm = 41;

// Writes number_form(value) into `out`, which has room for kMaxNumberForm
// bytes, and returns its length: the same text without a string.
size_t format_number(Real value, char* out);

// Stores a result worked out in double as a `Real`: rounded once to the
// nearest `Real`, or to an infinity of its sign where it lies beyond the
// range. NaN stays NaN.
Real to_real(double value);

}  // namespace numbers

#endif  // NUMBERS_NUMBER_H_
