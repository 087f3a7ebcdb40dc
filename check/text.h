// Text as the checker handles it: trimmed for matching, and made safe and
// measured for a terminal's report.
#ifndef CHECK_TEXT_H_
#define CHECK_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace check {

// `text` without the blanks (spaces and tabs) at its ends, or at its end;
// empty where it is all blanks.
inline std::string_view trim_end(std::string_view text) {
  const size_t end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view{}
                                       : text.substr(0, end + 1);
}
inline std::string_view trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view{}
                                         : trim_end(text.substr(start));
}

// What a UTF-8 lead byte (0x80 and up) starts: the character's length in
// bytes, the bits of its code point it holds, and the range its second byte
// must be in, so that only well-formed UTF-8 is taken (no overlong form, no
// surrogate, nothing past U+10FFFF). A length of 0 for a byte that leads no
// character.
struct Utf8Lead {
  size_t size = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xbf;
};
Utf8Lead utf8_lead(unsigned char first);

// `text` as it is safe to show on a terminal, as cat -v shows it: each
// control character in caret form ("^[" for ESC, "^?" for DEL), a C1
// control's bytes and any byte of no well-formed UTF-8 as "M-" and the
// caret form of its low seven bits; other UTF-8 as it is.
std::string caret_form(std::string_view text);

// The columns `text` takes on a terminal: two for each East Asian wide or
// fullwidth character, none for a combining mark, one for any other
// character and for each byte of no well-formed UTF-8.
size_t columns(std::string_view text);

// `text` cut to `width` columns (at least 3), "..." marking where; from the
// left, its end is kept (as for a path). `text` is in caret form: each
// character is well-formed. Text that fits is returned whole.
std::string cut(std::string_view text, size_t width, bool from_left = false);

}  // namespace check

#endif  // CHECK_TEXT_H_
