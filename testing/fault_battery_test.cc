// Faults that only a kernel shows, against the real program of every tutor
// of the list: input that is closed or a folder, output that cannot be
// written, descriptors left non-blocking, a tight memory limit, the
// terminal a program writes to and what TERM says of it, a menu that PATH
// does not find or cannot start, input given back to the next program; and
// the number forms as each platform's build reads them. Nothing may crash,
// hang, or end with a misleading status. The faults of the dialogue itself,
// at every question, write and read, run in process
// (dialogue_faults_test.cc).

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/system.h"
#include "testing/console_screens.h"
#include "testing/registry.h"
#include "testing/session.h"
#include "testing/session_script.h"
#include "testing/test_support.h"
#include "tutors/tutors_test_screens.h"

namespace {

using testing_support::Answers;
using testing_support::Input;
using testing_support::kMaxLineLength;
using testing_support::kMenuStarted;
using testing_support::kNotANumber;
using testing_support::Output;
using testing_support::Program;
using testing_support::program_path;
using testing_support::Result;
using testing_support::ScratchFolder;
using testing_support::Session;
using testing_support::SessionScript;
using testing_support::typed;

// What follows a tutor's own screens where its hand-over starts the
// stand-in menu, and where it starts the suite's own menu, with Q left in
// the input for either (FaultBattery::expect_hand_over()).
const std::string kStandInMenuReadQ =
    std::string(kMenuStarted) + "[menu read: Q]\n";
const std::string kSuitesMenuReadQ = tutors_screens::menu({"Q"});

class FaultBattery : public ::testing::TestWithParam<const Program*> {
 protected:
  const Program& tutor() const { return *GetParam(); }
  std::string path() const { return program_path(tutor().name); }
  // One problem to the hand-over, and its first number question, where
  // the tests type their lines.
  const SessionScript& problem() const {
    return tutor().session("one_problem");
  }
  size_t data_step() const { return first_number_step(problem()); }
  std::string data_answer() const {
    return problem().steps[data_step()].answer;
  }

