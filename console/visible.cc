#include "console/visible.h"

#include <cassert>
#include <cstddef>

namespace console {

size_t visible_form(std::string_view text, char* const out) {
  constexpr char kDigits[] = "0123456789abcdef";
  char* at = out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      *at++ = c;
    } else if (byte < 0x80) {
      *at++ = '^';
      *at++ = static_cast<char>(byte ^ 0x40);
    } else {
      // A byte of UTF-8 is shown as one too: a terminal that decodes UTF-8
      // can still be told to act by a C1 control hidden in a well-formed
      // sequence, and one that does not decodes each byte alone.
      *at++ = '\\';
      *at++ = 'x';
      *at++ = kDigits[byte >> 4];
      *at++ = kDigits[byte & 0xf];
    }
  }
  const auto written = static_cast<size_t>(at - out);
  assert(written <= kMaxVisibleBytes * text.size());
  return written;
}

}  // namespace console
