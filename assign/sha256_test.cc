/*
 * Checks the hash against known digests, in one call through sha256() and in two pieces through
 * Sha256, with hex() giving the text compared. The lengths are chosen for the padding and for
 * texts of many blocks.
 */
#include "assign/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace assign {
namespace {

TEST(Sha256, PublishedExamples) {
  const struct {
    std::string text;
    const char* hash;
  } cases[] = {
      {"abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklm"
       "nopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // Cut to 20 characters, so that a failure on the million-letter text does not print it whole.
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_EQ(hex(sha256(c.text)), c.hash);
  }
}

// The padding takes one block or two by where the text ends in its last
// block: on each side of 56 bytes, and at a whole block.
TEST(Sha256, TextsEndingAroundTheLengthField) {
  // The padding adds at least one byte and an 8-byte length: 55 + 9 = 64 just fills a block, while
  // 56 spills into a second. 119 and 120 are the same two cases one block later.
  const struct {
    size_t length;
    const char* hash;
  } cases[] = {
      {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'a');
    EXPECT_EQ(hex(sha256(text)), c.hash);
    // The same in pieces that split blocks anywhere.
    for (size_t cut = 0; cut <= c.length; cut += 7) {
      // A new object for each cut, since digest() spends it. The first cut, at 0, also adds an
      // empty piece.
      Sha256 hash;
      hash.update(std::string_view(text).substr(0, cut));
      hash.update(std::string_view(text).substr(cut));
      EXPECT_EQ(hex(hash.digest()), c.hash) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace assign
