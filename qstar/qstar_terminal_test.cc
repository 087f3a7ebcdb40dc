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
using testing_support::screen_of;
using testing_support::Terminal;

// Types `answer` once the screen shows what `transcript` leaves on it, with
// the cursor right after the question.
void answer_at(Terminal& terminal, const std::string& transcript,
               const std::string& answer) {
  const std::vector<std::string> expected = screen_of(transcript);
  const std::vector<std::string> shown = terminal.wait_for_screen(expected);
  ASSERT_EQ(shown, expected) << Terminal::show(shown);
  const size_t last_line = transcript.size() - transcript.rfind('\n') - 1;
  int row = 23;
  while (row > 0 && expected[static_cast<size_t>(row)].empty()) --row;
  EXPECT_EQ(terminal.cursor(), std::make_pair(static_cast<int>(last_line), row))
      << "the cursor is not right after the question";
  terminal.type_line(answer);
}

TEST(QstarTerminal, WholeSessionScreenByScreen) {
  Terminal terminal("printf 'earlier output\\nstays above page 1\\n'; exec " +
                    program_path("qstar"));
  // Page 1 below what the terminal showed, the pause on line 23.
  const std::string before = "earlier output\nstays above page 1\n";
  answer_at(terminal, before + kPage1 + kPause, "");
  // Pages 2 and 3 from the top line.
  answer_at(terminal, kClear + kPage2 + kPause, "");
  answer_at(terminal, kClear + kPage3 + kPause, "");

  const std::string data = data_entry("5200", "1", "C");
  answer_at(terminal, data.substr(0, data.find("item:") + 5), "5200");
  answer_at(terminal, data.substr(0, data.find("order:") + 6), "1");
  answer_at(terminal, data.substr(0, data.size() - 2), "C");
  const std::string rate = rate_path({"1", "0.5"}, "2", "0");
  std::string screen = data + rate;
  answer_at(terminal, screen.substr(0, screen.find(kRateQuestion) +
                                           kRateQuestion.size()),
            "1");
  // A refused rate brings back only the question, on the next line.
  answer_at(terminal, screen.substr(0, screen.rfind(kRateQuestion) +
                                           kRateQuestion.size()),
            "0.5");
  answer_at(terminal, screen.substr(0, screen.find("item:", data.size()) + 5),
            "2");
  answer_at(terminal, screen.substr(0, screen.size() - 2), "0");

  // The results screen starts with its one empty line.
  const std::string shown = results(" 102 ", " 102 ", " 51 ", "Y");
  answer_at(terminal, shown.substr(0, shown.size() - 2), "Y");
  // The reorder dialogue below the results, weeks above 52 asked again.
  const std::string dialogue =
      shown + reorder({"53", "52"}, "2", "0", " 200 ");
  const size_t weeks = dialogue.find(kWeeksQuestion) + kWeeksQuestion.size();
  answer_at(terminal, dialogue.substr(0, weeks), "53");
  const size_t again = dialogue.find(kWeeksQuestion, weeks) +
                       kWeeksQuestion.size();
  answer_at(terminal, dialogue.substr(0, again), "52");
  answer_at(terminal, dialogue.substr(0, dialogue.find("weeks.", again) + 6),
            "2");
  answer_at(terminal, dialogue.substr(0, dialogue.find("zero.") + 5), "0");
  answer_at(terminal, dialogue.substr(0, dialogue.size() - 1), "");

  const std::string again_screen = repeat("N");
  answer_at(terminal, again_screen.substr(0, again_screen.size() - 2), "N");
  // The stand-in menu writes its line where the cursor stood.
  const std::vector<std::string> last =
      terminal.wait_for_line("[menu started with 0 arguments]");
  const auto asked = std::find(last.begin(), last.end(),
                               "Please enter Y for yes or N for no.N");
  ASSERT_LE(asked + 2, last.end()) << Terminal::show(last);
  EXPECT_EQ(asked[1], "[menu started with 0 arguments]");
}

}  // namespace
