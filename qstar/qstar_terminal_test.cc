// qstar in a real 80x24 terminal: what the screen shows at each question.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qstar/qstar_screens.h"
#include "testing/session.h"
#include "testing/terminal.h"

namespace {

using namespace qstar_screens;  // NOLINT: the screens are the vocabulary here
using testing_support::program_path;
using testing_support::Terminal;

TEST(QstarTerminal, WholeSessionScreenByScreen) {
  Terminal terminal("printf 'earlier output\\nstays above page 1\\n'; exec " +
                    program_path("qstar"));
  // Page 1 below what the terminal showed, the pause on line 23.
  const std::string before = "earlier output\nstays above page 1\n";
  terminal.answer_at(before + kPage1 + kPause, "");
  // Pages 2 and 3 from the top line.
  terminal.answer_at(kClear + kPage2 + kPause, "");
  terminal.answer_at(kClear + kPage3 + kPause, "");

  const std::string data = data_entry("5200", "1", "C");
  terminal.answer_at(data.substr(0, data.find("item:") + 5), "5200");
  terminal.answer_at(data.substr(0, data.find("order:") + 6), "1");
  terminal.answer_at(data.substr(0, data.size() - 2), "C");
  const std::string rate = rate_path({"1", "0.5"}, "2", "0");
  std::string screen = data + rate;
  terminal.answer_at(
      screen.substr(0, screen.find(kRateQuestion) + kRateQuestion.size()), "1");
  // A refused rate brings back only the question, on the next line.
  terminal.answer_at(
      screen.substr(0, screen.rfind(kRateQuestion) + kRateQuestion.size()),
      "0.5");
  terminal.answer_at(screen.substr(0, screen.find("item:", data.size()) + 5),
                     "2");
  terminal.answer_at(screen.substr(0, screen.size() - 2), "0");

  // The results screen starts with its one empty line.
  const std::string shown = results(" 102 ", " 102 ", " 51 ", "Y");
  terminal.answer_at(shown.substr(0, shown.size() - 2), "Y");
  // The reorder dialogue below the results, weeks above 52 asked again.
  const std::string dialogue = shown + reorder({"53", "52"}, "2", "0", " 200 ");
  const size_t weeks = dialogue.find(kWeeksQuestion) + kWeeksQuestion.size();
  terminal.answer_at(dialogue.substr(0, weeks), "53");
  const size_t again =
      dialogue.find(kWeeksQuestion, weeks) + kWeeksQuestion.size();
  terminal.answer_at(dialogue.substr(0, again), "52");
  terminal.answer_at(dialogue.substr(0, dialogue.find("weeks.", again) + 6),
                     "2");
  terminal.answer_at(dialogue.substr(0, dialogue.find("zero.") + 5), "0");
  terminal.answer_at(dialogue.substr(0, dialogue.size() - 1), "");

  const std::string again_screen = repeat("N");
  terminal.answer_at(again_screen.substr(0, again_screen.size() - 2), "N");
  // The stand-in menu writes its line where the cursor stood.
  const std::vector<std::string> last =
      terminal.wait_for_line("[menu started with 0 arguments]");
  const auto asked = std::find(last.begin(), last.end(),
                               "Please enter Y for yes or N for no.N");
  ASSERT_LE(asked + 2, last.end()) << Terminal::show(last);
  EXPECT_EQ(asked[1], "[menu started with 0 arguments]");
}

}  // namespace
