// Faults from the keyboard, a pipe or a broken terminal, against both real
// programs: nothing may crash, hang, or end with a misleading status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "console/line_reader.h"
#include "testing/console_screens.h"
#include "testing/session.h"

namespace {

using testing_support::Chunk;
using testing_support::Input;
using testing_support::kMenuStarted;
using testing_support::kNotANumber;
using testing_support::Output;
using testing_support::program_path;
using testing_support::Result;
using testing_support::run;
using testing_support::Session;

struct Program {
  const char* name;
  // Answers that pass through every question and every re-asking loop, and
  // end with the hand-over.
  std::vector<std::string> every_question;
  // A session with one data prompt answered "400", and that prompt's text.
  std::vector<std::string> simple;
  size_t data_index;
  std::string data_prompt;
};

const Program kPrograms[] = {
    {"qstar",
     {"",     "",  "",    "abc", "400", "25", "C", "1",
      "0.25", "6", "0.5", "Y",   "53",  "52", "2", "0",
      "",     "Y", "400", "25",  "K",   "2",  "N", "N"},
     {"", "", "", "400", "25", "K", "2", "N", "N"},
     3,
     "Please enter the annual demand for the item:"},
    {"buildbuy",
     {"", "x", "1000", "5", "5", "1000", "5", "15", "Y", "1000", "5", "15", "N",
      "Y", "10", "5", "15", "N", "N"},
     {"", "400", "5", "15", "N", "N"},
     1,
     "     Fixed cost to make the item:              "},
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

TEST(FaultBattery, EndOfInputAtEveryReadPoint) {
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.every_question;
    const Result whole = run_text(program, lines_of(answers, answers.size()));
    ASSERT_EQ(whole.exit_status, 0) << program.name;
    ASSERT_TRUE(ends_with(whole.out, kMenuStarted)) << program.name;
    for (size_t count = 0; count < answers.size(); ++count) {
      SCOPED_TRACE(std::string(program.name) + " after " +
                   std::to_string(count) + " answers");
      const Result result = run_text(program, lines_of(answers, count));
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_LT(result.seconds, 1.0);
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
      SCOPED_TRACE(std::string(program.name) + ", standard input " + c.what);
      Session session;
      session.input_mode = c.mode;
      session.input_path = c.path;
      const Result result = run(program_path(program.name), session);
      EXPECT_EQ(result.exit_status, c.status);
      EXPECT_LT(result.seconds, 1.0);
      EXPECT_EQ(result.err,
                *c.reason ? std::string(program.name) + ": " + c.reason : "");
      // The first screen, its line ended, and nothing after it.
      EXPECT_EQ(result.out, none.out);
      EXPECT_FALSE(ends_with(result.out, kMenuStarted));
    }
  }
}

// The simple session with its data answer typed as `line`, written back as
// `echo`, then refused or not.
std::string with_data_line(const Program& program, const std::string& base,
                           const std::string& echo, bool refused) {
  const std::string typed = program.data_prompt + "400\n";
  std::string expected = base;
  const size_t at = expected.find(typed);
  expected.replace(at, typed.size(),
                   program.data_prompt + echo + "\n" +
                       (refused ? kNotANumber + "400\n" : ""));
  return expected;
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
       std::string("4\0"
                   "00",
                   4),
       true},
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
    std::vector<std::string> answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    ASSERT_TRUE(ends_with(base.out, kMenuStarted));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " \"" + c.line + "\"");
      answers = program.simple;
      answers[program.data_index] = c.line;
      if (c.refused) {
        answers.insert(
            answers.begin() + 1 + static_cast<ptrdiff_t>(program.data_index),
            "400");
      }
      const Result result =
          run_text(program, lines_of(answers, answers.size()));
      EXPECT_EQ(result.out,
                with_data_line(program, base.out, c.echo, c.refused));
      EXPECT_EQ(result.exit_status, 0);
    }
  }
}

TEST(FaultBattery, OneGibibyteLineInSixtyFourMebibytes) {
#ifdef TUTORS_SANITIZED
  GTEST_SKIP() << "sanitizers need more address space than the limit";
#endif
  const std::string mebibyte(1u << 20, '7');
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    const std::string before = lines_of(answers, program.data_index);
    const std::string after = lines_of(
        std::vector<std::string>(
            answers.begin() + static_cast<ptrdiff_t>(program.data_index),
            answers.end()),
        answers.size() - program.data_index);

    // The line is read to its end and refused, then the session goes on.
    Session session;
    session.input = {{before}, {mebibyte, 1024}, {"\n" + after}};
    session.address_space_limit = 64u << 20;
    session.time_limit_seconds = 60;
    Result result = run(program_path(program.name), session);
    EXPECT_EQ(
        result.out,
        with_data_line(program, base.out,
                       mebibyte.substr(0, console::kMaxLineLength), true));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);

    // With no line end at all, the input ends on it.
    session.input = {{before}, {mebibyte, 1024}};
    result = run(program_path(program.name), session);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(
        ends_with(result.out, program.data_prompt +
                                  mebibyte.substr(0, console::kMaxLineLength) +
                                  "\n" + kNotANumber + "\n"));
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
      const std::vector<std::string>& answers = program.every_question;
      session.input = {{lines_of(answers, answers.size())}};
      session.output_mode = c.mode;
      session.output_path = c.path;
      session.close_output_after = c.close_after;
      session.hold_input_until_output_closed = true;
      session.ignore_sigpipe = true;
      const Result result = run(program_path(program.name), session);
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_LT(result.seconds, 1.0);
      // Nothing else on standard error: the stand-in menu never ran.
      EXPECT_EQ(result.err,
                std::string(program.name) +
                    ": cannot write to standard output: " + c.reason + "\n");
    }
  }
}

