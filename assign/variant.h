// Each student's own numbers: a key's datum varied by a keyed hash of the
// teacher's secret, the assignment's title, the student and the datum's
// place, so that the same inputs always give the same number, one student's
// numbers never depend on another's, and nothing a student sees lets them
// work out the secret or another student's numbers.
#ifndef ASSIGN_VARIANT_H_
#define ASSIGN_VARIANT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace assign {

// How far a datum is varied by default, in percent either way.
inline constexpr double kDefaultVaryPercent = 30;
// The fewest bytes of a secret worth the name (128 bits).
inline constexpr size_t kMinSecretBytes = 16;

// Where one varied datum stands.
struct VariantSeed {
  std::string_view secret;
  std::string_view title;    // the assignment's title
  std::string_view student;  // the roster's identifier of the student
  int problem = 1;           // the key problem's number, from 1
  int datum = 0;             // the datum's index in its problem, from 0
  int draw = 0;              // 0, then 1, 2, ... to draw the datum again
};

// A fraction in [0, 1), evenly spread, from the HMAC-SHA-256 of every field
// of `seed` under the secret (each field length-prefixed, so that no two
// seeds give the same hashed text). Any secret is taken, the empty one
// included; kMinSecretBytes is for the caller to hold to.
double variant_unit(const VariantSeed& seed);

// `key`, a number as the tutors read it, scaled by 1 + percent/100 x
// (2 unit - 1) and rounded to the key's significant digits, at least two
// (trailing zeros of a number without a point do not count: "1200" has two,
// "12.50" four; past 15 digits the rest is dropped). The result stays
// within the range: where rounding would carry it past an end, it is
// rounded towards the key instead. The text is plain decimal ("0.065",
// "1500", "-28", "3.0"), with an exponent only beyond 24 zeros. A zero key
// comes back as it was written. Returns nothing where `key` is not a
// number the tutors read. REQUIRES: 0 <= percent < 100, 0 <= unit < 1.
std::optional<std::string> varied_number(std::string_view key, double percent,
                                         double unit);

// varied_number(key, percent, variant_unit(seed)).
std::optional<std::string> vary(std::string_view key, double percent,
                                const VariantSeed& seed);

}  // namespace assign

#endif  // ASSIGN_VARIANT_H_
