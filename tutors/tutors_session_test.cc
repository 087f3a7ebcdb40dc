// The menu, the real binary: its choices through a pipe, and the whole loop
// (menu, a tutor, the menu again, the other tutor, the menu, Q) from a file
// and in a real terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "buildbuy/buildbuy_test_screens.h"
#include "console/line_reader.h"
#include "qstar/qstar_test_screens.h"
#include "testing/session.h"
#include "testing/terminal.h"
#include "testing/test_support.h"
#include "tutors/tutors_test_screens.h"

namespace {

using testing_support::expect_session;
using testing_support::program_path;
using testing_support::Result;
using testing_support::run_lines;
using testing_support::ScratchFolder;
using testing_support::Session;
using testing_support::Terminal;
using testing_support::through;
using tutors_screens::kMenu;
using tutors_screens::kQuestion;
using tutors_screens::kRefusal;
using tutors_screens::menu;

const std::string kTooLong(console::kMaxLineLength + 1, '1');

TEST(TutorsSession, OnlyANumberFromTheListOrQLeavesTheQuestion) {
  const struct {
    std::vector<std::string> answers;
    std::string shown;  // what the menu shows after its question
  } cases[] = {
      {{"Q"}, "Q\n"},
      {{"q"}, "q\n"},
      // An Enter pressed by accident, and every other refusal, asks again.
      {{"", "Q"}, "\n" + kRefusal + kQuestion + "Q\n"},
      {{"0", "1.5", "x", "3", "-1", "quit", "Q"},
       "0\n" + kRefusal + kQuestion + "1.5\n" + kRefusal + kQuestion + "x\n" +
           kRefusal + kQuestion + "3\n" + kRefusal + kQuestion + "-1\n" +
           kRefusal + kQuestion + "quit\n" + kRefusal + kQuestion + "Q\n"},
      // Of a line too long to keep, what was kept is written back.
      {{kTooLong, "q"},
       kTooLong.substr(0, console::kMaxLineLength) + "\n" + kRefusal +
           kQuestion + "q\n"},
      // End of input ends the menu as it ends a tutor, with status 0.
      {{}, "\n"},
      {{"x"}, "x\n" + kRefusal + kQuestion + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.empty() ? "(end)" : c.answers[0].substr(0, 20));
    expect_session(run_lines(program_path("tutors"), c.answers),
                   kMenu + c.shown);
  }
}

TEST(TutorsSession, BehavesAsTheTutorsDoOnAPipe) {
  // What is written back cannot control the terminal that shows it.
  expect_session(run_lines(program_path("tutors"), {"\x1b[2J\x9b"
                                                    "1",
                                                    "q"}),
                 kMenu + "^[[2J\\x9b1\n" + kRefusal + kQuestion + "q\n");

  // Output that cannot be written ends the menu with the reason.
  const struct {
    const char* what;
    testing_support::Output mode;
    std::string path;
    size_t close_after;
    std::string reason;
  } cases[] = {
      {"/dev/full", testing_support::Output::kPath, "/dev/full",
       static_cast<size_t>(-1), "No space left on device"},
      {"no reader", testing_support::Output::kPipe, "", 0, "Broken pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.input = {{"q\n"}};
    session.output_mode = c.mode;
    session.output_path = c.path;
    session.close_output_after = c.close_after;
    session.ignore_sigpipe = true;
    const Result result = testing_support::run(program_path("tutors"), session);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err,
              "tutors: cannot write to standard output: " + c.reason + "\n");
  }
}

// A folder that holds a copy of the menu and what a test puts beside it,
// removed at the end of the scope.
class LoneMenu {
 public:
  LoneMenu() {
    std::filesystem::copy_file(program_path("tutors"), path("tutors"));
  }

  std::string path(const std::string& program) const {
    return scratch_.path() + "/" +
           std::filesystem::path(program_path(program)).filename().string();
  }