  Result run_text(const std::string& input) const {
    Session session;
    session.input = {{input}};
    return testing_support::run(path(), session);
  }
  // The problem, whole, through a pipe.
  Result run_problem() const { return run_text(typed(answers_of(problem()))); }
  // The problem with its data question answered `line`, and its own answer
  // after it where `refused`.
  Result run_with_data_line(const std::string& line, bool refused) const {
    return run_text(typed(answers_with(problem(), data_step(), line, refused)));
  }
  // What run_problem() showed, `base`, as run_with_data_line() shows it.
  std::string with_data_line(const std::string& base, const std::string& echo,
                             bool refused) const {
    return out_with(base, problem(), data_step(), echo, refused);
  }
  std::string without_hand_over(const std::string& out) const {
    EXPECT_TRUE(out.ends_with(kMenuStarted)) << out;
    return out.substr(0, out.size() - std::string(kMenuStarted).size());
  }
  // Runs the problem with `program`, `path_entry` alone as PATH, and Q for
  // any menu that reads after it, and checks its hand-over: `status`, the
  // tutor's own screens followed by `shown`, and "cannot start menu:
  // <reason>" on standard error where `reason` is not empty.
  void expect_hand_over(const std::string& program,
                        const std::string& path_entry, int status,
                        const std::string& shown, const char* reason) const {
    Session session;
    session.input = {{typed(answers_of(problem())) + "Q\n"}};
    session.path_first = path_entry;
    session.path_only = true;
    const Result result = testing_support::run(program, session);
    EXPECT_EQ(result.exit_status, status);
    EXPECT_EQ(result.err,
              *reason == '\0'
                  ? ""
                  : tutor().name + ": cannot start menu: " + reason + "\n");
    EXPECT_EQ(result.out, transcript_of(problem()) + shown);
  }
  // The tutor copied alone into `folder`: where the suite is installed,
  // its own menu would stand beside it. Returns the copy's path.
  std::string lone_copy(const std::string& folder) const {
    std::filesystem::create_directories(folder);
    const std::string copy =
        folder + "/" + std::filesystem::path(path()).filename().string();
    std::filesystem::copy_file(path(), copy);
    return copy;
  }
  // The tutor and the suite's own menu copied into `folder` as the suite
  // installs them: bin/TUTOR, bin/tutors and the link
  // lib/operations-tutors/menu to it; for Windows TUTOR.exe and
  // menu\menu.exe, a copy of tutors.exe. Returns the tutor's path.
  std::string installed_copy(const std::string& folder) const {
    const std::string menu = program_path("tutors");
    if (testing_support::programs_are_windows()) {
      std::filesystem::create_directories(folder + "/menu");
      std::filesystem::copy_file(menu, folder + "/menu/menu.exe");
      return lone_copy(folder);
    }
    std::filesystem::create_directories(folder + "/lib/operations-tutors");
    lone_copy(folder + "/bin");
    std::filesystem::copy_file(menu, folder + "/bin/tutors");
    std::filesystem::create_symlink("../../bin/tutors",
                                    folder + "/lib/operations-tutors/menu");
    return folder + "/bin/" + tutor().name;
  }
};

TEST_P(FaultBattery, StandardInputEmptyClosedOrADirectory) {
  const struct {
    const char* what;
    Input mode;
    const char* path;
    int status;
    const char* reason;  // what follows "<program>: " on standard error
  } cases[] = {
      {"empty", Input::kPipe, "", 0, ""},
      {"closed", Input::kClosed, "", 1,
       "cannot read standard input: Bad file descriptor\n"},
      {"a directory", Input::kPath, "/", 1,
       "cannot read standard input: Is a directory\n"},
  };
  const Result none = run_text("");
  for (const auto& c : cases) {
    // Under wine a closed descriptor and a directory reach a Windows
    // program as wine makes them, not as Windows would.
    if (testing_support::programs_are_windows() && c.status != 0) continue;
    SCOPED_TRACE(std::string("standard input ") + c.what);
    Session session;
    session.input_mode = c.mode;
    session.input_path = c.path;
    const Result result = testing_support::run(path(), session);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.err, *c.reason ? tutor().name + ": " + c.reason : "");
    // The first screen, its line ended, and nothing after it.
    EXPECT_EQ(result.out, none.out);
    EXPECT_EQ(result.out, shown_before(problem(), 0) + "\n");
  }
}

TEST_P(FaultBattery, RefusedAndAcceptedNumberForms) {
  // At the first data question, whose answer is a whole number such as
  // 400: forms of other text refused, forms of the same value taken, as
  // the build of each platform reads them.
  const std::string value = data_answer();
  ASSERT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << value;
  ASSERT_GE(value.size(), 2u);
  const std::string spaced = value.substr(0, 1) + " " + value.substr(1);
  // The value with an exponent: 400 as 4e2 and 4E+2.
  const size_t zeros = value.size() - 1 - value.find_last_not_of('0');
  const std::string digits = value.substr(0, value.size() - zeros);
  const std::string scaled = digits + "e" + std::to_string(zeros);
  const std::string scaled_up = digits + "E+" + std::to_string(zeros);
  const struct {
    std::string line;
    std::string echo;  // the line as written back: without its ends
    bool refused;
  } cases[] = {
      {"1,000", "1,000", true},
      {"$25", "$25", true},
      {"12abc", "12abc", true},
      {spaced, spaced, true},
      {" " + spaced + "\t", spaced, true},
      {"0x10", "0x10", true},
      {"nan", "nan", true},
      {"inf", "inf", true},
      {"-infinity", "-infinity", true},
      {std::string("4\0"
                   "00",
                   4),
       "4^@00", true},
      {"1e39", "1e39", true},
      {"-1e39", "-1e39", true},
      {value + " units", value + " units", true},
      {"four hundred", "four hundred", true},
      {value, value, false},
      {"  " + value + "  ", value, false},
      {"\t" + value, value, false},
      {value + "\r", value, false},
      {scaled, scaled, false},
      {scaled_up, scaled_up, false},
      {"+" + value, "+" + value, false},
      {value + ".", value + ".", false},
      {"0" + value + ".000", "0" + value + ".000", false},
      {value + "00e-2", value + "00e-2", false},
  };
  const Result base = run_problem();
  ASSERT_TRUE(base.out.ends_with(kMenuStarted));
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.line + "\"");
    const Result result = run_with_data_line(c.line, c.refused);
    EXPECT_EQ(result.out, with_data_line(base.out, c.echo, c.refused));
    EXPECT_EQ(result.exit_status, 0);
  }
}

