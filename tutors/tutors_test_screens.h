// The menu's screens as a pipe carries them: a clear is a form feed, and
// every answer stands after its question, ended by a line end.
#ifndef TUTORS_TUTORS_TEST_SCREENS_H_
#define TUTORS_TUTORS_TEST_SCREENS_H_

#include <string>
#include <vector>

#include "testing/console_screens.h"

namespace tutors_screens {

using testing_support::kClear;

inline const std::string kQuestion =
    "Please enter the number of a tutor, or Q to quit: ";

// The refusal for the suite as built: qstar and buildbuy.
inline const std::string kRefusal =
    "Please enter a number from 1 to 2, or Q to quit.\n";

// The menu of the suite as built, up to its question.
inline const std::string kMenu =
    kClear +
    "                              Operations Tutors\n"
    "\n"
    "     1  qstar      Inventory analysis: the economic order quantity\n"
    "     2  buildbuy   Make or buy: the break-even usage\n"
    "\n" +
    kQuestion;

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
