/*
 * Computes HMAC-SHA-256 in two passes: the hash of the padded key and the message is hashed again
 * behind the same key padded differently.
 */
#include "assign/hmac.h"

#include <string>

namespace assign {

Sha256Digest hmac_sha256(std::string_view key, std::string_view message) {
  std::string block(key);
  if (block.size() > Sha256::kBlockSize) {
    const Sha256Digest hashed = sha256(key);
    block.assign(hashed.begin(), hashed.end());
  }
  // Zero bytes fill up a short key or a long key's hash; a key of exactly one block stays as it
  // is.
  block.resize(Sha256::kBlockSize, '\0');
  std::string inner_pad = block;
  std::string outer_pad = block;
  for (size_t i = 0; i < Sha256::kBlockSize; ++i) {
    inner_pad[i] = static_cast<char>(block[i] ^ 0x36);
    outer_pad[i] = static_cast<char>(block[i] ^ 0x5c);
  }
  Sha256 inner;
  inner.update(inner_pad);
  inner.update(message);
  const Sha256Digest inner_hash = inner.digest();
  Sha256 outer;
  outer.update(outer_pad);
  outer.update(std::string_view(
      reinterpret_cast<const char*>(inner_hash.data()), inner_hash.size()));
  return outer.digest();
}

}  // namespace assign
