// The menu, the real binary: its choices through a pipe, and the whole loop
// (the menu, each tutor in turn and the menu again after each, Q) from a
// file. The menu's screens come from the suite's list; the loop, on a real
// terminal too, from the session scripts (testing/terminal_test.cc).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/registry.h"
#include "testing/session.h"
#include "testing/session_script.h"
#include "testing/test_support.h"
#include "tutors/tutor_list.h"
#include "tutors/tutors_test_screens.h"

namespace {

using testing_support::expect_session;
using testing_support::kMaxLineLength;
using testing_support::program_path;
using testing_support::Result;
using testing_support::run_lines;
using testing_support::ScratchFolder;
using testing_support::Session;
using tutors::kTutors;
using tutors_screens::kMenu;
using tutors_screens::kPastTheEnd;
using tutors_screens::kQuestion;
using tutors_screens::kRefusal;
using tutors_screens::menu;

const std::string kTooLong(kMaxLineLength + 1, '1');

TEST(TutorsSession, OnlyANumberFromTheListOrQLeavesTheQuestion) {
  const struct {
    std::vector<std::string> answers;
    std::string shown;  // what the menu shows after its question
  } cases[] = {
      {{"Q"}, "Q\n"},
      {{"q"}, "q\n"},
      // An Enter pressed by accident, and every other refusal, asks again.
      {{"", "Q"}, "\n" + kRefusal + kQuestion + "Q\n"},
      // The first number past the list, as every other one that is not a
      // tutor's.
      {{"0", "1.5", "x", kPastTheEnd, "-1", "quit", "Q"},
       "0\n" + kRefusal + kQuestion + "1.5\n" + kRefusal + kQuestion + "x\n" +
           kRefusal + kQuestion + kPastTheEnd + "\n" + kRefusal + kQuestion +
           "-1\n" + kRefusal + kQuestion + "quit\n" + kRefusal + kQuestion +
           "Q\n"},
      // Of a line too long to keep, what was kept is written back.
      {{kTooLong, "q"},
       kTooLong.substr(0, kMaxLineLength) + "\n" + kRefusal + kQuestion +
           "q\n"},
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
  ASSERT_GE(std::size(kTutors), 2u) << "a menu of one tutor has no second";
  const LoneMenu lone;
  // The first tutor missing; the second there but no program (a tutor is
  // never run as a script).
  const std::string first(kTutors[0].name), second(kTutors[1].name);
  std::ofstream(lone.path(second)) << "not a program\n";
  std::filesystem::permissions(lone.path(second),
                               std::filesystem::perms::owner_all);
  const Result result = run_lines(lone.path("tutors"), {"1", "2", "Q"});
  EXPECT_EQ(result.out, menu({"1"}) + kQuestion + "2\n" + kQuestion + "Q\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "tutors: cannot start " + first +
                            ": not found\n"
                            "tutors: cannot start " +
                            second + ": Exec format error\n");
}

TEST(TutorsSession, PipedTutorReadsOnWhereTheMenuStopped) {
  // A pipe cannot take back what the menu read ahead; the first tutor meets
  // the end of input at its first question, and ends with status 0.
  const testing_support::Program& first = *testing_support::tutors().front();
  const Result result = run_lines(program_path("tutors"), {"1"});
  expect_session(
      result,
      menu({"1"}) + shown_before(first.session("one_problem"), 0) + "\n");
}

TEST(TutorsSession, WholeLoopFromAFile) {
  // A file gives back what each program read ahead, so each reads its own
  // answers: the menu, one problem of each tutor, the menu after each, Q.
  const testing_support::SessionScript& loop =
      testing_support::find_program("tutors")->session("loop");
  const ScratchFolder scratch;
  const std::string name = scratch.path() + "/answers";
  std::ofstream(name) << testing_support::typed(answers_of(loop));
  Session session;
  session.input_mode = testing_support::Input::kPath;
  session.input_path = name;
  const Result result = testing_support::run(program_path("tutors"), session);
  expect_session(result, transcript_of(loop));
}

}  // namespace
