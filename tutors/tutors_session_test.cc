// The menu, the real binary: its choices through a pipe, and the whole loop
// (the menu, each tutor in turn and the menu again after each, Q) from a
// file and through a pipe, in the list's order and the other way round;
// from any folder, while the menu's file is replaced, and without a chain
// of processes left waiting. The menu's screens come from the suite's list;
// the loop, on a real terminal too, from the session scripts
// (testing/terminal_test.cc).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "testing/registry.h"
#include "testing/session.h"
#include "testing/session_script.h"
#include "testing/test_support.h"
#include "tutors/tutor_list.h"
#include "tutors/tutors_sessions.h"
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
  ASSERT_GE(std::size(kTutors), 2u) << "a menu of one tutor has no second";
  const CopiedSuite lone({"tutors"});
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

using testing_support::Program;
using testing_support::SessionScript;

// Every program of the suite, as the copies below take them.
std::vector<std::string> every_program() {
  std::vector<std::string> names;
  for (const Program* program : testing_support::programs()) {
    names.push_back(program->name);
  }
  return names;
}

// Tutor `number` chosen at the menu, and one problem of it to the
// hand-over that brings the menu back.
SessionScript chosen(size_t number) {
  return tutors_screens::choices("loop", {std::to_string(number)}) +
         testing_support::tutors()[number - 1]->session("one_problem");
}

// The menu, one problem of each tutor in `order` (the numbers on the menu,
// from 1, one at least) with the menu again after each, and Q.
SessionScript loop_in(const std::vector<size_t>& order) {
  SessionScript loop = chosen(order.front());
  for (size_t i = 1; i < order.size(); ++i) loop = loop + chosen(order[i]);
  return loop + tutors_screens::choices("", {"Q"});
}

// The loop in the list's order, and the other way round.
std::vector<SessionScript> both_loops() {
  std::vector<size_t> order;
  for (size_t number = 1; number <= std::size(kTutors); ++number) {
    order.push_back(number);
  }
  std::vector<SessionScript> loops = {loop_in(order)};
  loops.push_back(loop_in({order.rbegin(), order.rend()}));
  return loops;
}

// `loop` from a file, or through a pipe in one piece, as `cat answers.txt |
// tutors` gives it: each program reads its own answers only where it reads
// no further than it needs.
Session loop_session(const SessionScript& loop, testing_support::Input mode,
                     const std::string& file) {
  Session session;
  session.input_mode = mode;
  session.input_path = file;
  session.input = {{testing_support::typed(answers_of(loop))}};
  if (mode == testing_support::Input::kPath) {
    std::ofstream(file) << session.input.front().text;
  }
  return session;
}

TEST(TutorsSession, WholeLoopFromAFileAndThroughAPipe) {
  // A file gives back what each program read ahead; from a pipe each reads
  // no further than its line's end. Either way each reads its own answers.
  const ScratchFolder scratch;
  const std::string file = scratch.path() + "/answers";
  for (const SessionScript& loop : both_loops()) {
    for (const auto mode :
         {testing_support::Input::kPath, testing_support::Input::kPipe}) {
      SCOPED_TRACE(std::string(mode == testing_support::Input::kPath
                                   ? "a file"
                                   : "a pipe") +
                   ", starting with " + answers_of(loop).front());
      expect_session(testing_support::run(program_path("tutors"),
                                          loop_session(loop, mode, file)),
                     transcript_of(loop));
    }
  }
  // The registry's own loop is the first of them.
  EXPECT_EQ(
      answers_of(both_loops().front()),
      answers_of(testing_support::find_program("tutors")->session("loop")));
}

TEST(TutorsSession, ByteOrderMarkAtTheStartOfTheLoop) {
  // An answers file that a Windows editor began with EF BB BF: the menu
  // takes its first answer without the mark, and each tutor it starts reads
  // on from there, from the file as through the pipe.
  const ScratchFolder scratch;
  const std::string file = scratch.path() + "/answers";
  const SessionScript loop = both_loops().front();
  for (const auto mode :
       {testing_support::Input::kPath, testing_support::Input::kPipe}) {
    SCOPED_TRACE(mode == testing_support::Input::kPath ? "a file" : "a pipe");
    Session session = loop_session(loop, mode, file);
    session.input.front().text.insert(0, "\xEF\xBB\xBF");
    if (mode == testing_support::Input::kPath) {
      std::ofstream(file, std::ios::binary) << session.input.front().text;
    }
    expect_session(testing_support::run(program_path("tutors"), session),
                   transcript_of(loop));
  }
}

