// libFuzzer target for the number rules: every line that parse_number takes
// must follow the reading rules and round-trip, every line it refuses must
// break them or be beyond range, and every Real must have a well-formed
// number form. Where the C++ library has from_chars for float, the
// project's own conversion (which the reader makes past its quick path)
// must give the same Real for every line. The test suite replays the corpus through this same
// function (FuzzReplay.NumberCorpus).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <version>

#include "numbers/nearest_real.h"
#include "numbers/number.h"
#include "testing/number_form.h"

namespace {

using numbers::number_form;
using numbers::parse_number;
using numbers::Real;
using numbers::whole_number;

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// Whether a text that follows the grammar is too large for a Real: at or
// above the midpoint between the largest Real and 2^128.
bool beyond_range(const std::string& text) {
  const long double value = std::strtold(text.c_str(), nullptr);
  return std::fabs(value) >= 0x1.ffffffp127L;
}

void check_form(Real value) {
  const std::string text = number_form(value);
  if (!testing_support::is_number_form(text)) {
    fail("malformed number form", text);
  }
  const Real whole = whole_number(value);
  if (std::isfinite(value)) {
    if (std::floor(whole) != whole) fail("not whole", text);
    if (std::fabs(double{whole} - double{value}) > 0.5) fail("far", text);
    // The digits are the exact value: read back, they give it again.
    const std::string digits = text.substr(1, text.size() - 2);
    const auto again = parse_number(digits);
    if (!again || std::fabs(*again) != std::fabs(whole)) {
      fail("digits do not read back", text);
    }
    if ((text[0] == '-') != (whole < 0)) fail("wrong sign position", text);
  }
}

// Where the library has from_chars, it is the reference: parse_number
// (`value`) and the project's own conversion, which it makes past its
// quick path, must give the same Real for every line that follows the
// grammar, bit for bit. Elsewhere there is nothing to compare with.
void check_against_from_chars(const std::string& text,
                              const std::optional<Real>& value, bool grammar) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  if (!grammar || text.empty()) return;
  Real reference = 0;
  const size_t start = text[0] == '+' ? 1 : 0;
  const auto result = std::from_chars(text.data() + start,
                                      text.data() + text.size(), reference);
  if (result.ec == std::errc{} && std::isfinite(reference)) {
    for (const auto& [what, got] :
         {std::pair{"parse_number differs from from_chars", value},
          std::pair{"the own conversion differs from from_chars",
                    numbers::nearest_real(text)}}) {
      if (!got || std::memcmp(&*got, &reference, sizeof(Real)) != 0) {
        fail(what, text);
      }
    }
  } else if (result.ec == std::errc::result_out_of_range &&
             beyond_range(text) && numbers::nearest_real(text)) {
    fail("the own conversion took a value beyond range", text);
  }
#else
  (void)text;
  (void)value;
  (void)grammar;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto value = parse_number(text);
  const bool grammar = testing_support::follows_number_grammar(text);
  check_against_from_chars(text, value, grammar);
  if (value) {
    if (!grammar) fail("accepted against the rules", text);
    if (!std::isfinite(*value)) fail("accepted a non-finite value", text);
    // The shortest text of the value reads back to the same Real, sign and
    // all.
    char shortest[64];
    const auto end =
        std::to_chars(shortest, shortest + sizeof shortest, *value);
    const auto again = parse_number(std::string_view(shortest, end.ptr));
    if (!again || std::memcmp(&*again, &*value, sizeof(Real)) != 0) {
      fail("does not round-trip", text);
    }
    check_form(*value);
  } else if (grammar && !beyond_range(text)) {
    fail("refused a number within range", text);
  }
  // Any four bytes are some Real, NaNs and infinities included.
  if (size >= sizeof(Real)) {
    Real bits;
    std::memcpy(&bits, data, sizeof bits);
    check_form(bits);
  }
  return 0;
}