// A file of `before`, a line of 1 GiB without its line end (a mebibyte of
// sevens, then a hole that the file system need not store, read as NUL
// bytes), and `after`.
void write_gibibyte_line(const std::string& name, const std::string& before,
                         const std::string& mebibyte,
                         const std::string& after) {
  std::ofstream(name, std::ios::binary) << before << mebibyte;
  std::filesystem::resize_file(name, before.size() + (1u << 30));
  std::ofstream(name, std::ios::binary | std::ios::app) << after;
}

TEST_P(FaultBattery, OneGibibyteLineInSixtyFourMebibytes) {
#ifdef TUTORS_SANITIZED
  GTEST_SKIP() << "sanitizers need more address space than the limit";
#endif
  // From a file, read ahead a buffer at a time. (Through a pipe each read
  // takes one byte, so as to leave the rest to the next program, and holds
  // no more than a line all the same: line_reader_test.cc reads lines past
  // the limit that way. A gibibyte would take minutes there.)
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string name = scratch.path() + "/input";
  const std::string mebibyte(1u << 20, '7');
  const Answers answers = answers_of(problem());
  const Result base = run_problem();
  const std::string before = typed(Answers(
      answers.begin(), answers.begin() + static_cast<ptrdiff_t>(data_step())));
  const std::string after = typed(Answers(
      answers.begin() + static_cast<ptrdiff_t>(data_step()), answers.end()));

  // The line is read to its end and refused, then the session goes on.
  write_gibibyte_line(name, before, mebibyte, "\n" + after);
  Session session;
  session.input_mode = Input::kPath;
  session.input_path = name;
  // An emulator (TUTORS_RUNNER) needs far more address space of its own;
  // there the line is still read to its end, but the bound is the native
  // run's to show.
  if (std::getenv("TUTORS_RUNNER") == nullptr) {
    session.address_space_limit = 64u << 20;
  }
  session.time_limit_seconds = 60;
  Result result = testing_support::run(path(), session);
  EXPECT_EQ(result.out,
            with_data_line(base.out, mebibyte.substr(0, kMaxLineLength), true));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);

  // With no line end at all, the input ends on it.
  write_gibibyte_line(name, before, mebibyte, "");
  result = testing_support::run(path(), session);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  const std::string question = question_at(problem(), data_step());
  EXPECT_EQ(result.out, shown_before(problem(), data_step()) +
                            mebibyte.substr(0, kMaxLineLength) + "\n" +
                            kNotANumber + question + "\n");
}

