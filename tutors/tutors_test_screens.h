// The menu's screens as a pipe carries them: a clear is a form feed, and
// every answer stands after its question, ended by a line end. The list,
// the refusal's range and the first choice past the end come from the
// suite's tutors (tutors.list), as the build gives them to the menu.
#ifndef TUTORS_TUTORS_TEST_SCREENS_H_
#define TUTORS_TUTORS_TEST_SCREENS_H_

#include <iterator>
#include <string>
#include <vector>

#include "testing/console_screens.h"
#include "tutors/menu_text.h"
#include "tutors/tutor_list.h"

namespace tutors_screens {

using testing_support::kClear;

inline constexpr size_t kTutorCount = std::size(tutors::kTutors);

inline const std::string kQuestion =
    "Please enter the number of a tutor, or Q to quit: ";

// The refusal, naming the range of the list.
inline const std::string kRefusal = "Please enter a number from 1 to " +
                                    std::to_string(kTutorCount) +
                                    ", or Q to quit.\n";

// The first number that chooses no tutor.
inline const std::string kPastTheEnd = std::to_string(kTutorCount + 1);

// The menu, up to its question: each tutor's line as the menu's text
// (menu_text.h, whose own tests hold its form) gives it.
inline const std::string kMenu = [] {
  std::string menu = kClear +
                     "                              Operations Tutors\n"
                     "\n";
  for (size_t number = 1; number <= kTutorCount; ++number) {
    menu += tutors::menu_line(tutors::kTutors, number) + "\n";
  }
  return menu + "\n" + kQuestion;
}();

// The menu answered `answers`, every one but the last refused.
inline std::string menu(const std::vector<std::string>& answers) {
  std::string text = kMenu;
  for (size_t i = 0; i + 1 < answers.size(); ++i) {
    text += answers[i] + "\n" + kRefusal + kQuestion;
  }
  return text + answers.back() + "\n";
}

}  // namespace tutors_screens

#endif  // TUTORS_TUTORS_TEST_SCREENS_H_
