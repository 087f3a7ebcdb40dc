// Faults from the keyboard, a pipe or a broken terminal, against both real
// programs: nothing may crash, hang, or end with a misleading status.

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/line_reader.h"
#include "console/system.h"
#include "testing/console_screens.h"
#include "testing/session.h"
#include "testing/test_support.h"

namespace {

using testing_support::Chunk;
using testing_support::Input;
using testing_support::kMenuStarted;
using testing_support::kNotANumber;
using testing_support::kPause;
using testing_support::Output;
using testing_support::program_path;
using testing_support::Result;
using testing_support::run;
using testing_support::Session;

struct Program {
  const char* name;
  // A session with its first data prompt answered "400".
  std::vector<std::string> simple;
  // One problem ended by asking for another, to insert before the simple
  // session's first data prompt.
  std::vector<std::string> another;
};

const Program kPrograms[] = {
    {"qstar",
     {"", "", "", "400", "25", "K", "2", "N", "N"},
     {"5200", "1", "C", "0.5", "2", "0", "Y", "52", "2", "0", "", "Y"}},
    {"buildbuy",
     {"", "400", "5", "15", "N", "N"},
     {"1000", "5", "15", "N", "Y"}},
};

std::string lines_of(const std::vector<std::string>& answers, size_t count,
                     bool last_line_end = true) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += answers[i];
    if (i + 1 < count || last_line_end) text += '\n';
  }
  return text;
}

