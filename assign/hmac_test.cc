/*
 * Runs hmac_sha256() on published keys and messages and compares the result in hex. The keys are
 * shorter and longer than SHA-256's block of 64 bytes, so both ways of preparing a key are
 * covered.
 */
#include "assign/hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace assign {
namespace {

// Consecutive byte values: bytes_from(1, 25) is 0x01 to 0x19, the key of case 4.
std::string bytes_from(int first, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>(first + i);
  return bytes;
}

// RFC 4231's test cases 1 to 7 (the 5th compared on the 128 bits it gives).
TEST(HmacSha256, PublishedTestCases) {
  const struct {
    const char* what;
    std::string key;
    std::string data;
    const char* mac;
  } cases[] = {
      {"1", std::string(20, '\x0b'), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"2: a key shorter than the hash", "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"3", std::string(20, '\xaa'), std::string(50, '\xdd'),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"4", bytes_from(1, 25), std::string(50, '\xcd'),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {"5: truncated", std::string(20, '\x0c'), "Test With Truncation",
       "a3b6167473100ee06e0c796c2955552b"},
      {"6: a key longer than a block", std::string(131, '\xaa'),
       "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"7: key and data longer than a block", std::string(131, '\xaa'),
       "This is a test using a larger than block-size key and a larger than "
       "block-size data. The key needs to be hashed before being used by the "
       "HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mac = hex(hmac_sha256(c.key, c.data));
    // Only as many digits are compared as the table gives: 32 hex digits, or 128 bits, for case 5
    // and all 64 for the others.
    EXPECT_EQ(mac.substr(0, std::string(c.mac).size()), c.mac);
  }
}

}  // namespace
}  // namespace assign
