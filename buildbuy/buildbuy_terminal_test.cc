// buildbuy in a real 80x24 terminal: the page, the data screen and both
// verdicts as the screen shows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildbuy/buildbuy_test_screens.h"
#include "testing/session.h"
#include "testing/terminal.h"
#include "testing/test_support.h"

namespace {

using namespace buildbuy_screens;  // NOLINT: the screens are the vocabulary
using testing_support::kMenuStarted;
using testing_support::program_path;
using testing_support::shell_word;
using testing_support::Terminal;
using testing_support::through;

TEST(BuildbuyTerminal, PageDataScreenAndVerdicts) {
  Terminal terminal("echo earlier output; exec " +
                    shell_word(program_path("buildbuy")));
  // The page fills the cleared screen, its pause on the 24th line.
  terminal.answer_at(kPage, "");

  // The three answers stand in one column, after 47 characters, and the
  // change question's "or N for no." at the start of the line below it.
  // A refused answer brings the label back, and the next answer stands in
  // the same column.
  std::string screen =
      data_screen(refused_then(kFixedPrompt, {"$1000", "1000"}), "5", "15") +
      change_question("N") + usage_verdict(" 100 ") + repeat_question("y");
  terminal.answer_at(through(screen, kFixedPrompt), "$1000");
  terminal.answer_at(through(screen, kFixedPrompt, screen.find(kNotANumber)),
                     "1000");
  terminal.answer_at(through(screen, kVariablePrompt), "5");
  terminal.answer_at(through(screen, kPricePrompt), "15");
  terminal.answer_at(through(screen, "or N for no."), "N");
  // The usage verdict scrolls the screen: the repeat question stands last.
  terminal.answer_at(screen.substr(0, screen.size() - 2), "y");

  screen = data_screen("10", "5", "15") + change_question("n") +
           kNoLevelVerdict + repeat_question("N");
  terminal.answer_at(through(screen, kFixedPrompt), "10");
  terminal.answer_at(through(screen, kVariablePrompt), "5");
  terminal.answer_at(through(screen, kPricePrompt), "15");
  terminal.answer_at(through(screen, "or N for no."), "n");
  terminal.answer_at(screen.substr(0, screen.size() - 2), "N");
  if (HasFailure()) return;
  terminal.wait_for_line(through(kMenuStarted, "]"));
}

}  // namespace