Result run_text(const Program& program, const std::string& input) {
  Session session;
  session.input = {{input}};
  return run(program_path(program.name), session);
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether `out` ends with the stand-in menu started, and the line it read
// where input was left over for it.
bool handed_over(const std::string& out) {
  const size_t started = out.rfind(kMenuStarted);
  if (started == std::string::npos) return false;
  const std::string rest =
      out.substr(started + std::string(kMenuStarted).size());
  return rest.empty() || (rest.rfind("[menu read: ", 0) == 0 &&
                          rest.find('\n') == rest.size() - 1);
}

// Answers that pass through every question and every re-asking loop, and
// end with the hand-over: the fuzzing seed kept for that.
std::vector<std::string> every_question(const Program& program) {
  const std::string path = std::string(TUTORS_FUZZ_FOLDER) + "/seeds/" +
                           program.name + "/every-question";
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> answers;
  for (std::string line; std::getline(file, line);) answers.push_back(line);
  EXPECT_FALSE(answers.empty()) << "cannot read " << path;
  return answers;
}

// What the program shows when the input ends before the answer at `index`:
// everything up to the question that answer answers, without the line end
// that the end of input adds.
std::string shown_before(const Program& program,
                         const std::vector<std::string>& answers,
                         size_t index) {
  std::string out = run_text(program, lines_of(answers, index)).out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The last line of what `shown_before` gave: the question's line.
std::string question_in(const std::string& shown) {
  const size_t start = shown.find_last_of("\n\f");
  return start == std::string::npos ? shown : shown.substr(start + 1);
}

// Whether `out`, the output of a session that answered the question at the
// end of `shown` with `answer`, asks it again right after: its line once
// more, after the line of a refused number or not.
bool asks_again(const std::string& shown, const std::string& answer,
                const std::string& out) {
  const std::string echoed = shown + answer + "\n";
  const std::string question = question_in(shown);
  return out.rfind(echoed + question, 0) == 0 ||
         out.rfind(echoed + kNotANumber + question, 0) == 0;
}

// Whether the answer at `index` is read as a number: a line that is no
// number, typed before it, is refused there.
bool reads_a_number(const Program& program,
                    const std::vector<std::string>& answers, size_t index) {
  std::vector<std::string> probe = answers;
  probe.insert(probe.begin() + static_cast<ptrdiff_t>(index), "?");
  const std::string out = run_text(program, lines_of(probe, probe.size())).out;
  return out.find("?\n" + kNotANumber) != std::string::npos;
}

// The simple session's first data prompt: the index of its answer, and its
// question's line.
struct DataPrompt {
  size_t index;
  std::string question;
};

const DataPrompt& data_prompt(const Program& program) {
  static std::map<std::string, DataPrompt> found;
  auto known = found.find(program.name);
  if (known == found.end()) {
    size_t index = 0;
    while (index < program.simple.size() &&
           !reads_a_number(program, program.simple, index)) {
      ++index;
    }
    EXPECT_LT(index, program.simple.size()) << "no data prompt";
    known =
        found
            .emplace(program.name,
                     DataPrompt{index, question_in(shown_before(
                                           program, program.simple, index))})
            .first;
  }
  return known->second;
}

// The indices of `answers` that answer a number question.
std::vector<size_t> number_answers(const Program& program,
                                   const std::vector<std::string>& answers) {
  std::vector<size_t> found;
  for (size_t i = 0; i < answers.size(); ++i) {
    if (reads_a_number(program, answers, i)) found.push_back(i);
  }
  return found;
}

TEST(FaultBattery, EndOfInputAtEveryReadPoint) {
  for (const Program& program : kPrograms) {
    const std::vector<std::string> answers = every_question(program);
    const Result whole = run_text(program, lines_of(answers, answers.size()));
    ASSERT_EQ(whole.exit_status, 0) << program.name;
    ASSERT_TRUE(ends_with(whole.out, kMenuStarted)) << program.name;
    for (size_t count = 0; count < answers.size(); ++count) {
      SCOPED_TRACE(std::string(program.name) + " after " +
                   std::to_string(count) + " answers");
      const Result result = run_text(program, lines_of(answers, count));
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.err, "");
      // Everything up to the next question, then the line ended; the next
      // thing a whole session shows there is the answer to that question.
      ASSERT_TRUE(ends_with(result.out, "\n"));
      const size_t shown = result.out.size() - 1;
      EXPECT_EQ(result.out.substr(0, shown), whole.out.substr(0, shown));
      EXPECT_EQ(whole.out.substr(shown, answers[count].size() + 1),
                answers[count] + "\n");
    }
    // A last line without a line end is still a line.
    const Result unended =
        run_text(program, lines_of(answers, answers.size(), false));
    EXPECT_EQ(unended.out, whole.out) << program.name;
    EXPECT_EQ(unended.exit_status, 0) << program.name;
  }
}

TEST(FaultBattery, StandardInputEmptyClosedOrADirectory) {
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
  for (const Program& program : kPrograms) {
    const Result none = run_text(program, "");
    for (const auto& c : cases) {
      // Under wine a closed descriptor and a directory reach a Windows
      // program as wine makes them, not as Windows would.
      if (testing_support::programs_are_windows() && c.status != 0) continue;
      SCOPED_TRACE(std::string(program.name) + ", standard input " + c.what);
      Session session;
      session.input_mode = c.mode;
      session.input_path = c.path;
      const Result result = run(program_path(program.name), session);
      EXPECT_EQ(result.exit_status, c.status);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.err,
                *c.reason ? std::string(program.name) + ": " + c.reason : "");
      // The first screen, its line ended, and nothing after it.
      EXPECT_EQ(result.out, none.out);
      EXPECT_FALSE(ends_with(result.out, kMenuStarted));
    }
  }
}

// The simple session with its data answer typed as `line`, written back as
// `echo`, then refused (the question again, answered "400") or not.
std::string with_data_line(const Program& program, const std::string& base,
                           const std::string& echo, bool refused) {
  const std::string typed = data_prompt(program).question + "400\n";
  std::string expected = base;
  const size_t at = expected.find(typed);
  expected.replace(at, typed.size(),
                   data_prompt(program).question + echo + "\n" +
                       (refused ? kNotANumber + typed : ""));
  return expected;
}

// The simple session with its first data answer typed as `line`, and
// "400" after it where it is refused.
Result run_with_data_line(const Program& program, const std::string& line,
                          bool refused) {
  std::vector<std::string> answers = program.simple;
  answers[data_prompt(program).index] = line;
  if (refused) {
    answers.insert(answers.begin() + 1 +
                       static_cast<ptrdiff_t>(data_prompt(program).index),
                   "400");
  }
  return run_text(program, lines_of(answers, answers.size()));
}