TEST_P(FaultBattery, OutputThatCannotBeWritten) {
  const struct {
    const char* what;
    Output mode;
    const char* path;
    size_t close_after;
    const char* reason;
  } cases[] = {
      {"a read-only descriptor", Output::kReadOnly, "", 0,
       "Bad file descriptor"},
      {"a closed descriptor", Output::kClosed, "", 0, "Bad file descriptor"},
      {"/dev/full", Output::kPath, "/dev/full", 0, "No space left on device"},
      {"a pipe with no reader", Output::kPipe, "", 0, "Broken pipe"},
      {"a pipe closed at the first question", Output::kPipe, "", 10,
       "Broken pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("writing to ") + c.what);
    Session session;
    session.input = {{typed(answers_of(tutor().session("walk")))}};
    session.output_mode = c.mode;
    session.output_path = c.path;
    session.close_output_after = c.close_after;
    session.hold_input_until_output_closed = true;
    session.ignore_sigpipe = true;
    const Result result = testing_support::run(path(), session);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.signal, 0);
    EXPECT_FALSE(result.timed_out);
    // Nothing else on standard error: the stand-in menu never ran.
    EXPECT_EQ(result.err, tutor().name + ": cannot write to standard output: " +
                              c.reason + "\n");
  }
}

TEST_P(FaultBattery, MenuThatCannotBeStarted) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "Windows finds programs by PATHEXT: see MenuOnWindows";
  }
  const ScratchFolder scratch;
  const std::string folder = scratch.path();
  ASSERT_FALSE(folder.empty());
  const std::string not_executable = folder + "/not-executable";
  const std::string empty = folder + "/empty";
  const std::string directory = folder + "/directory";
  for (const std::string& made : {not_executable, empty, directory}) {
    ASSERT_EQ(::mkdir(made.c_str(), 0755), 0) << made;
  }
  std::ofstream(not_executable + "/menu") << "#!/bin/sh\necho started\n";
  ASSERT_EQ(::chmod((not_executable + "/menu").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((directory + "/menu").c_str(), 0755), 0);
  // Entries longer than a path may be: execvp fails on them without saying
  // why.
  const std::string too_long = "/" + std::string(PATH_MAX, 'x');
  const struct {
    std::string path;
    int status;
    const char* reason;  // empty when the stand-in menu runs
  } cases[] = {
      {empty, 127, "not found"},
      {directory, 127, "not found"},
      {too_long + ":" + too_long, 127, "not found"},
      {directory + ":" + too_long + ":" + empty, 127, "not found"},
      {not_executable, 126, "Permission denied"},
      {not_executable + ":" + directory, 126, "Permission denied"},
      // As a shell does, a file that may not be run is passed over.
      {not_executable + ":" + testing_support::menu_folder(), 0, ""},
      {too_long + ":" + testing_support::menu_folder(), 0, ""},
  };
  // Where the suite's own menu is not installed beside the tutor.
  const std::string lone = lone_copy(folder + "/lone");
  for (const auto& c : cases) {
    SCOPED_TRACE("PATH " + c.path.substr(0, 100));
    expect_hand_over(lone, c.path, c.status, *c.reason ? "" : kStandInMenuReadQ,
                     c.reason);
  }
}

