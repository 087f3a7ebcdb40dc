// The oracles that the tests and fuzzers trust: every bad session must be
// flagged and a good one must not, each number form must be told from
// anything else, and the stand-in menu must fit the terminal it is shown on.

#include "testing/session.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buildbuy/buildbuy_test_screens.h"
#include "qstar/qstar_test_screens.h"
#include "testing/number_form.h"
#include "testing/terminal.h"

namespace testing_support {
namespace {

using buildbuy_screens::usage_verdict;
using qstar_screens::reorder;
using qstar_screens::results;

Result good(const std::string& out) {
  Result result;
  result.out = out;
  result.exit_status = 0;
  return result;
}

TEST(SessionFailure, FlagsEveryKindOfBadSession) {
  const std::string shown = results(" 100 ", " 200 ", " 4 ", "Y") +
                            reorder({"52"}, "2", "0", " 200 ") +
                            usage_verdict(" 37 ");
  Result hang = good(shown);
  hang.timed_out = true;
  Result crash = good(shown);
  crash.exit_status = -1;
  crash.signal = 11;
  Result status = good(shown);
  status.exit_status = 1;
  Result message = good(shown);
  message.err = "qstar: cannot write to standard output: Broken pipe\n";
  const std::string quantity = results(" 100 ", " 200 ", " 4 ", "N");
  const struct {
    const char* what;
    Result result;
    std::string failure;
  } cases[] = {
      {"a good session", good(shown), ""},
      {"answers written back are not numbers shown",
       good("Please enter the annual demand for the item:nan\n"), ""},
      {"a hang", hang, "hang"},
      {"a crash", crash, "crash"},
      {"an exit status", status, "exit status 1"},
      {"a message", message, "standard error: " + message.err},
      {"nan", good(results("nan", " 200 ", " 4 ", "N")),
       "number shown as \"nan\""},
      {"inf", good(results(" 100 ", "inf ", " 4 ", "N")),
       "number shown as \"inf \""},
      {"negative zero", good(results(" 100 ", " 200 ", "-0 ", "N")),
       "number shown as \"-0 \""},
      {"no sign position", good(reorder({"52"}, "2", "0", "200 ")),
       "number shown as \"200 \""},
      {"a fraction", good(reorder({"52"}, "2", "0", " 2.5 ")),
       "number shown as \" 2.5 \""},
      {"a leading zero", good(usage_verdict(" 0100 ")),
       "number shown as \" 0100 \""},
      {"an exponent", good(usage_verdict(" 1e+30 ")),
       "number shown as \" 1e+30 \""},
      {"-undefined", good(results(" 100 ", " 200 ", "-undefined ", "N")),
       "number shown as \"-undefined \""},
      {"a number with no end after it",
       good(quantity.substr(0, quantity.find(" 100 ") + 5)),
       "number shown as \" 100 \""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(session_failure(c.result), c.failure) << c.what;
  }
}

// A mark that the programs no longer show would leave its numbers
// unchecked: the real sessions kept as fuzzing seeds must meet each one.
TEST(SessionFailure, RealSessionsShowEveryNumberMark) {
  std::string shown;
  for (const char* program : testing_support::kPrograms) {
    const std::string folder =
        std::string(TUTORS_FUZZ_FOLDER) + "/seeds/" + program;
    DIR* dir = ::opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream file(folder + "/" + entry->d_name, std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      Session session;
      session.input = {{text.str()}};
      const Result result = run(program_path(program), session);
      EXPECT_EQ(session_failure(result), "") << program << " " << entry->d_name;
      shown += result.out;
    }
    ::closedir(dir);
  }
  ASSERT_EQ(number_marks().size(), 7u);
  for (const NumberMark& mark : number_marks()) {
    const size_t at = shown.find(mark.before);
    EXPECT_NE(at, std::string::npos) << "never shown: \"" << mark.before << '"';
    if (at == std::string::npos) continue;
    EXPECT_NE(shown.find(mark.after, at + mark.before.size()),
              std::string::npos)
        << "never shown: \"" << mark.after << '"';
  }
}

TEST(StandInMenu, FitsEightyColumnsOnATerminal) {
  // Started from a terminal, it says what it is, in lines that do not wrap.
  // (The pane's last word once it ends may scroll the screen by a line.)
  const std::string first =
      "[this is the test suite's stand-in for the menu program;";
  const std::string second = " the suite's own menu is tutors]";
  Terminal terminal("exec " + shell_word(menu_folder() + "/menu"));
  const std::vector<std::string> screen = terminal.wait_for_line(second);
  const auto at = std::find(screen.begin(), screen.end(), second);
  ASSERT_NE(at, screen.end()) << Terminal::show(screen);
  ASSERT_NE(at, screen.begin()) << Terminal::show(screen);
  EXPECT_EQ(at[-1], first) << Terminal::show(screen);
}

TEST(IsNumberForm, TakesTheFormAndNothingElse) {
  const struct {
    const char* text;
    bool form;
  } cases[] = {
      {" 0 ", true},
      {" 100 ", true},
      {"-200 ", true},
      {" undefined ", true},
      {" infinite ", true},
      {"-infinite ", true},
      {" 340282346638528859811704183484516925440 ", true},
      {"-0 ", false},
      {"-undefined ", false},
      {" 0100 ", false},
      {" 1.5 ", false},
      {"100 ", false},
      {" 100", false},
      {" 100  ", false},
      {"+100 ", false},
      {" nan ", false},
      {" inf ", false},
      {"  ", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_number_form(c.text), c.form) << '"' << c.text << '"';
  }
}

TEST(FollowsNumberGrammar, TakesTheReadingRulesAndNothingElse) {
  // Longer than any backtracking matcher of some C++ libraries can take.
  const std::string long_digits(5000, '9');
  const struct {
    std::string line;
    bool number;
  } cases[] = {
      {"", true},
      {"0", true},
      {"400", true},
      {"-3", true},
      {"+400", true},
      {".5", true},
      {"5.", true},
      {"1.4", true},
      {"0400.000", true},
      {"4e2", true},
      {"4E+2", true},
      {"40000e-2", true},
      {".5e-3", true},
      {long_digits, true},
      {"0." + long_digits + "e-" + long_digits, true},
      {".", false},
      {"+", false},
      {"-.", false},
      {"e5", false},
      {".e5", false},
      {"1e", false},
      {"1e+", false},
      {"1e5.", false},
      {"1e2e3", false},
      {"--1", false},
      {"+-1", false},
      {"1..5", false},
      {"1.5.", false},
      {" 400", false},
      {"400 ", false},
      {"4 00", false},
      {"1,000", false},
      {"$25", false},
      {"0x10", false},
      {"nan", false},
      {"inf", false},
      {std::string("4\0"
                   "00",
                   4),
       false},
      {long_digits + "x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(follows_number_grammar(c.line), c.number)
        << '"' << c.line.substr(0, 40) << '"';
  }
}

}  // namespace
}  // namespace testing_support