 private:
  const ScratchFolder scratch_;
};

TEST(TutorsSession, TutorThatCannotBeStartedIsNamedAndAskedAgain) {
  const LoneMenu lone;
  // qstar missing; buildbuy there but no program (a tutor is never run as
  // a script).
  std::ofstream(lone.path("buildbuy")) << "not a program\n";
  std::filesystem::permissions(lone.path("buildbuy"),
                               std::filesystem::perms::owner_all);
  const Result result = run_lines(lone.path("tutors"), {"1", "2", "Q"});
  EXPECT_EQ(result.out, menu({"1"}) + kQuestion + "2\n" + kQuestion + "Q\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err,
            "tutors: cannot start qstar: not found\n"
            "tutors: cannot start buildbuy: Exec format error\n");
}

TEST(TutorsSession, PipedTutorReadsOnWhereTheMenuStopped) {
  // A pipe cannot take back what the menu read ahead; qstar meets the end
  // of input at its first page, and ends with status 0.
  const Result result = run_lines(program_path("tutors"), {"1"});
  expect_session(result, menu({"1"}) + qstar_screens::kPage1 +
                             testing_support::kPause + "\n");
}

// One problem of each tutor, and what each shows.
const std::vector<std::string> kQstarAnswers = {"",  "",  "",  "400", "25",
                                                "K", "2", "N", "N"};
const std::string kQstarShown =
    qstar_screens::kPages + qstar_screens::data_entry("400", "25", "K") +
    qstar_screens::direct_path("2") +
    qstar_screens::results(" 100 ", " 200 ", " 4 ", "N") +
    qstar_screens::repeat("N");
const std::vector<std::string> kBuildbuyAnswers = {"",   "1000", "5",
                                                   "15", "N",    "N"};
const std::string kBuildbuyShown =
    buildbuy_screens::kPage + "\n" +
    buildbuy_screens::data_screen("1000", "5", "15") +
    buildbuy_screens::change_question("N") +
    buildbuy_screens::usage_verdict(" 100 ") +
    buildbuy_screens::repeat_question("N");

TEST(TutorsSession, WholeLoopFromAFile) {
  // A file gives back what each program read ahead, so each reads its own
  // answers.
  const ScratchFolder scratch;
  const std::string name = scratch.path() + "/answers";
  {
    std::ofstream answers(name);
    answers << "1\n";
    for (const std::string& line : kQstarAnswers) answers << line << "\n";
    answers << "2\n";
    for (const std::string& line : kBuildbuyAnswers) answers << line << "\n";
    answers << "Q\n";
  }
  Session session;
  session.input_mode = testing_support::Input::kPath;
  session.input_path = name;
  const Result result = testing_support::run(program_path("tutors"), session);
  expect_session(result, menu({"1"}) + kQstarShown + menu({"2"}) +
                             kBuildbuyShown + menu({"Q"}));
}

// Answers each question of `transcript` from `from` on, found by its
// `marks`, when the terminal shows what the transcript shows up to there.
// Returns where the last answer ends in the transcript.
size_t answer_all(Terminal& terminal, const std::string& transcript,
                  size_t from, const std::vector<std::string>& marks,
                  const std::vector<std::string>& answers) {
  EXPECT_EQ(marks.size(), answers.size());
  for (size_t i = 0; i < marks.size() && i < answers.size(); ++i) {
    const std::string asked = through(transcript, marks[i], from);
    terminal.answer_at(asked, answers[i]);
    from = asked.size() + answers[i].size() + 1;
  }
  return from;
}

TEST(TutorsTerminal, WholeLoopScreenByScreen) {
  using qstar_screens::kCarryingCostQuestion;
  using qstar_screens::kDemandQuestion;
  using testing_support::kPause;
  Terminal terminal("exec " +
                    testing_support::shell_word(program_path("tutors")));
  const std::string shown =
      menu({"1"}) + kQstarShown + menu({"2"}) + kBuildbuyShown + menu({"Q"});
  size_t at = answer_all(terminal, shown, 0, {kQuestion}, {"1"});
  at = answer_all(terminal, shown, at,
                  {kPause, kPause, kPause, kDemandQuestion, "order:", "cost:",
                   kCarryingCostQuestion, "for no.", "for no."},
                  kQstarAnswers);
  // The tutor's hand-over brought the menu back.
  at = answer_all(terminal, shown, at, {kQuestion}, {"2"});
  at = answer_all(terminal, shown, at,
                  {kPause, buildbuy_screens::kFixedPrompt,
                   buildbuy_screens::kVariablePrompt,
                   buildbuy_screens::kPricePrompt, "for no.", "for no."},
                  kBuildbuyAnswers);
  answer_all(terminal, shown, at, {kQuestion}, {"Q"});
}

}  // namespace
