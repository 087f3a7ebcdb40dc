// HMAC-SHA-256: a hash keyed by a secret, from which nobody without the
// secret can work out the hash of another text, nor the secret from any
// number of hashes.
#ifndef ASSIGN_HMAC_H_
#define ASSIGN_HMAC_H_

#include <string_view>

#include "assign/sha256.h"

namespace assign {

// The HMAC-SHA-256 of `message` under `key`; a key of any length, the
// empty one included (longer than a block, it is hashed first).
Sha256Digest hmac_sha256(std::string_view key, std::string_view message);

}  // namespace assign

#endif  // ASSIGN_HMAC_H_
