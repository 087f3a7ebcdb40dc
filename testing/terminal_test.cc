// Every session of every program's session script on a real 80x24 terminal
// (tmux), screen by screen, with the cursor right after each question; and
// for every tutor, a line that end of input cut off, which only a terminal
// shows.

#include "testing/terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/registry.h"
#include "testing/session.h"
#include "testing/session_script.h"
#include "testing/test_support.h"

namespace {

using testing_support::kMenuStarted;
using testing_support::Program;
using testing_support::program_path;
using testing_support::Read;
using testing_support::SessionScript;
using testing_support::shell_word;
using testing_support::shown_before;
using testing_support::Terminal;
using testing_support::through;

// What the terminal shows before the program starts: it stays above a
// first screen that is not cleared, and a clear takes it away.
const std::string kBefore = "earlier output\nstays above the first screen\n";

// What the shell writes once the menu has ended, with its exit status 0.
const std::string kEnded = "[ended with status 0]";

// A tutor ends by handing over to the stand-in menu, which says so; the
// menu ends by itself, and the shell then says how.
Terminal start(const Program& program) {
  const std::string run = shell_word(program_path(program.name));
  return Terminal(
      "printf 'earlier output\\nstays above the first screen\\n'; " +
      (program.tutor ? "exec " + run
                     : run + "; echo \"[ended with status $?]\""));
}

struct Walk {
  const Program* program;
  const SessionScript* script;
};

void PrintTo(const Walk& walk, std::ostream* out) {
  *out << walk.program->name << " " << walk.script->name;
}

std::vector<Walk> every_session() {
  std::vector<Walk> walks;
  for (const Program* program : testing_support::programs()) {
    for (const SessionScript& script : program->scripts.sessions) {
      walks.push_back({program, &script});
    }
  }
  return walks;
}

class TerminalWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(TerminalWalk, EveryScreenWithTheCursorAfterItsQuestion) {
  const Program& program = *GetParam().program;
  const SessionScript& script = *GetParam().script;
  Terminal terminal = start(program);
  for (size_t i = 0; i < script.steps.size(); ++i) {
    terminal.answer_at(kBefore + shown_before(script, i),
                       script.steps[i].answer);
  }
  if (HasFailure()) return;
  // The end, on the line below the last answer and nothing between: the
  // tutor's hand-over, where the stand-in menu writes its line; the menu's
  // end at Q, with status 0, where the shell writes its line.
  const std::string after = program.tutor ? through(kMenuStarted, "]") : kEnded;
  const std::vector<std::string> last = terminal.wait_for_line(after);
  const std::string answered =
      question_at(script, script.steps.size() - 1) + script.steps.back().answer;
  const auto asked = std::find(last.begin(), last.end(), answered);
  ASSERT_NE(asked, last.end()) << Terminal::show(last);
  ASSERT_NE(asked + 1, last.end()) << Terminal::show(last);
  EXPECT_EQ(asked[1], after) << Terminal::show(last);
}

INSTANTIATE_TEST_SUITE_P(, TerminalWalk, ::testing::ValuesIn(every_session()),
                         [](const auto& each) {
                           return each.param.program->name + "_" +
                                  each.param.script->name;
                         });

class TerminalTutor : public ::testing::TestWithParam<const Program*> {};

TEST_P(TerminalTutor, LineEndedByEndOfInputIsEnded) {
  // At the tutor's first number question, its answer and Ctrl-D twice: the
  // terminal hands over the text with no line end, and nothing on the
  // screen ends its line; the program does, so the next question starts a
  // line of its own, as after Enter. The end of input then ends the
  // program at that question.
  const Program& tutor = *GetParam();
  const SessionScript& script = tutor.session("one_problem");
  size_t asked = 0;
  while (asked < script.steps.size() &&
         script.steps[asked].read != Read::kNumber) {
    ++asked;
  }
  ASSERT_LT(asked + 1, script.steps.size()) << "no number question";
  Terminal terminal = start(tutor);
  for (size_t i = 0; i < asked; ++i) {
    terminal.answer_at(kBefore + shown_before(script, i),
                       script.steps[i].answer);
  }
  if (HasFailure()) return;
  const testing_support::Screen typed_at =
      testing_support::screen_of(kBefore + shown_before(script, asked));
  ASSERT_EQ(terminal.wait_for_screen(typed_at.lines), typed_at.lines);
  terminal.type_keys(script.steps[asked].answer, {"C-d", "C-d"});
  // The next question's line, and the line above it, as after Enter.
  const testing_support::Screen next =
      testing_support::screen_of(kBefore + shown_before(script, asked + 1));
  ASSERT_GT(next.row, 0);
  const std::string& question = next.lines[static_cast<size_t>(next.row)];
  const std::vector<std::string> shown = terminal.wait_for_line(question);
  const auto at = std::find(shown.begin(), shown.end(), question);
  ASSERT_NE(at, shown.end()) << Terminal::show(shown);
  ASSERT_NE(at, shown.begin()) << Terminal::show(shown);
  EXPECT_EQ(at[-1], next.lines[static_cast<size_t>(next.row) - 1])
      << Terminal::show(shown);
}

INSTANTIATE_TEST_SUITE_P(, TerminalTutor,
                         ::testing::ValuesIn(testing_support::tutors()),
                         [](const auto& each) { return each.param->name; });

TEST(Terminal, TypesTextThatBeginsWithADash) {
  // An answer such as "-1" is typed as it is, not taken by tmux for a flag
  // (which tmux would refuse, and the screen awaited would never come).
  Terminal terminal("exec cat");
  // Each line as the terminal echoed it and as cat wrote it back, and the
  // cursor's empty line below them. Each is awaited before the next is
  // typed: typed sooner, its echo could come before cat's copy of the line
  // before, and land in the middle of it.
  std::vector<std::string> expected(24);
  size_t row = 0;
  for (const std::string text : {"-1", "--", "-l -- x"}) {
    for (const bool by_keys : {false, true}) {
      SCOPED_TRACE(text + (by_keys ? " by keys" : " as a line"));
      if (by_keys) {
        EXPECT_NO_THROW(terminal.type_keys(text, {"Enter"}));
      } else {
        EXPECT_NO_THROW(terminal.type_line(text));
      }
      expected[row++] = text;
      expected[row++] = text;
      const std::vector<std::string> shown = terminal.wait_for_screen(expected);
      ASSERT_EQ(shown, expected) << Terminal::show(shown);
    }
  }
}

}  // namespace
