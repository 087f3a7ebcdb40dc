/*
 * Copies text byte by byte between double quotes, with '?' in place of control characters.
 */
#include "assign/in_quotes.h"

namespace assign {

std::string in_quotes(std::string_view text) {
  std::string shown = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) {
      shown += '?';
    } else if (byte == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      shown += '?';
      // The second byte is skipped, so C2 9B gives one '?', not two characters.
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown + '"';
}

}  // namespace assign
