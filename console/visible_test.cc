#include "console/visible.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

std::string visible(const std::string& text) {
  std::string out(4 * text.size(), '?');
  return "[" + out.substr(0, visible_form(text, out.data()));
}

TEST(AppendVisible, ShowsWhatCouldControlATerminal) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"400", "400"},
      {"Y", "Y"},
      {" a b ~!\\", " a b ~!\\"},
      // C0 controls and DEL as a terminal's own echo shows them.
      {"\x1b]0;owned\x07", "^[]0;owned^G"},
      {"\x1b[2J\x1b[H", "^[[2J^[[H"},
      {"12\b\b34", "12^H^H34"},
      {"400\rY", "400^MY"},
      {std::string("4\0"
                   "00",
                   4),
       "4^@00"},
      {"a\tb", "a^Ib"},
      {"\x1f\x7f", "^_^?"},
      // C1 controls, encoded or as stray bytes, in hex.
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      {"\x9b"
       "2J",
       "\\x9b2J"},
      // Not UTF-8: stray, overlong, surrogate, too large, cut short.
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xe2\x82", "\\xe2\\x82"},
      {"\xe2\x82"
       "A",
       "\\xe2\\x82A"},
      // Printable UTF-8 as typed, the first code point after C1 included.
      {"\xc2\xa0\xc3\xa9t\xc3\xa9", "\xc2\xa0\xc3\xa9t\xc3\xa9"},
      {"\xe2\x82\xac"
       "25",
       "\xe2\x82\xac"
       "25"},
      {"\xf0\x9f\x93\xa6", "\xf0\x9f\x93\xa6"},
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(visible(c.text), "[" + c.shown) << '"' << c.text << '"';
  }
}

TEST(AppendVisible, NothingItWritesIsAControlOrBrokenUtf8) {
  // Every byte alone and every pair of bytes: the result is printable ASCII
  // plus well-formed UTF-8 of code points above U+009F.
  const auto well_formed_and_printable = [](const std::string& shown) {
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto byte = static_cast<unsigned char>(shown[i]);
      if (byte < 0x20 || byte == 0x7f) return false;
      if (byte == 0xc2 && i + 1 < shown.size() &&
          static_cast<unsigned char>(shown[i + 1]) < 0xa0) {
        return false;
      }
      if (byte >= 0x80 && byte < 0xc2) return false;  // shown only inside
      if (byte >= 0xc2) {
        size_t length = byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
        if (i + length > shown.size()) return false;
        i += length - 1;
      }
    }
    return true;
  };
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string text = {static_cast<char>(a), static_cast<char>(b)};
      const std::string shown = visible(text).substr(1);
      ASSERT_TRUE(well_formed_and_printable(shown))
          << std::hex << a << " " << b << " -> " << shown;
    }
  }
}

}  // namespace
}  // namespace console
