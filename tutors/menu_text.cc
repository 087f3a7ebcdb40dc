#include "tutors/menu_text.h"

#include <algorithm>
#include <cassert>

namespace tutors {

std::string menu_line(std::span<const Tutor> all, size_t number) {
  assert(number >= 1 && number <= all.size());
  size_t longest = 0;
  for (const Tutor& tutor : all) longest = std::max(longest, tutor.name.size());
  const std::string digits = std::to_string(number);
  const Tutor& tutor = all[number - 1];
  std::string line(5 + std::to_string(all.size()).size() - digits.size(), ' ');
  line += digits;
  line += "  ";
  line += tutor.name;
  line.append(longest - tutor.name.size() + 3, ' ');
  line += tutor.title;
  return line;
}

size_t chosen_tutor(std::string_view reply, size_t count) {
  // Digits are taken one by one and the value capped, so no line is too
  // long to judge and none wraps round to a number on the list.
  if (reply.empty()) return 0;
  size_t value = 0;
  for (const char c : reply) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<size_t>(c - '0');
    if (value > count) return 0;
  }
  return value;
}

std::string refusal(size_t count) {
  return "Please enter a number from 1 to " + std::to_string(count) +
         ", or Q to quit.";
}

}  // namespace tutors