TEST(FaultBattery, RefusedAndAcceptedNumberForms) {
  const struct {
    std::string line;
    std::string echo;  // the line as written back: without its ends
    bool refused;
  } cases[] = {
      {"1,000", "1,000", true},
      {"$25", "$25", true},
      {"12abc", "12abc", true},
      {"4 00", "4 00", true},
      {" 4 00\t", "4 00", true},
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
      {"400 units", "400 units", true},
      {"four hundred", "four hundred", true},
      {"400", "400", false},
      {"  400  ", "400", false},
      {"\t400", "400", false},
      {"400\r", "400", false},
      {"4e2", "4e2", false},
      {"4E+2", "4E+2", false},
      {"+400", "+400", false},
      {"400.", "400.", false},
      {"0400.000", "0400.000", false},
      {"40000e-2", "40000e-2", false},
  };
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    ASSERT_TRUE(ends_with(base.out, kMenuStarted));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " \"" + c.line + "\"");
      const Result result = run_with_data_line(program, c.line, c.refused);
      EXPECT_EQ(result.out,
                with_data_line(program, base.out, c.echo, c.refused));
      EXPECT_EQ(result.exit_status, 0);
    }
  }
}

TEST(FaultBattery, LineLimitDoesNotCountTheLineEnd) {
  // A number of exactly the limit's length, with LF or CR LF, is read; one
  // byte more is too long, whatever the line end.
  const std::string fits =
      std::string(console::kMaxLineLength - 3, '0') + "400";
  const std::string over = "0" + fits;
  const struct {
    std::string line;
    std::string echo;
    bool refused;
  } cases[] = {
      {fits, fits, false},
      {fits + "\r", fits, false},
      {over, over.substr(0, console::kMaxLineLength), true},
      {over + "\r", over.substr(0, console::kMaxLineLength), true},
      {fits + " \r", fits, true},
  };
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto& c = cases[i];
      SCOPED_TRACE(std::string(program.name) + " case " + std::to_string(i));
      const Result result = run_with_data_line(program, c.line, c.refused);
      EXPECT_EQ(
          result.out,
          with_data_line(program, base.out,
                         c.echo.substr(0, console::kMaxLineLength), c.refused));
      EXPECT_EQ(result.exit_status, 0);
    }
  }
}

TEST(FaultBattery, WrittenBackAnswersCannotControlTheTerminal) {
  // Answers from a file: what they would do to whoever reads the output.
  // Each is refused as a number and shown in a visible form; so is every
  // byte of UTF-8, which can carry a C1 control's value.
  const struct {
    const char* what;
    std::string line;
    std::string echo;
  } cases[] = {
      {"set the window title", "\x1b]0;owned\x07", "^[]0;owned^G"},
      {"clear the screen", "\x1b[2J\x1b[H400", "^[[2J^[[H400"},
      {"change the colours", "\x1b[31m400", "^[[31m400"},
      {"overwrite with backspaces", "999\b\b\b400", "999^H^H^H400"},
      {"overwrite with a carriage return", "999\r400", "999^M400"},
      {"a NUL",
       std::string("4\0"
                   "00",
                   4),
       "4^@00"},
      {"DEL", "400\x7f", "400^?"},
      {"an 8-bit CSI, as UTF-8",
       "\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},
      {"an 8-bit CSI, a stray byte",
       "\x9b"
       "2J",
       "\\x9b2J"},
      {"bytes that are not UTF-8", "400\xff\xc0\xaf", "400\\xff\\xc0\\xaf"},
      {"an 8-bit CSI inside well-formed UTF-8 (U+201B)",
       "\xe2\x80\x9b"
       "2J",
       "\\xe2\\x80\\x9b2J"},
      {"printable UTF-8",
       "\xe2\x82\xac"
       "400 \xc3\xa9t\xc3\xa9",
       "\\xe2\\x82\\xac"
       "400 \\xc3\\xa9t\\xc3\\xa9"},
  };
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ": " + c.what);
      const Result result = run_with_data_line(program, c.line, true);
      EXPECT_EQ(result.out, with_data_line(program, base.out, c.echo, true));
      EXPECT_EQ(result.exit_status, 0);
    }
  }
}

