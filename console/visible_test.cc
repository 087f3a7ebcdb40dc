#include "console/visible.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

std::string visible(const std::string& text) {
  std::string out(4 * text.size(), '?');
  return "[" + out.substr(0, visible_form(text, out.data()));
}

TEST(VisibleForm, ShowsWhatCouldControlATerminal) {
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
      // Well-formed UTF-8 whose bytes hold a C1 control's value: U+201B
      // carries 9B (CSI), U+0100 carries 80.
      {"\xe2\x80\x9b"
       "2J",
       "\\xe2\\x80\\x9b2J"},
      {"\xc4\x80", "\\xc4\\x80"},
      // Not UTF-8: stray, overlong, surrogate, too large, cut short.
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xe2\x82"
       "A",
       "\\xe2\\x82A"},
      // Printable UTF-8 too, byte by byte.
      {"\xc3\xa9t\xc3\xa9", "\\xc3\\xa9t\\xc3\\xa9"},
      {"\xf0\x9f\x93\xa6", "\\xf0\\x9f\\x93\\xa6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(visible(c.text), "[" + c.shown) << '"' << c.text << '"';
  }
}

TEST(VisibleForm, EveryByteItWritesIsPrintableAscii) {
  // Every byte alone and every pair: nothing a terminal could act on comes
  // out, and the form stays within the room its callers keep for it.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string text = {static_cast<char>(a), static_cast<char>(b)};
      std::string out(kMaxVisibleBytes * text.size(), '?');
      out.resize(visible_form(text, out.data()));
      for (const char c : out) {
        ASSERT_TRUE(c >= 0x20 && c < 0x7f)
            << std::hex << a << " " << b << " -> " << out;
      }
    }
  }
}

}  // namespace
}  // namespace console