TEST_P(FaultBattery, MenuOnWindows) {
  if (!testing_support::programs_are_windows()) {
    GTEST_SKIP() << "for Windows programs under wine";
  }
  // Found as PowerShell finds a command: through PATH with PATHEXT, and
  // never from the working folder unless PATH names it.
  const ScratchFolder scratch;
  const std::string folder = scratch.path();
  ASSERT_FALSE(folder.empty());
  const auto make = [&](const std::string& name, const std::string& text) {
    const std::string file = folder + "/" + name;
    const size_t slash = file.rfind('/');
    std::filesystem::create_directories(file.substr(0, slash));
    std::ofstream(file, std::ios::binary) << text;
  };
  const std::string stand_in = testing_support::menu_folder() + "/menu.exe";
  std::filesystem::create_directories(folder + "/exe");
  std::filesystem::copy_file(stand_in, folder + "/exe/menu.exe");
  make("batch/menu.bat", "@echo [menu.bat started]\r\n@exit /b 3\r\n");
  make("both/menu.cmd", "@echo [menu.cmd started]\r\n");
  std::filesystem::copy_file(stand_in, folder + "/both/menu.exe");
  make("broken/menu.exe", "not a program\n");
  std::filesystem::create_directories(folder + "/folder/menu.exe");
  std::filesystem::create_directories(folder + "/none");
  std::filesystem::create_directories(folder + "/working");
  std::filesystem::copy_file(stand_in, folder + "/working/menu.exe");
  // A batch file whose path cmd.exe would expand (%OS% is Windows_NT), and
  // the one it would run in its place.
  make("p%OS%q/menu.bat", "@echo [p%%OS%%q started]\r\n");
  make("pWindows_NTq/menu.bat", "@echo [pWindows_NTq started]\r\n");
  // A file PATHEXT names (wine's has .JS) that cannot be started itself.
  make("script/menu.js", "WScript.Echo('menu.js');\n");
  const struct {
    const char* what;
    std::string path, working;
    int status;
    std::string shown;  // what follows the program's own output
    std::string err;
  } cases[] = {
      {"nothing on PATH", folder + "/none", "", 127, "",
       "cannot start menu: not found"},
      {"only a folder named menu.exe", folder + "/folder", "", 127, "",
       "cannot start menu: not found"},
      {"only in the working folder", folder + "/none", folder + "/working", 127,
       "", "cannot start menu: not found"},
      {"menu.exe", folder + "/exe", "", 0, kMenuStarted, ""},
      {"menu.bat, with its status", folder + "/batch", "", 3,
       "[menu.bat started]\r\n", ""},
      {".EXE before .CMD in PATHEXT", folder + "/both", "", 0, kMenuStarted,
       ""},
      {"not a program", folder + "/broken", "", 126, "",
       "cannot start menu: Exec format error"},
      {"a batch file whose path cmd would change", folder + "/p%OS%q", "", 126,
       "", "cannot start menu: its path has characters cmd.exe would change"},
      {"passed over for the next", folder + "/p%OS%q:" + folder + "/exe", "", 0,
       kMenuStarted, ""},
      {"menu.js before menu.exe", folder + "/script:" + folder + "/exe", "", 0,
       kMenuStarted, ""},
      {"a quoted entry", "\"" + folder + "/exe\"", "", 0, kMenuStarted, ""},
  };
  const std::string own = without_hand_over(run_problem().out);
  // Where the suite's own menu is not installed beside the tutor.
  const std::string lone = lone_copy(folder + "/lone");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session session;
    session.input = {{typed(answers_of(problem()))}};
    session.path_first = c.path;
    session.path_only = true;
    session.working_directory = c.working;
    const Result result = testing_support::run(lone, session);
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.out, own + c.shown);
    EXPECT_EQ(result.err,
              c.err.empty() ? "" : tutor().name + ": " + c.err + "\n");
  }
}