TEST(FaultBattery, PausesTakeAnyLine) {
  // Nothing reads a pause's value: every line moves on, refused by no one.
  const std::string too_long(console::kMaxLineLength + 10, '9');
  const struct {
    std::string line;
    std::string echo;
  } cases[] = {
      {"abc", "abc"},
      {"1e39", "1e39"},
      {"\x1b[2J", "^[[2J"},
      {too_long, too_long.substr(0, console::kMaxLineLength)},
  };
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " \"" + c.echo + "\"");
      std::vector<std::string> changed = answers;
      changed[0] = c.line;
      const Result result =
          run_text(program, lines_of(changed, changed.size()));
      std::string expected = base.out;
      const std::string pause = kPause + "\n";
      expected.replace(expected.find(pause), pause.size(),
                       kPause + c.echo + "\n");
      EXPECT_EQ(result.out, expected);
      EXPECT_EQ(result.exit_status, 0);
    }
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

TEST(FaultBattery, OneGibibyteLineInSixtyFourMebibytes) {
#ifdef TUTORS_SANITIZED
  GTEST_SKIP() << "sanitizers need more address space than the limit";
#endif
  // From a file, read ahead a buffer at a time. (Through a pipe each read
  // takes one byte, so as to leave the rest to the next program, and holds
  // no more than a line all the same: line_reader_test.cc reads lines past
  // the limit that way. A gibibyte would take minutes there.)
  const testing_support::ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string name = scratch.path() + "/input";
  const std::string mebibyte(1u << 20, '7');
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    const std::string before = lines_of(answers, data_prompt(program).index);
    const std::string after =
        lines_of(std::vector<std::string>(
                     answers.begin() +
                         static_cast<ptrdiff_t>(data_prompt(program).index),
                     answers.end()),
                 answers.size() - data_prompt(program).index);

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
    Result result = run(program_path(program.name), session);
    EXPECT_EQ(
        result.out,
        with_data_line(program, base.out,
                       mebibyte.substr(0, console::kMaxLineLength), true));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);

    // With no line end at all, the input ends on it.
    write_gibibyte_line(name, before, mebibyte, "");
    result = run(program_path(program.name), session);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(ends_with(
        result.out, data_prompt(program).question +
                        mebibyte.substr(0, console::kMaxLineLength) + "\n" +
                        kNotANumber + data_prompt(program).question + "\n"));
  }
}

TEST(FaultBattery, OutputThatCannotBeWritten) {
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
  for (const Program& program : kPrograms) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " writing to " + c.what);
      Session session;
      const std::vector<std::string> answers = every_question(program);
      session.input = {{lines_of(answers, answers.size())}};
      session.output_mode = c.mode;
      session.output_path = c.path;
      session.close_output_after = c.close_after;
      session.hold_input_until_output_closed = true;
      session.ignore_sigpipe = true;
      const Result result = run(program_path(program.name), session);
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_FALSE(result.timed_out);
      // Nothing else on standard error: the stand-in menu never ran.
      EXPECT_EQ(result.err,
                std::string(program.name) +
                    ": cannot write to standard output: " + c.reason + "\n");
    }
  }
}

using testing_support::ScratchFolder;

// Runs the simple session of `program`, whose whole output is `base`, with
// `path` alone as PATH, and checks its hand-over: to the stand-in menu
// where `reason` is empty, else "cannot start menu: <reason>" and `status`.
void expect_hand_over(const Program& program, const Result& base,
                      const std::string& path, int status, const char* reason) {
  Session session;
  session.input = {{lines_of(program.simple, program.simple.size())}};
  session.path_first = path;
  session.path_only = true;
  const Result result = run(program_path(program.name), session);
  EXPECT_EQ(result.exit_status, status);
  if (*reason == '\0') {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, base.out);
    return;
  }
  EXPECT_EQ(result.err, std::string(program.name) +
                            ": cannot start menu: " + reason + "\n");
  EXPECT_EQ(
      result.out,
      base.out.substr(0, base.out.size() - std::string(kMenuStarted).size()));
}

TEST(FaultBattery, MenuThatCannotBeStarted) {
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
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " with PATH " +
                   c.path.substr(0, 100));
      expect_hand_over(program, base, c.path, c.status, c.reason);
    }
  }
}

