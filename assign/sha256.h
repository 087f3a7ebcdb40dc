// SHA-256, the hash under the keyed hash that derives each student's
// numbers.
#ifndef ASSIGN_SHA256_H_
#define ASSIGN_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace assign {

using Sha256Digest = std::array<uint8_t, 32>;

// A hash taken over bytes given in any number of pieces.
class Sha256 {
 public:
  static constexpr size_t kBlockSize = 64;

  // Adds `bytes` to the hashed text; any length, the empty one included.
  void update(std::string_view bytes);
  // The hash of all the bytes added. The object is spent: REQUIRES no
  // update() or digest() after it.
  Sha256Digest digest();

 private:
  void compress(const uint8_t* block);

  std::array<uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372,
                                 0xa54ff53a, 0x510e527f, 0x9b05688c,
                                 0x1f83d9ab, 0x5be0cd19};
  std::array<uint8_t, kBlockSize> block_{};
  size_t filled_ = 0;    // bytes waiting in block_
  uint64_t length_ = 0;  // bytes added in all
  bool spent_ = false;
};

// The hash of `bytes` in one call.
Sha256Digest sha256(std::string_view bytes);

// Bytes as lower-case hexadecimal, two digits a byte.
std::string hex(const Sha256Digest& digest);

}  // namespace assign

#endif  // ASSIGN_SHA256_H_
