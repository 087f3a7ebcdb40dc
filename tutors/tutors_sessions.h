// The menu's sessions for the shared checks (testing/session_script.h),
// from the suite's list: its walk through every kind of answer, the loop
// through one problem of every tutor, the refusals the web page's tests
// type, and the README's picture.
#ifndef TUTORS_TUTORS_SESSIONS_H_
#define TUTORS_TUTORS_SESSIONS_H_

#include <string>
#include <vector>

#include "testing/session_script.h"
#include "tutors/tutors_test_screens.h"

namespace tutors_screens {

// The menu answered `choices` in turn, all but the last refused.
inline testing_support::SessionScript choices(
    const std::string& name, const std::vector<std::string>& answers) {
  testing_support::SessionScript script{name, {}, &menu};
  for (const std::string& answer : answers) {
    script.steps.push_back(testing_support::reply(answer));
  }
  return script;
}

// `problems`: one problem of each tutor, in the list's order, each ending
// with the tutor's hand-over, which brings the menu back.
inline testing_support::Scripts scripts(
    const std::vector<testing_support::SessionScript>& problems) {
  testing_support::Scripts scripts;
  // Enter alone, a zero, the first number past the list, a fraction, a
  // letter and a word are refused; q quits.
  scripts.sessions.push_back(
      choices("walk", {"", "0", kPastTheEnd, "1.5", "x", "quit", "q"}));

  testing_support::SessionScript loop = choices("loop", {"1"});
  for (size_t number = 1; number <= problems.size(); ++number) {
    if (number > 1) loop = loop + choices("", {std::to_string(number)});
    loop = loop + problems[number - 1];
  }
  scripts.sessions.push_back(loop + choices("", {"Q"}));

  // The web page's editing test types 7 and an Escape, which a terminal
  // echoes in caret form, at the menu of fewer than seven tutors.
  static_assert(kTutorCount < 7, "the web page's tests type 7, refused");
  scripts.sessions.push_back(choices("refusals", {"7", "^[", "x", "Q"}));

  testing_support::SessionScript picture = choices("picture", {"q"});
  picture.picture = 0;
  scripts.sessions.push_back(picture);
  return scripts;
}

}  // namespace tutors_screens

#endif  // TUTORS_TUTORS_SESSIONS_H_
