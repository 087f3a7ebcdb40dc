#include "check/text.h"

#include <utility>
#include <vector>

namespace check {
namespace {

// One character of UTF-8 text at the start of `text`: its length in bytes
// (1 for a byte that starts no well-formed character) and its code point
// (none for such a byte).
struct Character {
  size_t size = 1;
  char32_t code = 0;
  bool valid = false;
};

Character character_at(std::string_view text) {
  const auto byte = [&](size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char first = byte(0);
  if (first < 0x80) return {1, first, true};
  const Utf8Lead lead = utf8_lead(first);
  if (lead.size == 0 || text.size() < lead.size) return {};
  char32_t code = lead.code;
  for (size_t i = 1; i < lead.size; ++i) {
    if (byte(i) < (i == 1 ? lead.low : 0x80) ||
        byte(i) > (i == 1 ? lead.high : 0xbf)) {
      return {};
    }
    code = (code << 6) | (byte(i) & 0x3fu);
  }
  return {lead.size, code, true};
}

// The columns a character takes on a terminal: none for a combining mark
// or a zero-width character, two for an East Asian wide or fullwidth one
// (the blocks of ideographs, kana, hangul, fullwidth forms and emoji),
// one for the rest.
size_t character_columns(char32_t code) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kNone[] = {
      {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x0610, 0x061a},
      {0x064b, 0x065f}, {0x0e31, 0x0e31}, {0x0e34, 0x0e3a}, {0x0e47, 0x0e4e},
      {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff}, {0x200b, 0x200f}, {0x2028, 0x202e},
      {0x2060, 0x2064}, {0x20d0, 0x20ff}, {0x302a, 0x302d}, {0x3099, 0x309a},
      {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f}, {0xfeff, 0xfeff}, {0xe0100, 0xe01ef},
  };
  static constexpr Range kTwo[] = {
      {0x1100, 0x115f},   {0x231a, 0x231b},   {0x2329, 0x232a},
      {0x23e9, 0x23ec},   {0x23f0, 0x23f0},   {0x23f3, 0x23f3},
      {0x25fd, 0x25fe},   {0x2614, 0x2615},   {0x2648, 0x2653},
      {0x267f, 0x267f},   {0x2693, 0x2693},   {0x26a1, 0x26a1},
      {0x26aa, 0x26ab},   {0x26bd, 0x26be},   {0x26c4, 0x26c5},
      {0x26ce, 0x26ce},   {0x26d4, 0x26d4},   {0x26ea, 0x26ea},
      {0x26f2, 0x26f3},   {0x26f5, 0x26f5},   {0x26fa, 0x26fa},
      {0x26fd, 0x26fd},   {0x2705, 0x2705},   {0x270a, 0x270b},
      {0x2728, 0x2728},   {0x274c, 0x274c},   {0x274e, 0x274e},
      {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
      {0x27b0, 0x27b0},   {0x27bf, 0x27bf},   {0x2b1b, 0x2b1c},
      {0x2b50, 0x2b50},   {0x2b55, 0x2b55},   {0x2e80, 0x3029},
      {0x302e, 0x303e},   {0x3041, 0x3098},   {0x309b, 0x33ff},
      {0x3400, 0x4dbf},   {0x4e00, 0x9fff},   {0xa000, 0xa4cf},
      {0xa960, 0xa97f},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
      {0xfe10, 0xfe19},   {0xfe30, 0xfe6f},   {0xff00, 0xff60},
      {0xffe0, 0xffe6},   {0x16fe0, 0x18cff}, {0x1b000, 0x1b2ff},
      {0x1f004, 0x1f004}, {0x1f0cf, 0x1f0cf}, {0x1f18e, 0x1f18e},
      {0x1f191, 0x1f19a}, {0x1f200, 0x1f2ff}, {0x1f300, 0x1f64f},
      {0x1f680, 0x1f6ff}, {0x1f7e0, 0x1f7eb}, {0x1f900, 0x1f9ff},
      {0x1fa70, 0x1faff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
  };
  if (code < 0x300) return 1;  // (Latin, most of any report, at once)
  const auto in = [code](const auto& ranges) {
    for (const Range& range : ranges) {
      if (code >= range.first && code <= range.last) return true;
    }
    return false;
  };
  if (in(kNone)) return 0;
  return in(kTwo) ? 2 : 1;
}

}  // namespace

Utf8Lead utf8_lead(unsigned char first) {
  if (first >= 0xc2 && first <= 0xdf) return {2, first & 0x1fu};
  if (first == 0xe0) return {3, 0, 0xa0};
  if (first == 0xed) return {3, first & 0x0fu, 0x80, 0x9f};
  if (first >= 0xe1 && first <= 0xef) return {3, first & 0x0fu};
  if (first == 0xf0) return {4, 0, 0x90};
  if (first == 0xf4) return {4, first & 0x07u, 0x80, 0x8f};
  if (first >= 0xf1 && first <= 0xf3) return {4, first & 0x07u};
  return {};
}

std::string cut(std::string_view text, size_t width, bool from_left) {
  if (columns(text) <= width) return std::string(text);
  std::vector<std::pair<size_t, size_t>> characters;  // offset, columns
  for (size_t at = 0; at < text.size();) {
    const Character c = character_at(text.substr(at));
    characters.push_back({at, c.valid ? character_columns(c.code) : 1});
    at += c.size;
  }
  size_t room = width - 3;
  if (from_left) {
    size_t first = characters.size();
    while (first > 0 && characters[first - 1].second <= room) {
      room -= characters[--first].second;
    }
    // A mark is kept with the character it marks, or not at all.
    while (first < characters.size() && characters[first].second == 0) ++first;
    return "..." + std::string(text.substr(first < characters.size()
                                               ? characters[first].first
                                               : text.size()));
  }
  size_t end = 0;
  while (end < characters.size() && characters[end].second <= room) {
    room -= characters[end++].second;
  }
  // Marks after the last character kept stay with it.
  while (end < characters.size() && characters[end].second == 0) ++end;
  return std::string(text.substr(0, end < characters.size()
                                        ? characters[end].first
                                        : text.size())) +
         "...";
}

// Words of `parts` joined by ", " into lines of at most kColumns columns,

std::string caret_form(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const Character c = character_at(text.substr(at));
    // C1 controls (U+0080 to U+009F) are controls too, shown byte by byte.
    if (c.valid && c.code >= 0x20 && c.code != 0x7f &&
        (c.code < 0x80 || c.code > 0x9f)) {
      out += text.substr(at, c.size);
      at += c.size;
      continue;
    }
    for (size_t i = 0; i < c.size; ++i) {
      auto byte = static_cast<unsigned char>(text[at + i]);
      if (byte >= 0x80) {
        out += "M-";
        byte &= 0x7f;
      }
      if (byte < 0x20 || byte == 0x7f) {
        out += '^';
        out += static_cast<char>(byte ^ 0x40);
      } else {
        out += static_cast<char>(byte);
      }
    }
    at += c.size;
  }
  return out;
}

size_t columns(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    const Character c = character_at(text.substr(at));
    count += c.valid ? character_columns(c.code) : 1;
    at += c.size;
  }
  return count;
}

}  // namespace check
