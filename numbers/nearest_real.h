// Decimal text to the nearest Real by exact integer arithmetic: the number
// reader's own conversion, with every C++ library, for the numbers past its
// quick path.
#ifndef NUMBERS_NEAREST_REAL_H_
#define NUMBERS_NEAREST_REAL_H_

#include <optional>
#include <string_view>

#include "numbers/number.h"

namespace numbers {

// The conversion parse_number() makes past its quick path, with the result
// of std::from_chars for float: `text` rounded once to the nearest `Real`,
// ties to even, in every locale; zero of its sign for a value too small.
// Returns nothing for a value beyond the range of a `Real`.
// REQUIRES: `text` follows parse_number()'s grammar and is not empty.
std::optional<Real> nearest_real(std::string_view text);

}  // namespace numbers

#endif  // NUMBERS_NEAREST_REAL_H_
