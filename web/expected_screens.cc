// Writes, as JSON into the file FILE, the screens an 80x24 terminal shows
// at each question of whole sessions of the tutors, with the cursor's place
// and the answer typed there, from the same screen builders as the
// programs' own terminal tests. The page's browser tests type the answers
// and compare what xterm.js shows with these screens.
//
//   expected_screens FILE
//
//   {"qstar": [{"screen": [24 lines], "cursor": [column, line],
//               "answer": "..."}, ...], "buildbuy": [...], ...,
//    "loop_transcript": "..."}
//
// loop_transcript is the loop session as a pipe (or a TERM=dumb terminal)
// records it: what the page's "Save session" must save.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "buildbuy/buildbuy_test_screens.h"
#include "qstar/qstar_test_screens.h"
#include "testing/terminal.h"
#include "testing/test_support.h"
#include "tutors/tutors_test_screens.h"

namespace {

using testing_support::screen_of;
using testing_support::through;

std::string quoted(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

class Session {
 public:
  // The screen that `transcript` leaves on a fresh terminal, the cursor
  // right after its last text, where `answer` is typed.
  void step(const std::string& transcript, const std::string& answer) {
    const std::vector<std::string> lines = screen_of(transcript);
    const size_t line_end = transcript.rfind('\n');
    const size_t column =
        transcript.size() - (line_end == std::string::npos ? 0 : line_end + 1);
    size_t row = 23;
    while (row > 0 && lines[row].empty()) --row;
    std::string shown;
    for (const std::string& line : lines) {
      shown += (shown.empty() ? "" : ", ") + quoted(line);
    }
    json_ += std::string(json_.empty() ? "" : ",\n    ") + "{\"screen\": [" +
             shown + "], \"cursor\": [" + std::to_string(column) + ", " +
             std::to_string(row) + "], \"answer\": " + quoted(answer) + "}";
  }
  std::string json() const { return "[\n    " + json_ + "\n  ]"; }

 private:
  std::string json_;
};

std::string qstar_session() {
  using namespace qstar_screens;  // NOLINT: the screens are the vocabulary
  Session session;
  session.step(kPage1 + kPause, "");
  session.step(kClear + kPage2 + kPause, "");
  session.step(kClear + kPage3 + kPause, "");
  const std::string data =
      data_entry(refused_then(kDemandQuestion, {"abc", "5200"}), "1", "C");
  session.step(through(data, kDemandQuestion), "abc");
  session.step(through(data, kDemandQuestion, data.find(kNotANumber)), "5200");
  session.step(through(data, "order:"), "1");
  session.step(through(data, "cost:"), "C");
  const std::string screen = data + rate_path({"1", "0.5"}, "2", "0");
  session.step(through(screen, kRateQuestion), "1");
  session.step(through(screen, kRateQuestion, screen.find(kRateQuestion) + 1),
               "0.5");
  session.step(through(screen, "item:", data.size()), "2");
  session.step(through(screen, "or taxes."), "0");
  const std::string shown = results(" 102 ", " 102 ", " 51 ", "Y");
  session.step(through(shown, "for no."), "Y");
  const std::string dialogue = shown + reorder({"53", "52"}, "2", "0", " 200 ");
  session.step(through(dialogue, kWeeksQuestion), "53");
  const size_t again = dialogue.find(kWeeksQuestion) + kWeeksQuestion.size();
  session.step(through(dialogue, kWeeksQuestion, again), "52");
  session.step(through(dialogue, "weeks.", again), "2");
  session.step(through(dialogue, "zero."), "0");
  session.step(through(dialogue, kPause), "");
  session.step(through(repeat("N"), "for no."), "N");
  return session.json();
}

std::string buildbuy_session() {
  using namespace buildbuy_screens;  // NOLINT: the screens are the vocabulary
  Session session;
  session.step(kPage, "");
  std::string screen =
      data_screen(refused_then(kFixedPrompt, {"$1000", "1000"}), "5", "15") +
      change_question("N") + usage_verdict(" 100 ") + repeat_question("y");
  session.step(through(screen, kFixedPrompt), "$1000");
  session.step(through(screen, kFixedPrompt, screen.find(kNotANumber)), "1000");
  session.step(through(screen, kVariablePrompt), "5");
  session.step(through(screen, kPricePrompt), "15");
  session.step(through(screen, "or N for no."), "N");
  session.step(screen.substr(0, screen.size() - 2), "y");
  screen = data_screen("10", "5", "15") + change_question("n") +
           kNoLevelVerdict + repeat_question("N");
  session.step(through(screen, kFixedPrompt), "10");
  session.step(through(screen, kVariablePrompt), "5");
  session.step(through(screen, kPricePrompt), "15");
  session.step(through(screen, "or N for no."), "n");
  session.step(screen.substr(0, screen.size() - 2), "N");
  return session.json();
}

// Answers each question of `transcript` from `from` on, found by its
// `marks`. Returns where the last answer ends in the transcript.
size_t answer_all(Session& session, const std::string& transcript, size_t from,
                  const std::vector<std::string>& marks,
                  const std::vector<std::string>& answers) {
  for (size_t i = 0; i < marks.size(); ++i) {
    const std::string asked = through(transcript, marks[i], from);
    session.step(asked, answers[i]);
    from = asked.size() + answers[i].size() + 1;
  }
  return from;
}

// The menu, one problem of qstar, the menu again, one of buildbuy, and Q,
// as a pipe carries it.
std::string loop_transcript() {
  using tutors_screens::menu;
  using namespace qstar_screens;  // NOLINT: the screens are the vocabulary
  const std::string qstar_shown =
      kPages + data_entry("400", "25", "K") + direct_path("2") +
      results(" 100 ", " 200 ", " 4 ", "N") + repeat("N");
  const std::string buildbuy_shown =
      buildbuy_screens::kPage + "\n" +
      buildbuy_screens::data_screen("1000", "5", "15") +
      buildbuy_screens::change_question("N") +
      buildbuy_screens::usage_verdict(" 100 ") +
      buildbuy_screens::repeat_question("N");
  return menu({"1"}) + qstar_shown + menu({"2"}) + buildbuy_shown + menu({"Q"});
}

// The loop's questions, each with its screen and answer.
std::string loop_session() {
  using tutors_screens::kQuestion;
  using namespace qstar_screens;  // NOLINT: the screens are the vocabulary
  const std::vector<std::string> qstar_answers = {"",  "",  "",  "400", "25",
                                                  "K", "2", "N", "N"};
  const std::vector<std::string> buildbuy_answers = {"",   "1000", "5",
                                                     "15", "N",    "N"};
  const std::string shown = loop_transcript();
  Session session;
  size_t at = answer_all(session, shown, 0, {kQuestion}, {"1"});
  at = answer_all(session, shown, at,
                  {kPause, kPause, kPause, kDemandQuestion, "order:", "cost:",
                   kCarryingCostQuestion, "for no.", "for no."},
                  qstar_answers);
  at = answer_all(session, shown, at, {kQuestion}, {"2"});
  at = answer_all(session, shown, at,
                  {kPause, buildbuy_screens::kFixedPrompt,
                   buildbuy_screens::kVariablePrompt,
                   buildbuy_screens::kPricePrompt, "for no.", "for no."},
                  buildbuy_answers);
  answer_all(session, shown, at, {kQuestion}, {"Q"});
  return session.json();
}

// The menu's first screen and two refused choices, the second an Escape,
// which a terminal echoes in caret form.
std::string menu_session() {
  using tutors_screens::kQuestion;
  using tutors_screens::menu;
  const std::string shown = menu({"7", "^[", "x"});
  Session session;
  answer_all(session, shown, 0, {kQuestion, kQuestion, kQuestion},
             {"7", "^[", "x"});
  return session.json();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: expected_screens FILE\n", stderr);
    return 2;
  }
  const std::string json =
      "{\n  \"qstar\": " + qstar_session() +
      ",\n  \"buildbuy\": " + buildbuy_session() +
      ",\n  \"loop\": " + loop_session() + ",\n  \"menu\": " + menu_session() +
      ",\n  \"loop_transcript\": " + quoted(loop_transcript()) + "\n}\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << json;
  file.close();
  if (!file) {
    std::fprintf(stderr, "expected_screens: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
