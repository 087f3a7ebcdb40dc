#include "assign/in_quotes.h"

#include <gtest/gtest.h>

namespace assign {
namespace {

TEST(InQuotes, NoByteThatControlsATerminalPasses) {
  const struct {
    std::string text;
    const char* shown;
  } cases[] = {
      {"Zoë Ñúñez", "\"Zoë Ñúñez\""},
      {"", "\"\""},
      {"\x1b[2J\x07", "\"?[2J?\""},
      {"a\r\nb\tc\x7f", "\"a??b?c?\""},
      {std::string("nul\0!", 5), "\"nul?!\""},
      // CSI and OSC as C1 controls in UTF-8, and a lone lead byte at the end.
      {"\xC2\x9B"
       "31m\xC2\x9D",
       "\"?31m?\""},
      {"\xC2\xA0x\xC2", "\"\xC2\xA0x\xC2\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(in_quotes(c.text), c.shown);
  }
}

}  // namespace
}  // namespace assign
