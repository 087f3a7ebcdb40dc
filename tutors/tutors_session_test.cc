// The menu, the real binary: its choices through a pipe, and the whole loop
// (menu, a tutor, the menu again, the other tutor, the menu, Q) from a file,
// through a pipe and in a real terminal; from any folder, while the menu's
// file is replaced, and without a chain of processes left waiting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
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

// A folder of the given name that holds copies of `programs` and what a
// test puts beside them, removed at the end of the scope.
class CopiedSuite {
 public:
  explicit CopiedSuite(const std::vector<std::string>& programs,
                       const std::string& folder = "suite")
      : folder_(scratch_.path() + "/" + folder) {
    std::filesystem::create_directories(folder_);
    for (const std::string& program : programs) {
      std::filesystem::copy_file(program_path(program), path(program));
    }
  }

  std::string path(const std::string& program) const {
    return folder_ + "/" +
           std::filesystem::path(program_path(program)).filename().string();
  }
  // The scratch folder's own name, which nothing else holds: the mark of
  // this copy's processes.
  std::string mark() const {
    return std::filesystem::path(scratch_.path()).filename().string();
  }

 private:
  const ScratchFolder scratch_;
  const std::string folder_;
};

TEST(TutorsSession, TutorThatCannotBeStartedIsNamedAndAskedAgain) {
  const CopiedSuite lone({"tutors"});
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

// The whole loop's input: the menu, buildbuy, the menu, qstar, the menu, Q.
std::vector<std::string> loop_answers() {
  std::vector<std::string> lines = {"2"};
  lines.insert(lines.end(), kBuildbuyAnswers.begin(), kBuildbuyAnswers.end());
  lines.push_back("1");
  lines.insert(lines.end(), kQstarAnswers.begin(), kQstarAnswers.end());
  lines.push_back("Q");
  return lines;
}
const std::string kLoopShown =
    menu({"2"}) + kBuildbuyShown + menu({"1"}) + kQstarShown + menu({"Q"});

// The loop from a file or through a pipe, each program its own answers.
Session loop_session(testing_support::Input mode, const std::string& file) {
  Session session;
  session.input_mode = mode;
  session.input_path = file;
  for (const std::string& line : loop_answers()) {
    session.input.push_back({line + "\n"});
  }
  if (mode == testing_support::Input::kPath) {
    std::ofstream answers(file);
    for (const std::string& line : loop_answers()) answers << line << "\n";
  }
  return session;
}

TEST(TutorsSession, WholeLoopFromAFileAndThroughAPipe) {
  // A file gives back what each program read ahead; from a pipe each reads
  // no further than its line's end. Either way each reads its own answers.
  const ScratchFolder scratch;
  const std::string file = scratch.path() + "/answers";
  for (const auto mode :
       {testing_support::Input::kPath, testing_support::Input::kPipe}) {
    SCOPED_TRACE(mode == testing_support::Input::kPath ? "a file" : "a pipe");
    const Result result =
        testing_support::run(program_path("tutors"), loop_session(mode, file));
    expect_session(result, kLoopShown);
  }
}

TEST(TutorsSession, AnyFolderName) {
  // The way back to the menu does not go through PATH, which cannot carry
  // a folder whose name holds its separator (Windows names hold no colon).
  const struct {
    const char* folder;
    bool on_windows;
  } cases[] = {
      {"OPS 101: Week 3", false},
      {"OPS 101; Week 3", true},
  };
  for (const auto& c : cases) {
    if (testing_support::programs_are_windows() && !c.on_windows) continue;
    SCOPED_TRACE(c.folder);
    const CopiedSuite suite({"tutors", "qstar", "buildbuy"}, c.folder);
    const Result result = testing_support::run(
        suite.path("tutors"), loop_session(testing_support::Input::kPipe, ""));
    expect_session(result, kLoopShown);
  }
}

TEST(TutorsSession, SurvivesItsOwnUpgrade) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "Windows cannot replace the file of a running program";
  }
  // While the menu waits at its question, its file is replaced: renamed
  // over, as dpkg does, or removed and written anew, as a linker does. The
  // menu still finds the tutors, and they come back to the new menu.
  const struct {
    const char* what;
    bool rename;
  } cases[] = {{"renamed over", true}, {"written anew", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CopiedSuite suite({"tutors", "qstar", "buildbuy"});
    const std::string menu_file = suite.path("tutors");
    bool replaced = false;
    Session session = loop_session(testing_support::Input::kPipe, "");
    session.input[0].when = [&](const std::string& out) {
      if (out.find(kQuestion) == std::string::npos) return false;
      const std::string fresh = menu_file + ".new";
      std::filesystem::copy_file(program_path("tutors"), fresh);
      if (c.rename) {
        std::filesystem::rename(fresh, menu_file);
      } else {
        std::filesystem::remove(menu_file);
        std::filesystem::copy_file(fresh, menu_file);
        std::filesystem::remove(fresh);
      }
      replaced = true;
      return true;
    };
    expect_session(testing_support::run(menu_file, session), kLoopShown);
    EXPECT_TRUE(replaced);
  }
}

// How many processes hold `mark` in the path of their program or in their
// command line (under wine and qemu the program is the emulator's, and the
// command line names the suite's), or -1 without /proc.
int processes_marked(const std::string& mark) {
  if (!std::filesystem::exists("/proc/self/exe")) return -1;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    const std::string program =
        std::filesystem::read_symlink(entry.path() / "exe", error).string();
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string command((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    if (program.find(mark) != std::string::npos ||
        command.find(mark) != std::string::npos) {
      ++count;
    }
  }
  return count;
}

TEST(TutorsSession, ChainOfProcessesStaysBounded) {
  // Six rounds of buildbuy, then at the seventh menu the suite's processes
  // are counted: the menu, and no more than two on their way out. (On
  // Windows, where a program started is waited for, each round once left
  // a tutor and a menu waiting.)
  const CopiedSuite suite({"tutors", "qstar", "buildbuy"});
  if (processes_marked(suite.mark()) < 0) GTEST_SKIP() << "no /proc";
  Session session;
  std::string shown;
  for (int round = 0; round < 6; ++round) {
    session.input.push_back({"2\n"});
    for (const std::string& line : kBuildbuyAnswers) {
      session.input.push_back({line + "\n"});
    }
    shown += menu({"2"}) + kBuildbuyShown;
  }
  int alive = -1;
  session.input.push_back({"Q\n", 1, [&](const std::string& out) {
                             if (out.size() < shown.size() + kMenu.size()) {
                               return false;
                             }
                             alive = processes_marked(suite.mark());
                             return true;
                           }});
  expect_session(testing_support::run(suite.path("tutors"), session),
                 shown + menu({"Q"}));
  EXPECT_GE(alive, 1);
  EXPECT_LE(alive, 3);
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