TEST(FaultBattery, MenuOnWindows) {
  if (!testing_support::programs_are_windows()) {
    GTEST_SKIP() << "for Windows programs under wine";
  }
  // Found as PowerShell finds a command: through PATH with PATHEXT, and
  // never from the working folder unless PATH names it.
  const ScratchFolder scratch;
  const std::string folder = scratch.path();
  ASSERT_FALSE(folder.empty());
  const auto make = [&](const std::string& name, const std::string& text) {
    const std::string path = folder + "/" + name;
    const size_t slash = path.rfind('/');
    std::filesystem::create_directories(path.substr(0, slash));
    std::ofstream(path, std::ios::binary) << text;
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
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    const std::string own =
        base.out.substr(0, base.out.size() - std::string(kMenuStarted).size());
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ": " + c.what);
      Session session;
      session.input = {{lines_of(answers, answers.size())}};
      session.path_first = c.path;
      session.path_only = true;
      session.working_directory = c.working;
      const Result result = run(program_path(program.name), session);
      EXPECT_EQ(result.exit_status, c.status);
      EXPECT_EQ(result.out, own + c.shown);
      EXPECT_EQ(
          result.err,
          c.err.empty() ? "" : std::string(program.name) + ": " + c.err + "\n");
    }
  }
}

TEST(FaultBattery, DescriptorsLeftNonBlocking) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "a POSIX descriptor flag";
  }
  // Input that is not there yet, and output that is full, on descriptors a
  // parent left non-blocking: the program waits, and the session is exactly
  // that of blocking ones. Output pipes of one page, not read at first, and
  // sessions of many problems make the output meet a full pipe.
  const struct {
    const char* what;
    bool input, output;
  } cases[] = {
      {"input", true, false},
      {"output", false, true},
      {"input and output", true, true},
  };
  for (const Program& program : kPrograms) {
    std::vector<std::string> answers = program.simple;
    for (int i = 0; i < 20; ++i) {
      answers.insert(
          answers.begin() + static_cast<ptrdiff_t>(data_prompt(program).index),
          program.another.begin(), program.another.end());
    }
    // The session ends at end of input: what the stand-in menu would make
    // of descriptors left non-blocking is not this program's to show.
    const std::string input = lines_of(answers, answers.size() - 1);
    const Result blocking = run_text(program, input);
    ASSERT_EQ(blocking.exit_status, 0);
    ASSERT_GT(blocking.out.size(), 8192u);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ", non-blocking " + c.what);
      Session session;
      session.input = {{input}};
      session.nonblocking_input = c.input;
      session.nonblocking_output = c.output;
      session.input_delay_seconds = 0.2;
      session.reading_delay_seconds = 0.2;
      session.pipe_size = 4096;
      const Result result = run(program_path(program.name), session);
      EXPECT_EQ(result.out, blocking.out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.exit_status, 0);
    }

    // A message for a full standard error waits too, and is not lost.
    SCOPED_TRACE(std::string(program.name) + ", non-blocking full error");
    Session session;
    session.input = {{input}};
    session.output_mode = Output::kPath;
    session.output_path = "/dev/full";
    session.nonblocking_error = true;
    session.pipe_size = 4096;
    session.error_prefill = 4096;
    session.reading_delay_seconds = 0.2;
    const Result result = run(program_path(program.name), session);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, std::string(4096, 'x') + program.name +
                              ": cannot write to standard output: No space "
                              "left on device\n");
  }
}

TEST(FaultBattery, TerminalsThatCannotClear) {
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
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) +
                   " TERM=" + (c.term->empty() ? "(unset)" : *c.term) +
                   (c.output == Output::kTerminal ? " on a terminal" : ""));
      Session session;
      session.input = {{lines_of(answers, answers.size())}};
      session.output_mode = c.output;
      session.term = c.term;
      const Result result = run(program_path(program.name), session);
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
}

TEST(FaultBattery, InputLeftOverGoesToMenuFromAFile) {
  // A file gives back what was read ahead.
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string name = scratch.path() + "/input";
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::vector<std::string>& answers = program.simple;
    std::ofstream(name) << lines_of(answers, answers.size())
                        << "for the menu\nand more\n";
    Session session;
    session.input_mode = Input::kPath;
    session.input_path = name;
    const Result result = run(program_path(program.name), session);
    EXPECT_TRUE(ends_with(
        result.out, std::string(kMenuStarted) + "[menu read: for the menu]\n"))
        << result.out;
    EXPECT_EQ(result.exit_status, 0);
  }
}

