// The one check, for every test and fuzzer, that a text is a number as the
// programs show it.
#ifndef TESTING_NUMBER_FORM_H_
#define TESTING_NUMBER_FORM_H_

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

}  // namespace testing_support

#endif  // TESTING_NUMBER_FORM_H_
