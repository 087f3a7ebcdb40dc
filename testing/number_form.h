// The one oracle, for every test and fuzzer, of the two number forms: a
// number as the programs show it, and a line as the reading rules take it
// for a number. Both are plain scans, with no backtracking, so any length
// of text is checked in one pass.
#ifndef TESTING_NUMBER_FORM_H_
#define TESTING_NUMBER_FORM_H_

#include <cstddef>
#include <string_view>

namespace testing_support {

// Whether `text` is exactly one number form: "-" or a blank, then "0", digits
// with no leading zero, "undefined" (blank only) or "infinite", then one
// blank. "-0 " is not one: zero has no sign.
inline bool is_number_form(std::string_view text) {
  if (text.size() < 3 || text.back() != ' ') return false;
  const char sign = text.front();
  if (sign != ' ' && sign != '-') return false;
  const std::string_view body = text.substr(1, text.size() - 2);
  if (body == "undefined") return sign == ' ';
  if (body == "infinite") return true;
  if (body == "0") return sign == ' ';
  if (body.front() < '1' || body.front() > '9') return false;
  for (const char c : body) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether `line` is a number by the reading rules: empty (Enter alone), or
// an optional sign, digits with an optional point (digits on at least one
// side of it), and an optional exponent: "e" or "E", an optional sign and
// digits. Nothing else, not even a blank: blanks are trimmed before.
inline bool follows_number_grammar(std::string_view line) {
  size_t at = 0;
  const auto digits = [&] {
    const size_t start = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    return at - start;
  };
  const auto sign = [&] {
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) ++at;
  };
  if (line.empty()) return true;
  sign();
  size_t mantissa = digits();
  if (at < line.size() && line[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < line.size() && (line[at] == 'e' || line[at] == 'E')) {
    ++at;
    sign();
    if (digits() == 0) return false;
  }
  return at == line.size();
}

}  // namespace testing_support

#endif  // TESTING_NUMBER_FORM_H_