TEST(FaultBattery, InputLeftOverGoesToMenuThroughAPipe) {
  // A pipe cannot take back what was read ahead: each read takes a byte,
  // and the program reads no further than its last answer's line end,
  // whether its lines end in LF or CR LF and however the pipe cuts them.
  for (const Program& program : kPrograms) {
    for (const char* line_end : {"\n", "\r\n"}) {
      SCOPED_TRACE(std::string(program.name) +
                   (*line_end == '\r' ? " CR LF" : " LF"));
      std::string answers;
      for (const std::string& answer : program.simple) {
        answers += answer + line_end;
      }
      Session session;
      session.input = {{answers + "for the menu"}, {"\nand more\n"}};
      const Result result = run(program_path(program.name), session);
      EXPECT_TRUE(ends_with(result.out, std::string(kMenuStarted) +
                                            "[menu read: for the menu]\n"))
          << result.out;
      EXPECT_EQ(result.exit_status, 0);
    }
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

TEST(FaultBattery, HandOverToTheMenuThatStartedIt) {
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
  const struct {
    const char* what;
    std::string mark, path;
    int status;
    const char* reason;  // empty when the stand-in menu runs
  } cases[] = {
      {"the menu, with no menu on PATH", stand_in, none, 0, ""},
      {"the menu, not another on PATH", stand_in, other, 0, ""},
      {"a file that is not there", none + "/menu",
       testing_support::menu_folder(), 127, "not found"},
      {"a file that may not be run", locked, testing_support::menu_folder(),
       126, "Permission denied"},
      {"a relative path", "menu", testing_support::menu_folder(), 0, ""},
      {"a relative path, nothing on PATH", "menu", none, 127, "not found"},
      {"empty", "", testing_support::menu_folder(), 0, ""},
  };
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ": " + c.what);
      const Variable mark(console::system::kMenuMark, c.mark);
      expect_hand_over(program, base, c.path, c.status, c.reason);
    }
  }
}

// Zero, negative, tiny and huge values at every data prompt of a session
// that asks every question once: the seed that passes every question, with
// the answers that were asked for again left out. Where a value is asked
// for again (a rate of 1 or more, weeks above 52), the answer it replaced
// follows it.
TEST(FaultBattery, ExtremeValuesAtEveryPrompt) {
  const char* const values[] = {"0",     "-0",     "-1",      "-3.4e38",
                                "1e-45", "-1e-45", "1e-30",   "3.4e38",
                                "1e38",  "-1e-30", "16777217"};
  for (const Program& program : kPrograms) {
    const std::vector<std::string> every = every_question(program);
    std::vector<std::string> once;
    std::string shown = shown_before(program, every, 0);
    for (size_t i = 0; i < every.size(); ++i) {
      std::string next = shown_before(program, every, i + 1);
      if (!asks_again(shown, every[i], next + "\n")) once.push_back(every[i]);
      shown = std::move(next);
    }
    const std::vector<size_t> prompts = number_answers(program, once);
    ASSERT_FALSE(prompts.empty()) << program.name;
    for (const size_t prompt : prompts) {
      const std::string before = shown_before(program, once, prompt);
      for (const char* value : values) {
        SCOPED_TRACE(std::string(program.name) + " \"" + question_in(before) +
                     "\" = " + value);
        std::vector<std::string> answers = once;
        answers[prompt] = value;
        Result result = run_text(program, lines_of(answers, answers.size()));
        if (asks_again(before, value, result.out)) {
          answers.insert(answers.begin() + static_cast<ptrdiff_t>(prompt) + 1,
                         once[prompt]);
          result = run_text(program, lines_of(answers, answers.size()));
        }
        // No crash, hang, message or number out of its form. Answers the
        // session did not ask for are left to the menu.
        EXPECT_EQ(testing_support::session_failure(result), "")
            << result.err << result.out;
        EXPECT_TRUE(handed_over(result.out));
      }
    }
  }
}

}  // namespace