TEST(TutorsSession, TutorStartedOnItsOwnComesBackToTheSuitesMenu) {
  // Each tutor started by itself, where the suite is installed (or built):
  // with no menu on PATH its hand-over starts the suite's own menu, which
  // starts the tutor again and takes it back; a menu of one's own on PATH
  // is started instead.
  const ScratchFolder scratch;
  const std::string no_menu = scratch.path() + "/no-menu";
  std::filesystem::create_directories(no_menu);
  const auto& tutors = testing_support::tutors();
  for (size_t number = 1; number <= tutors.size(); ++number) {
    const std::string& name = tutors[number - 1]->name;
    const SessionScript& problem = tutors[number - 1]->session("one_problem");
    SCOPED_TRACE(name);
    const SessionScript round =
        problem + chosen(number) + tutors_screens::choices("", {"Q"});
    Session alone;
    alone.input = {{testing_support::typed(answers_of(round))}};
    alone.path_first = no_menu;
    alone.path_only = true;
    expect_session(testing_support::run(program_path(name), alone),
                   transcript_of(round));

    Session own_menu;
    own_menu.input = {{testing_support::typed(answers_of(problem))}};
    expect_session(testing_support::run(program_path(name), own_menu),
                   transcript_of(problem) + testing_support::kMenuStarted);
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
  const SessionScript loop = both_loops().back();
  for (const auto& c : cases) {
    if (testing_support::programs_are_windows() && !c.on_windows) continue;
    SCOPED_TRACE(c.folder);
    const CopiedSuite suite(every_program(), c.folder);
    const Result result = testing_support::run(
        suite.path("tutors"),
        loop_session(loop, testing_support::Input::kPipe, ""));
    expect_session(result, transcript_of(loop));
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
  const SessionScript loop = both_loops().back();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CopiedSuite suite(every_program());
    const std::string menu_file = suite.path("tutors");
    bool replaced = false;
    Session session = loop_session(loop, testing_support::Input::kPipe, "");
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
    expect_session(testing_support::run(menu_file, session),
                   transcript_of(loop));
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
  // Six rounds of the last tutor, then at the seventh menu the suite's
  // processes are counted: the menu, and no more than two on their way out.
  // (On Windows, where a program started is waited for, each round once
  // left a tutor and a menu waiting.)
  const CopiedSuite suite(every_program());
  if (processes_marked(suite.mark()) < 0) GTEST_SKIP() << "no /proc";
  const std::string last = std::to_string(std::size(kTutors));
  const SessionScript& problem =
      testing_support::tutors().back()->session("one_problem");
  Session session;
  std::string shown;
  for (int round = 0; round < 6; ++round) {
    session.input.push_back({last + "\n"});
    for (const std::string& line : answers_of(problem)) {
      session.input.push_back({line + "\n"});
    }
    shown += menu({last}) + transcript_of(problem);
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

}  // namespace

namespace {

// The menu takes --help and --version alone, as GNU programs do: each
// prints and ends with status 0, before any screen. Anything else on its
// command line is a usage error, named on standard error, status 2, and
// no menu is shown.
TEST(TutorsOptions, HelpAndVersionPrintAndEndAnythingElseIsRefused) {
  Session session;
  session.input = {{"Q\n"}};
  session.arguments = {"--help"};
  const Result help = testing_support::run(program_path("tutors"), session);
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tutors [--help | --version]\n", 0), 0u)
      << help.out;
  EXPECT_EQ(help.out.find("Operations Tutors"), std::string::npos);
  EXPECT_EQ(help.err, "");

  session.arguments = {"--version"};
  const Result version = testing_support::run(program_path("tutors"), session);
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out.rfind("tutors (operations tutors) ", 0), 0u)
      << version.out;
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
  EXPECT_EQ(version.err, "");

  const struct {
    std::vector<std::string> arguments;
    std::string first_line;
  } refused[] = {
      {{"--frobnicate"}, "tutors: unrecognized option '--frobnicate'"},
      {{"-h"}, "tutors: unrecognized option '-h'"},
      {{"qstar"}, "tutors: unexpected argument 'qstar'"},
      {{"--help", "--version"}, "tutors: unexpected argument '--version'"},
      {{"--version", "-x"}, "tutors: unrecognized option '-x'"},
  };
  for (const auto& each : refused) {
    SCOPED_TRACE(each.first_line);
    session.arguments = each.arguments;
    const Result result = testing_support::run(program_path("tutors"), session);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, each.first_line +
                              "\nTry 'tutors --help' for more information.\n");
  }
}

}  // namespace