TEST_P(FaultBattery, SuitesOwnMenuWherePathHasNone) {
  // Where PATH has no menu that can be started, the tutor hands over to the
  // suite's menu installed with it, found from the tutor's own file; a menu
  // on PATH comes first. Where that one is not there either, or cannot be
  // started, the hand-over fails as it did without it.
  const ScratchFolder scratch;
  const std::string folder = scratch.path();
  ASSERT_FALSE(folder.empty());
  const bool windows = testing_support::programs_are_windows();
  const std::string none = folder + "/none";
  std::filesystem::create_directories(none);
  const std::string installed = installed_copy(folder + "/suite");
  const std::string lone = lone_copy(folder + "/lone");
  // A suite's menu that cannot be started: no program, and on POSIX not
  // one that may be run either; and (on POSIX) a link that leads nowhere.
  const std::string broken = installed_copy(folder + "/broken");
  const std::string menu_file =
      windows ? "/broken/menu/menu.exe" : "/broken/bin/tutors";
  std::filesystem::remove(folder + menu_file);
  std::ofstream(folder + menu_file) << "not a program\n";
  std::filesystem::permissions(folder + menu_file,
                               std::filesystem::perms::owner_read);
  const std::string dangling = installed_copy(folder + "/dangling");
  std::filesystem::remove(folder + "/dangling/bin/tutors");
  // A menu on PATH that may not be run, which a shell passes over.
  std::filesystem::create_directories(folder + "/locked");
  std::ofstream(folder + "/locked/menu") << "#!/bin/sh\necho locked\n";
  // Started through a link in another folder, which names the link as its
  // argv[0].
  std::filesystem::create_directories(folder + "/elsewhere");
  const std::string linked = folder + "/elsewhere/" + tutor().name;
  if (!windows) std::filesystem::create_symlink(installed, linked);

  const char* cannot_start =
      windows ? "Exec format error" : "Permission denied";
  const struct {
    const char* what;
    std::string program, path;
    int status;
    std::string shown;  // what follows the tutor's own screens
    const char* reason;
    bool posix_only;
  } cases[] = {
      {"nothing on PATH", installed, none, 0, kSuitesMenuReadQ, "", false},
      {"a menu of one's own on PATH", installed, testing_support::menu_folder(),
       0, kStandInMenuReadQ, "", false},
      {"a menu on PATH that may not be run", installed, folder + "/locked", 0,
       kSuitesMenuReadQ, "", true},
      {"started through a link", linked, none, 0, kSuitesMenuReadQ, "", true},
      {"the suite's menu not installed", lone, none, 127, "", "not found",
       false},
      {"the suite's menu a link that leads nowhere", dangling, none, 127, "",
       "not found", true},
      {"the suite's menu cannot be started", broken, none, 126, "",
       cannot_start, false},
  };
  for (const auto& c : cases) {
    if (windows && c.posix_only) continue;
    SCOPED_TRACE(c.what);
    expect_hand_over(c.program, c.path, c.status, c.shown, c.reason);
  }
}

TEST_P(FaultBattery, DescriptorsLeftNonBlocking) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "a POSIX descriptor flag";
  }
  // Input that is not there yet, and output that is full, on descriptors a
  // parent left non-blocking: the program waits, and the session is exactly
  // that of blocking ones. Output pipes of one page, not read at first, and
  // refused lines at the data question, some longer than the pipe holds,
  // make the output meet a full pipe, within a write and between writes.
  Answers answers = answers_of(problem());
  Answers refused(60, "x");
  refused.insert(refused.end(), 3, std::string(kMaxLineLength, 'x'));
  answers.insert(answers.begin() + static_cast<ptrdiff_t>(data_step()),
                 refused.begin(), refused.end());
  // The session ends at end of input: what the stand-in menu would make
  // of descriptors left non-blocking is not this program's to show.
  answers.pop_back();
  const std::string input = typed(answers);
  const Result blocking = run_text(input);
  ASSERT_EQ(blocking.exit_status, 0);
  ASSERT_GT(blocking.out.size(), 8192u);
  const struct {
    const char* what;
    bool input, output;
  } cases[] = {
      {"input", true, false},
      {"output", false, true},
      {"input and output", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("non-blocking ") + c.what);
    Session session;
    session.input = {{input}};
    session.nonblocking_input = c.input;
    session.nonblocking_output = c.output;
    session.input_delay_seconds = 0.2;
    session.reading_delay_seconds = 0.2;
    session.pipe_size = 4096;
    const Result result = testing_support::run(path(), session);
    EXPECT_EQ(result.out, blocking.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
  }

  // A message for a full standard error waits too, and is not lost.
  SCOPED_TRACE("non-blocking full error");
  Session session;
  session.input = {{input}};
  session.output_mode = Output::kPath;
  session.output_path = "/dev/full";
  session.nonblocking_error = true;
  session.pipe_size = 4096;
  session.error_prefill = 4096;
  session.reading_delay_seconds = 0.2;
  const Result result = testing_support::run(path(), session);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, std::string(4096, 'x') + tutor().name +
                            ": cannot write to standard output: No space "
                            "left on device\n");
}