TEST(FaultBattery, MenuThatCannotBeStarted) {
  char folder_template[] = "/tmp/tutors-menu-XXXXXX";
  const std::string folder = ::mkdtemp(folder_template);
  const std::string not_executable = folder + "/not-executable";
  const std::string empty = folder + "/empty";
  ::mkdir(not_executable.c_str(), 0755);
  ::mkdir(empty.c_str(), 0755);
  std::ofstream(not_executable + "/menu") << "#!/bin/sh\necho started\n";
  ::chmod((not_executable + "/menu").c_str(), 0644);
  const struct {
    std::string path;
    int status;
    const char* reason;
  } cases[] = {
      {empty, 127, "No such file or directory"},
      {not_executable, 126, "Permission denied"},
  };
  for (const Program& program : kPrograms) {
    const std::vector<std::string>& answers = program.simple;
    const Result base = run_text(program, lines_of(answers, answers.size()));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program.name) + " " + c.reason);
      Session session;
      session.input = {{lines_of(answers, answers.size())}};
      session.path_first = c.path;
      session.path_only = true;
      const Result result = run(program_path(program.name), session);
      EXPECT_EQ(result.exit_status, c.status);
      EXPECT_EQ(result.err, std::string(program.name) +
                                ": cannot start menu: " + c.reason + "\n");
      EXPECT_EQ(result.out,
                base.out.substr(
                    0, base.out.size() - std::string(kMenuStarted).size()));
    }
  }
  std::remove((not_executable + "/menu").c_str());
  ::rmdir(not_executable.c_str());
  ::rmdir(empty.c_str());
  ::rmdir(folder.c_str());
}

TEST(FaultBattery, InputLeftOverGoesToMenuFromAFile) {
  // A file can give back what was read ahead; a pipe cannot.
  char name[] = "/tmp/tutors-input-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::close(fd);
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
  std::remove(name);
}

// Zero, negative, tiny and huge values at every data prompt.
TEST(FaultBattery, ExtremeValuesAtEveryPrompt) {
  const char* const values[] = {"0",     "-0",     "-1",      "-3.4e38",
                                "1e-45", "-1e-45", "1e-30",   "3.4e38",
                                "1e38",  "-1e-30", "16777217"};
  const struct {
    const char* name;
    std::vector<std::string> answers;
    std::vector<size_t> prompts;
    // Prompts that ask again for a value of 1 or more (the rate) and above
    // 52 (the weeks), with the answer that then passes.
    size_t rate, weeks;
  } programs[] = {
      {"qstar",
       {"",  "",  "", "400", "25",  "C",  "0.25", "6", "0.5", "Y", "52",
        "2", "0", "", "Y",   "400", "25", "K",    "2", "N",   "N"},
       {3, 4, 6, 7, 8, 10, 11, 12, 15, 16, 18},
       6,
       10},
      {"buildbuy", {"", "1000", "5", "15", "N", "N"}, {1, 2, 3}, 99, 99},
  };
  // A NaN or an infinity that reached the screen as such, or a signed zero.
  const std::regex leaked("(^|[^a-z])(nan|inf)([^a-z]|$)|-0 ",
                          std::regex::icase);
  for (const auto& program : programs) {
    for (const size_t prompt : program.prompts) {
      for (const char* value : values) {
        SCOPED_TRACE(std::string(program.name) + " answer " +
                     std::to_string(prompt) + " = " + value);
        std::vector<std::string> answers = program.answers;
        answers[prompt] = value;
        const double number = std::strtod(value, nullptr);
        if ((prompt == program.rate && number >= 1) ||
            (prompt == program.weeks && number > 52)) {
          // Asked again: the value that passes follows.
          answers.insert(answers.begin() + static_cast<ptrdiff_t>(prompt) + 1,
                         prompt == program.rate ? "0.25" : "52");
        }
        Session session;
        session.input = {{lines_of(answers, answers.size())}};
        session.time_limit_seconds = 2;
        const Result result = run(program_path(program.name), session);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(ends_with(result.out, kMenuStarted));
        std::smatch match;
        EXPECT_FALSE(std::regex_search(result.out, match, leaked))
            << "\"" << match.str() << "\" in\n"
            << result.out;
      }
    }
  }
}

}  // namespace
