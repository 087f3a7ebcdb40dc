#include "console/visible.h"

#include <cstddef>
#include <cstring>

namespace console {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// where it is not one (a stray continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF, or a sequence cut short).
size_t sequence_length(std::string_view text) {
  const auto byte = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
  };
  const auto continues = [&](size_t i, unsigned low = 0x80,
                             unsigned high = 0xbf) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return continues(1) ? 2 : 0;
  if (lead >= 0xe0 && lead <= 0xef) {
    const unsigned low = lead == 0xe0 ? 0xa0 : 0x80;
    const unsigned high = lead == 0xed ? 0x9f : 0xbf;
    return continues(1, low, high) && continues(2) ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const unsigned low = lead == 0xf0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xf4 ? 0x8f : 0xbf;
    return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

char* put_hex(char* out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  *out++ = '\\';
  *out++ = 'x';
  *out++ = kDigits[byte >> 4];
  *out++ = kDigits[byte & 0xf];
  return out;
}

}  // namespace

size_t visible_form(std::string_view text, char* const out) {
  char* at = out;
  size_t i = 0;
  while (i < text.size()) {
    // Plain printable ASCII, nearly every answer, as it is.
    while (i < text.size() && text[i] >= 0x20 && text[i] < 0x7f) {
      *at++ = text[i++];
    }
    if (i == text.size()) break;

    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) {
      *at++ = '^';
      *at++ = static_cast<char>(byte ^ 0x40);
      ++i;
      continue;
    }
    const size_t length = sequence_length(text.substr(i));
    const bool c1 = length == 2 && byte == 0xc2 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (length == 0 || c1) {
      const size_t count = c1 ? 2 : 1;
      for (size_t k = 0; k < count; ++k) {
        at = put_hex(at, static_cast<unsigned char>(text[i + k]));
      }
      i += count;
      continue;
    }
    std::memcpy(at, text.data() + i, length);
    at += length;
    i += length;
  }
  return static_cast<size_t>(at - out);
}

}  // namespace console