TEST_P(FaultBattery, TerminalsThatCannotClear) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "a POSIX terminal: a Windows console decides by its mode";
  }
  // On a terminal the screen is cleared with an escape sequence, except
  // where TERM says it cannot be: there, as on a pipe, with a form feed.
  const std::string escape = "\x1b[H\x1b[2J";
  const struct {
    std::optional<std::string> term;  // "" removes TERM
    Output output;
    bool escapes;
  } cases[] = {
      {"xterm-256color", Output::kTerminal, true},
      {"vt100", Output::kTerminal, true},
      {"dumb", Output::kTerminal, false},
      {"", Output::kTerminal, false},
      {"xterm-256color", Output::kPipe, false},
  };
  const Result base = run_problem();
  for (const auto& c : cases) {
    SCOPED_TRACE("TERM=" + (c.term->empty() ? "(unset)" : *c.term) +
                 (c.output == Output::kTerminal ? " on a terminal" : ""));
    Session session;
    session.input = {{typed(answers_of(problem()))}};
    session.output_mode = c.output;
    session.term = c.term;
    const Result result = testing_support::run(path(), session);
    std::string expected = base.out;
    if (c.escapes) {
      for (size_t at = expected.find('\f'); at != std::string::npos;
           at = expected.find('\f', at)) {
        expected.replace(at, 1, escape);
      }
    }
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.exit_status, 0);
  }
}

TEST_P(FaultBattery, InputLeftOverGoesToMenuFromAFile) {
  // A file gives back what was read ahead.
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string name = scratch.path() + "/input";
  std::ofstream(name) << typed(answers_of(problem()))
                      << "for the menu\nand more\n";
  Session session;
  session.input_mode = Input::kPath;
  session.input_path = name;
  const Result result = testing_support::run(path(), session);
  EXPECT_TRUE(result.out.ends_with(std::string(kMenuStarted) +
                                   "[menu read: for the menu]\n"))
      << result.out;
  EXPECT_EQ(result.exit_status, 0);
}

