/*
 * Turns identifiers into file names in two passes. The first keeps an identifier that passes the
 * check or builds a cleaned name with a hash, and counts the names under their lower-case form;
 * the second gives a hash to those that share such a form.
 */
#include "assign/file_name.h"

#include <array>
#include <cassert>
#include <cctype>
#include <map>

#include "assign/sha256.h"

namespace assign {

namespace {

constexpr size_t kMaxName = 64;

// The test against 0x80 keeps a locale's isalnum() from accepting bytes of a UTF-8 letter, and the
// cast is needed because a negative char is undefined there.
bool safe_byte(char c) {
  return (static_cast<unsigned char>(c) < 0x80 &&
          std::isalnum(static_cast<unsigned char>(c)) != 0) ||
         c == '.' || c == '_' || c == '-' || c == '@' || c == '+';
}

std::string lower(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// Windows takes these as devices, whatever follows a point.
bool reserved(std::string_view name) {
  // Without a point, find() gives npos and the stem is the whole name; "nul.txt" gives "nul".
  const std::string stem = lower(name.substr(0, name.find('.')));
  static constexpr std::array<std::string_view, 4> kDevices = {"con", "prn",
                                                               "aux", "nul"};
  for (const std::string_view device : kDevices) {
    if (stem == device) return true;
  }
  return stem.size() == 4 &&
         (stem.starts_with("com") || stem.starts_with("lpt")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

bool safe_as_it_stands(std::string_view id) {
  if (id.empty() || id.size() > kMaxName || id.front() == '.' ||
      id.back() == '.' || id.find("..") != std::string_view::npos ||
      reserved(id)) {
    return false;
  }
  for (const char c : id) {
    if (!safe_byte(c)) return false;
  }
  return true;
}

std::string with_hash(std::string_view id) {
  std::string name;
  for (const char c : id) name += safe_byte(c) ? c : '_';
  if (name.size() > kMaxName) name.resize(kMaxName);
  // Works left to right on the changed name, so "a..b" becomes "a._b" and "..." first becomes
  // "._.". The ends are mended afterwards, and after the cut, which can itself leave a point last.
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] == '.' && name[i - 1] == '.') name[i] = '_';
  }
  if (!name.empty() && name.front() == '.') name.front() = '_';
  if (!name.empty() && name.back() == '.') name.back() = '_';
  // Hashes the identifier as given, not the cleaned name, so "a/b" and "a?b" differ although both
  // clean to "a_b".
  const Sha256Digest digest = sha256(id);
  static constexpr char kHex[] = "0123456789abcdef";
  name += '-';
  for (size_t i = 0; i < 4; ++i) {
    name += kHex[digest[i] >> 4];
    name += kHex[digest[i] & 0xf];
  }
  return name;
}

}  // namespace

std::vector<std::string> file_names(const std::vector<std::string>& ids) {
  std::map<std::string, size_t> by_folded;  // how many names fold to each
  std::vector<std::string> names;
  for (const std::string& id : ids) {
    names.push_back(safe_as_it_stands(id) ? id : with_hash(id));
    ++by_folded[lower(names.back())];
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // The counts stay as the first pass left them, so "Ab1" and "aB1" both see 2 and both change,
    // whatever their order.
    if (by_folded[lower(names[i])] > 1) names[i] = with_hash(ids[i]);
  }
  return names;
}

}  // namespace assign
