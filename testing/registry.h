// Every program of the suite as the tests know it: the tutors of
// tutors.list in its order, then their menu, each with its source folder
// and what its folder's session script gives (session_script.h). The
// shared checks take the programs from here, and so reach every tutor of
// the list. Free of any test framework.
#ifndef TESTING_REGISTRY_H_
#define TESTING_REGISTRY_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/session_script.h"

namespace testing_support {

struct Program {
  std::string name;
  bool tutor = true;   // false for the menu, tutors
  std::string folder;  // the program's folder in the source tree
  Scripts scripts;

  // The session named `name`; a missing one aborts with its name, as a
  // broken registry leaves nothing to test.
  const SessionScript& session(std::string_view session_name) const;
  // Where the session fuzzer's seeds and the failures it saved are kept.
  std::string seeds_folder() const { return folder + "/fuzz/seeds"; }
  std::string regressions_folder() const {
    return folder + "/fuzz/regressions";
  }
};

// The tutors in the list's order, then the menu.
const std::vector<const Program*>& programs();

// The tutors alone, in the list's order.
const std::vector<const Program*>& tutors();

// The program named `name`, or null.
const Program* find_program(std::string_view name);

// A program as GoogleTest shows a test's parameter: its name.
void PrintTo(const Program* program, std::ostream* out);

}  // namespace testing_support

#endif  // TESTING_REGISTRY_H_
