/*
 * Builds one table of programs from the tutors' script functions and hands out pointers into it.
 * The two pointer lists and the lookup by name all draw on that table, so the first call to any of
 * them builds it. It never changes afterwards, which keeps those pointers good.
 */
#include "testing/registry.h"

#include <cstdio>
#include <cstdlib>

#include "testing/tutor_scripts.h"
#include "tutors/tutors_sessions.h"

namespace testing_support {

const SessionScript& Program::session(std::string_view session_name) const {
  for (const SessionScript& script : scripts.sessions) {
    if (script.name == session_name) return script;
  }
  // The name need not end in a null, so the precision bounds what is printed.
  std::fprintf(stderr, "%s has no session %.*s\n", name.c_str(),
               static_cast<int>(session_name.size()), session_name.data());
  std::abort();
}

namespace {

// Built once, on first use: the tutors' scripts, then the menu's, whose
// loop runs one problem of each tutor.
const std::vector<Program>& registry() {
  static const std::vector<Program> all = [] {
    std::vector<Program> found;
    std::vector<SessionScript> problems;
    for (const TutorScripts& tutor : kTutorScripts) {
      found.push_back({tutor.name, true,
                       std::string(TUTORS_SOURCE_DIR) + "/" + tutor.name,
                       tutor.scripts()});
      // Aborts if a tutor lacks this session. The script is copied, since the next push_back may
      // move the programs.
      problems.push_back(found.back().session("one_problem"));
    }
    found.push_back({"tutors", false,
                     std::string(TUTORS_SOURCE_DIR) + "/tutors",
                     tutors_screens::scripts(problems)});
    return found;
  }();
  return all;
}

std::vector<const Program*> those(bool only_tutors) {
  std::vector<const Program*> found;
  for (const Program& program : registry()) {
    // Drops just the menu, the one entry whose flag is false.
    if (program.tutor || !only_tutors) found.push_back(&program);
  }
  return found;
}

}  // namespace

const std::vector<const Program*>& programs() {
  static const std::vector<const Program*> all = those(false);
  return all;
}

const std::vector<const Program*>& tutors() {
  static const std::vector<const Program*> all = those(true);
  return all;
}

// The match is exact, and "tutors" finds the menu.
const Program* find_program(std::string_view name) {
  for (const Program* program : programs()) {
    if (program->name == name) return program;
  }
  return nullptr;
}

void PrintTo(const Program* program, std::ostream* out) {
  *out << program->name;
}

}  // namespace testing_support
