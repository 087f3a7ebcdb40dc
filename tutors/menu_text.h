// The menu's lines and how a choice is read, apart from the terminal, so
// that both can be tested directly.
#ifndef TUTORS_MENU_TEXT_H_
#define TUTORS_MENU_TEXT_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "tutors/tutor_list.h"

namespace tutors {

// The tutor's line on the menu: its number from 1, right-aligned to the
// width of the largest number, then its name padded to the longest name in
// `all`, then its title. `number` is from 1 to all.size().
std::string menu_line(std::span<const Tutor> all, size_t number);

// The number of the tutor that `reply` chooses among `count`: decimal
// digits alone, from 1 to `count`. 0 for anything else (empty, "0", a sign,
// a point, a blank inside, a number past the list, a line of any length).
size_t chosen_tutor(std::string_view reply, size_t count);

// What a refused choice is told: "Please enter a number from 1 to N, or Q
// to quit.", N being `count`.
std::string refusal(size_t count);

}  // namespace tutors

#endif  // TUTORS_MENU_TEXT_H_