TEST_P(FaultBattery, ByteOrderMarkAtTheStartOfInputIsNoPartOfTheFirstAnswer) {
  // Windows editors and PowerShell start a UTF-8 file with EF BB BF: at the
  // very start of the input it is dropped, from a file, and through a pipe
  // in one piece or cut inside the mark, so the session is the one without
  // it, the menu's line after it included. Elsewhere the three bytes are
  // part of their answer: at the data question they are refused.
  const std::string mark = "\xEF\xBB\xBF";
  const std::string answers = typed(answers_of(problem())) + "for the menu\n";
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  const struct {
    const char* what;
    Input mode;
    std::vector<std::string> cut;  // the pipe's writes, after the mark's
  } cases[] = {
      {"a file", Input::kPath, {}},
      {"a pipe", Input::kPipe, {mark + answers}},
      {"a pipe, cut inside the mark",
       Input::kPipe,
       {mark.substr(0, 1), mark.substr(1) + answers}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = scratch.path() + "/input";
    Session with, without;
    with.input_mode = without.input_mode = c.mode;
    if (c.mode == Input::kPath) {
      std::ofstream(name, std::ios::binary) << mark << answers;
      std::ofstream(name + "-without", std::ios::binary) << answers;
      with.input_path = name;
      without.input_path = name + "-without";
    } else {
      for (const std::string& text : c.cut) with.input.push_back({text});
      without.input = {{answers}};
    }
    const Result result = testing_support::run(path(), with);
    EXPECT_EQ(result.out, testing_support::run(path(), without).out);
    EXPECT_TRUE(result.out.ends_with(std::string(kMenuStarted) +
                                     "[menu read: for the menu]\n"))
        << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
  }
  SCOPED_TRACE("at the data question");
  const Result base = run_problem();
  const Result result = run_with_data_line(mark + data_answer(), true);
  EXPECT_EQ(result.out,
            with_data_line(base.out, "\\xef\\xbb\\xbf" + data_answer(), true));
}

TEST_P(FaultBattery, InputLeftOverGoesToMenuThroughAPipe) {
  // A pipe cannot take back what was read ahead: each read takes a byte,
  // and the program reads no further than its last answer's line end,
  // whether its lines end in LF or CR LF and however the pipe cuts them.
  for (const char* line_end : {"\n", "\r\n"}) {
    SCOPED_TRACE(*line_end == '\r' ? "CR LF" : "LF");
    std::string answers;
    for (const std::string& answer : answers_of(problem())) {
      answers += answer + line_end;
    }
    Session session;
    session.input = {{answers + "for the menu"}, {"\nand more\n"}};
    const Result result = testing_support::run(path(), session);
    EXPECT_TRUE(result.out.ends_with(std::string(kMenuStarted) +
                                     "[menu read: for the menu]\n"))
        << result.out;
    EXPECT_EQ(result.exit_status, 0);
  }
}

// Sets an environment variable of this process, and so of the programs it
// runs, for the scope; removes it after.
class Variable {
 public:
  Variable(const char* name, const std::string& value) : name_(name) {
    ::setenv(name, value.c_str(), 1);
  }
  ~Variable() { ::unsetenv(name_); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
};

TEST_P(FaultBattery, HandOverToTheMenuThatStartedIt) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "on Windows the menu waits for its tutor to end: see "
                    "TutorsSession.ChainOfProcessesStaysBounded";
  }
  // A tutor that the suite's menu started carries the menu's absolute path
  // in its mark: its hand-over runs that program, whatever PATH holds. A
  // mark that is no absolute path was not left by the menu, and PATH is
  // searched as without one.
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string none = scratch.path() + "/none";
  const std::string other = scratch.path() + "/other";
  const std::string locked = scratch.path() + "/locked";
  for (const std::string& made : {none, other}) {
    ASSERT_EQ(::mkdir(made.c_str(), 0755), 0) << made;
  }
  std::ofstream(other + "/menu") << "#!/bin/sh\necho another menu\n";
  ASSERT_EQ(::chmod((other + "/menu").c_str(), 0755), 0);
  std::ofstream(locked) << "#!/bin/sh\necho started\n";
  ASSERT_EQ(::chmod(locked.c_str(), 0644), 0);
  const std::string stand_in = testing_support::menu_folder() + "/menu";
  // The tutor as installed, the suite's own menu beside it, and alone.
  const std::string installed = installed_copy(scratch.path() + "/suite");
  const std::string lone = lone_copy(scratch.path() + "/lone");
  const struct {
    const char* what;
    std::string mark, path, program;
    int status;
    std::string shown;  // what follows the tutor's own screens
    const char* reason;
  } cases[] = {
      {"the menu, with no menu on PATH", stand_in, none, installed, 0,
       kStandInMenuReadQ, ""},
      {"the menu, not another on PATH", stand_in, other, installed, 0,
       kStandInMenuReadQ, ""},
      // Not the suite's menu beside it either: the mark names the one.
      {"a file that is not there", none + "/menu",
       testing_support::menu_folder(), installed, 127, "", "not found"},
      {"a file that may not be run", locked, testing_support::menu_folder(),
       installed, 126, "", "Permission denied"},
      {"a relative path", "menu", testing_support::menu_folder(), installed, 0,
       kStandInMenuReadQ, ""},
      {"a relative path, nothing on PATH", "menu", none, installed, 0,
       kSuitesMenuReadQ, ""},
      {"a relative path, nothing on PATH or beside", "menu", none, lone, 127,
       "", "not found"},
      {"empty", "", testing_support::menu_folder(), installed, 0,
       kStandInMenuReadQ, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Variable mark(console::system::kMenuMark, c.mark);
    expect_hand_over(c.program, c.path, c.status, c.shown, c.reason);
  }
}

INSTANTIATE_TEST_SUITE_P(, FaultBattery,
                         ::testing::ValuesIn(testing_support::tutors()),
                         [](const auto& each) { return each.param->name; });

}  // namespace
