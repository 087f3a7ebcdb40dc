// qstar in a real 80x24 terminal: what the screen shows at each question.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qstar/qstar_test_screens.h"
#include "testing/session.h"
#include "testing/terminal.h"
#include "testing/test_support.h"

namespace {

using namespace qstar_screens;  // NOLINT: the screens are the vocabulary here
using testing_support::kMenuStarted;
using testing_support::program_path;
using testing_support::shell_word;
using testing_support::Terminal;
using testing_support::through;

TEST(QstarTerminal, WholeSessionScreenByScreen) {
  Terminal terminal("printf 'earlier output\\nstays above page 1\\n'; exec " +
                    shell_word(program_path("qstar")));
  // Page 1 below what the terminal showed, the pause on line 23.
  const std::string before = "earlier output\nstays above page 1\n";
  terminal.answer_at(before + kPage1 + kPause, "");
  // Pages 2 and 3 from the top line.
  terminal.answer_at(kClear + kPage2 + kPause, "");
  terminal.answer_at(kClear + kPage3 + kPause, "");

  // A refused number: the message, then the question again, and the answer
  // typed after it.
  const std::string data =
      data_entry(refused_then(kDemandQuestion, {"abc", "5200"}), "1", "C");
  terminal.answer_at(through(data, kDemandQuestion), "abc");
  terminal.answer_at(through(data, kDemandQuestion, data.find(kNotANumber)),
                     "5200");
  terminal.answer_at(through(data, "order:"), "1");
  terminal.answer_at(through(data, "cost:"), "C");
  const std::string screen = data + rate_path({"1", "0.5"}, "2", "0");
  terminal.answer_at(through(screen, kRateQuestion), "1");
  // A rate of 1 or more brings back only the question, on the next line.
  terminal.answer_at(
      through(screen, kRateQuestion, screen.find(kRateQuestion) + 1), "0.5");
  terminal.answer_at(through(screen, "item:", data.size()), "2");
  terminal.answer_at(through(screen, "or taxes."), "0");

  // The results screen starts with its one empty line.
  const std::string shown = results(" 102 ", " 102 ", " 51 ", "Y");
  terminal.answer_at(through(shown, "for no."), "Y");
  // The reorder dialogue below the results, weeks above 52 asked again.
  const std::string dialogue = shown + reorder({"53", "52"}, "2", "0", " 200 ");
  terminal.answer_at(through(dialogue, kWeeksQuestion), "53");
  const size_t again = dialogue.find(kWeeksQuestion) + kWeeksQuestion.size();
  terminal.answer_at(through(dialogue, kWeeksQuestion, again), "52");
  terminal.answer_at(through(dialogue, "weeks.", again), "2");
  terminal.answer_at(through(dialogue, "zero."), "0");
  terminal.answer_at(through(dialogue, kPause), "");

  terminal.answer_at(through(repeat("N"), "for no."), "N");
  if (HasFailure()) return;
  // The stand-in menu writes its line on the line below the answer.
  const std::string started = through(kMenuStarted, "]");
  const std::vector<std::string> last = terminal.wait_for_line(started);
  const auto asked = std::find(last.begin(), last.end(),
                               "Please enter Y for yes or N for no.N");
  ASSERT_NE(asked, last.end()) << Terminal::show(last);
  ASSERT_NE(asked + 1, last.end()) << Terminal::show(last);
  EXPECT_EQ(asked[1], started);
}

TEST(QstarTerminal, LineEndedByEndOfInputIsEnded) {
  // Text and Ctrl-D twice: the terminal hands over the text with no line
  // end, and nothing on the screen ends its line; the program does, so the
  // next question starts a line of its own. The end of input then ends the
  // program at that question.
  Terminal terminal("exec " + shell_word(program_path("qstar")));
  terminal.answer_at(kPage1 + kPause, "");
  terminal.answer_at(kClear + kPage2 + kPause, "");
  terminal.answer_at(kClear + kPage3 + kPause, "");
  const std::string data = data_entry("12", "", "");
  const std::vector<std::string> asked_demand =
      testing_support::screen_of(through(data, kDemandQuestion));
  ASSERT_EQ(terminal.wait_for_screen(asked_demand), asked_demand);
  terminal.type_keys("12", {"C-d", "C-d"});
  const std::string next = "Please enter the cost of placing an order:";
  const std::vector<std::string> shown = terminal.wait_for_line(next);
  const auto asked = std::find(shown.begin(), shown.end(), next);
  ASSERT_NE(asked, shown.begin()) << Terminal::show(shown);
  EXPECT_EQ(asked[-1], kDemandQuestion + "12") << Terminal::show(shown);
}

}  // namespace
