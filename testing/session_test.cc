// The oracles that the tests and fuzzers trust: every bad session must be
// flagged and a good one must not, each number form must be told from
// anything else, each program's session script must say what the program
// shows, and the stand-in menu must fit the terminal it is shown on.

#include "testing/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "testing/number_form.h"
#include "testing/registry.h"
#include "testing/session_script.h"
#include "testing/terminal.h"
#include "testing/test_support.h"

namespace testing_support {
namespace {

Result good(const std::string& out) {
  Result result;
  result.out = out;
  result.exit_status = 0;
  return result;
}

// The first tutor's first number mark, with `number` in the number's
// place, and the end of its line.
std::string shown_as(const std::string& number) {
  const NumberMark& mark = tutors().front()->scripts.number_marks.front();
  return mark.before + number + mark.after + "\n";
}

TEST(SessionFailure, FlagsEveryKindOfBadSession) {
  // Every mark of every tutor, each showing a number in its form.
  std::string shown;
  for (const Program* tutor : tutors()) {
    for (const NumberMark& mark : tutor->scripts.number_marks) {
      shown += mark.before + " 100 " + mark.after + "\n";
    }
  }
  Result hang = good(shown);
  hang.timed_out = true;
  Result crash = good(shown);
  crash.exit_status = -1;
  crash.signal = 11;
  Result status = good(shown);
  status.exit_status = 1;
  Result message = good(shown);
  message.err = tutors().front()->name +
                ": cannot write to standard output: Broken pipe\n";
  // An answer written back after its question.
  const SessionScript& walk = tutors().front()->session("walk");
  size_t asked = 0;
  while (walk.steps[asked].read != Read::kNumber) ++asked;
  const std::string unended = shown_as(" 100 ");
  const struct {
    const char* what;
    Result result;
    std::string failure;
  } cases[] = {
      {"a good session", good(shown), ""},
      {"answers written back are not numbers shown",
       good(question_at(walk, asked) + "nan\n"), ""},
      {"a hang", hang, "hang"},
      {"a crash", crash, "crash"},
      {"an exit status", status, "exit status 1"},
      {"a message", message, "standard error: " + message.err},
      {"nan", good(shown_as("nan")), "number shown as \"nan\""},
      {"inf", good(shown_as("inf ")), "number shown as \"inf \""},
      {"negative zero", good(shown_as("-0 ")), "number shown as \"-0 \""},
      {"no sign position", good(shown_as("200 ")), "number shown as \"200 \""},
      {"a fraction", good(shown_as(" 2.5 ")), "number shown as \" 2.5 \""},
      {"a leading zero", good(shown_as(" 0100 ")),
       "number shown as \" 0100 \""},
      {"an exponent", good(shown_as(" 1e+30 ")), "number shown as \" 1e+30 \""},
      {"-undefined", good(shown_as("-undefined ")),
       "number shown as \"-undefined \""},
      {"a number with no end after it",
       good(unended.substr(0, unended.find(" 100 ") + 5)),
       "number shown as \" 100 \""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(session_failure(c.result), c.failure) << c.what;
  }
}

class EveryTutor : public ::testing::TestWithParam<const Program*> {};
class EveryProgram : public ::testing::TestWithParam<const Program*> {};

// A mark that the tutor no longer shows would leave its numbers unchecked:
// its real sessions, the script's and the seeds, must meet each one.
TEST_P(EveryTutor, SessionsShowEveryNumberMark) {
  const Program& tutor = *GetParam();
  ASSERT_FALSE(tutor.scripts.number_marks.empty())
      << "a tutor names where it shows numbers, for the checks of their form";
  std::vector<std::string> inputs;
  for (const SessionScript& script : tutor.scripts.sessions) {
    inputs.push_back(typed(answers_of(script)));
  }
  for (const auto& [name, text] : read_seed_folder(tutor.seeds_folder())) {
    inputs.push_back(text);
  }
  std::string shown;
  for (const std::string& input : inputs) {
    Session session;
    session.input = {{input}};
    const Result result = run(program_path(tutor.name), session);
    EXPECT_EQ(session_failure(result), "") << input;
    shown += result.out;
  }
  for (const NumberMark& mark : tutor.scripts.number_marks) {
    const size_t at = shown.find(mark.before);
    EXPECT_NE(at, std::string::npos) << "never shown: \"" << mark.before << '"';
    if (at == std::string::npos) continue;
    EXPECT_NE(shown.find(mark.after, at + mark.before.size()),
              std::string::npos)
        << "never shown: \"" << mark.after << '"';
  }
}

// The bench's batch, a few times over, is a session that ends well, with
// the hand-over: the bench measures problems worked, not end of input.
TEST_P(EveryTutor, BatchEndsWithTheHandOver) {
  const Program& tutor = *GetParam();
  const Batch& batch = tutor.scripts.batch;
  ASSERT_FALSE(batch.problems.empty());
  std::string input = typed(batch.start);
  for (int i = 0; i < 3; ++i) input += typed(batch.problems);
  Session session;
  session.input = {{input + typed(batch.end)}};
  const Result result = run(program_path(tutor.name), session);
  EXPECT_EQ(session_failure(result), "");
  EXPECT_TRUE(result.out.ends_with(kMenuStarted)) << result.out;
}

// Whether `screen` shows the number `digits`, not as part of a longer one.
bool shows_number(const Screen& screen, const std::string& digits) {
  for (const std::string& line : screen.lines) {
    for (size_t at = line.find(digits); at != std::string::npos;
         at = line.find(digits, at + 1)) {
      const size_t end = at + digits.size();
      if ((at == 0 ||
           !std::isdigit(static_cast<unsigned char>(line[at - 1]))) &&
          (end == line.size() ||
           !std::isdigit(static_cast<unsigned char>(line[end])))) {
        return true;
      }
    }
  }
  return false;
}

// Each session of each program's script: a word for a name, answers that
// are written back as typed, every answer found in the transcript, and at
// most one picture, at one of its steps. A tutor's picture says in words
// what it shows (the README's alt text), one line naming no number that
// its screen does not show.
TEST_P(EveryProgram, SessionScriptIsSound) {
  const Program& program = *GetParam();
  size_t pictures = 0;
  for (const SessionScript& script : program.scripts.sessions) {
    SCOPED_TRACE(script.name);
    EXPECT_FALSE(script.name.empty());
    EXPECT_EQ(
        script.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"),
        std::string::npos);
    for (const Step& step : script.steps) {
      for (const char c : step.answer) EXPECT_TRUE(c >= ' ' && c <= '~');
      if (step.answer.empty()) continue;
      EXPECT_NE(step.answer.front(), ' ') << step.answer;
      EXPECT_NE(step.answer.back(), ' ') << step.answer;
    }
    const std::string whole = transcript_of(script);
    for (size_t i = 0; i < script.steps.size(); ++i) {
      EXPECT_EQ(whole.rfind(shown_before(script, i), 0), 0u) << "step " << i;
    }
    if (script.picture) {
      ++pictures;
      ASSERT_LT(*script.picture, script.steps.size());
      if (!program.tutor) continue;
      const std::string& shows = program.scripts.picture_shows;
      EXPECT_FALSE(shows.empty()) << "a picture, and no picture_shows";
      EXPECT_EQ(shows.find_first_of("\n\""), std::string::npos) << shows;
      const Screen screen = screen_of(shown_before(script, *script.picture));
      for (size_t at = shows.find_first_of("0123456789");
           at != std::string::npos;) {
        const size_t end = shows.find_first_not_of("0123456789", at);
        const std::string digits = shows.substr(at, end - at);
        EXPECT_TRUE(shows_number(screen, digits))
            << "picture_shows names " << digits << ", which the picture's "
            << "screen does not show";
        at = shows.find_first_of("0123456789", end);
      }
    }
  }
  EXPECT_LE(pictures, 1u);
  if (program.tutor) {
    for (const char* name : {"walk", "one_problem"}) {
      EXPECT_FALSE(program.session(name).steps.empty()) << name;
    }
  }
}

// Every session of the script, typed from a file (which gives back what a
// program read ahead, so that each program the menu starts reads its own
// answers): what the program shows is what the script says, byte for
// byte, then for a tutor the hand-over.
TEST_P(EveryProgram, ShowsWhatItsScriptSays) {
  const Program& program = *GetParam();
  const ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  for (const SessionScript& script : program.scripts.sessions) {
    SCOPED_TRACE(script.name);
    Session session;
    session.input_mode = Input::kPath;
    session.input_path = scratch.path() + "/" + script.name;
    std::ofstream(session.input_path, std::ios::binary)
        << typed(answers_of(script));
    const Result result = run(program_path(program.name), session);
    EXPECT_EQ(result.out,
              transcript_of(script) + (program.tutor ? kMenuStarted : ""));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
  }
}

// A script of three answers: a number refused and asked for again, a
// reply, and a pause, with what a pipe shows for them.
SessionScript small_script() {
  return {"small",
          {number("x"), number("12"), reply("Y"), pause()},
          [](const Answers& a) {
            return "\fHow many?" + a[0] + "\nNot a number.\nHow many?" + a[1] +
                   "\n\nAgain?" + a[2] + "\n\fPause." + a[3] + "\n";
          }};
}

TEST(SessionScript, FindsEachAnswersQuestion) {
  const SessionScript script = small_script();
  EXPECT_EQ(transcript_of(script),
            "\fHow many?x\nNot a number.\nHow many?12\n\nAgain?Y\n\fPause.\n");
  EXPECT_EQ(shown_before(script, 0), "\fHow many?");
  EXPECT_EQ(shown_before(script, 2),
            "\fHow many?x\nNot a number.\nHow many?12\n\nAgain?");
  EXPECT_EQ(shown_before(script, 4), transcript_of(script));
  EXPECT_EQ(question_at(script, 1), "How many?");
  EXPECT_EQ(question_at(script, 3), "Pause.");
  EXPECT_TRUE(asked_again(script, 0));
  EXPECT_FALSE(asked_again(script, 1));
  EXPECT_FALSE(asked_again(script, 2));
  EXPECT_FALSE(asked_again(script, 3));

  // Joined, the second script's answers come after the first's.
  const SessionScript twice = script + script;
  EXPECT_EQ(twice.steps.size(), 8u);
  EXPECT_EQ(transcript_of(twice),
            transcript_of(script) + transcript_of(script));
  EXPECT_EQ(shown_before(twice, 5),
            transcript_of(script) + "\fHow many?x\nNot a number.\nHow many?");
}

TEST(SessionScript, ScreenAndCursorOfATranscript) {
  // After the last clear; the cursor after the last text.
  Screen screen = screen_of("gone\f\nfirst  \nsecond?");
  EXPECT_EQ(screen.lines[0], "");
  EXPECT_EQ(screen.lines[1], "first");
  EXPECT_EQ(screen.lines[2], "second?");
  EXPECT_EQ(screen.lines[3], "");
  EXPECT_EQ(screen.lines.size(), 24u);
  EXPECT_EQ(screen.column, 7);
  EXPECT_EQ(screen.row, 2);
  // A question right after a clear, on its first line.
  screen = screen_of("old\nlines\fQ?");
  EXPECT_EQ(screen.lines[0], "Q?");
  EXPECT_EQ(screen.column, 2);
  EXPECT_EQ(screen.row, 0);
  // Thirty lines scroll the first six away; the cursor on the last row.
  std::string long_text;
  for (int i = 0; i < 30; ++i) long_text += "line " + std::to_string(i) + "\n";
  screen = screen_of(long_text + "last?");
  EXPECT_EQ(screen.lines[0], "line 7");
  EXPECT_EQ(screen.lines[23], "last?");
  EXPECT_EQ(screen.row, 23);
  EXPECT_EQ(screen.column, 5);
}

TEST(StandInMenu, FitsEightyColumnsOnATerminal) {
  // Started from a terminal, it says what it is, in lines that do not wrap.
  const std::string first =
      "[this is the test suite's stand-in for the menu program;";
  const std::string second = " the suite's own menu is tutors]";
  Terminal terminal("exec " + shell_word(menu_folder() + "/menu"));
  const std::vector<std::string> screen = terminal.wait_for_line(second);
  const auto at = std::find(screen.begin(), screen.end(), second);
  ASSERT_NE(at, screen.end()) << Terminal::show(screen);
  ASSERT_NE(at, screen.begin()) << Terminal::show(screen);
  EXPECT_EQ(at[-1], first) << Terminal::show(screen);
}

TEST(IsNumberForm, TakesTheFormAndNothingElse) {
  const struct {
    const char* text;
    bool form;
  } cases[] = {
      {" 0 ", true},
      {" 100 ", true},
      {"-200 ", true},
      {" undefined ", true},
      {" infinite ", true},
      {"-infinite ", true},
      {" 340282346638528859811704183484516925440 ", true},
      {"-0 ", false},
      {"-undefined ", false},
      {" 0100 ", false},
      {" 1.5 ", false},
      {"100 ", false},
      {" 100", false},
      {" 100  ", false},
      {"+100 ", false},
      {" nan ", false},
      {" inf ", false},
      {"  ", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_number_form(c.text), c.form) << '"' << c.text << '"';
  }
}

TEST(FollowsNumberGrammar, TakesTheReadingRulesAndNothingElse) {
  // Longer than any backtracking matcher of some C++ libraries can take.
  const std::string long_digits(5000, '9');
  const struct {
    std::string line;
    bool number;
  } cases[] = {
      {"", true},
      {"0", true},
      {"400", true},
      {"-3", true},
      {"+400", true},
      {".5", true},
      {"5.", true},
      {"1.4", true},
      {"0400.000", true},
      {"4e2", true},
      {"4E+2", true},
      {"40000e-2", true},
      {".5e-3", true},
      {long_digits, true},
      {"0." + long_digits + "e-" + long_digits, true},
      {".", false},
      {"+", false},
      {"-.", false},
      {"e5", false},
      {".e5", false},
      {"1e", false},
      {"1e+", false},
      {"1e5.", false},
      {"1e2e3", false},
      {"--1", false},
      {"+-1", false},
      {"1..5", false},
      {"1.5.", false},
      {" 400", false},
      {"400 ", false},
      {"4 00", false},
      {"1,000", false},
      {"$25", false},
      {"0x10", false},
      {"nan", false},
      {"inf", false},
      {std::string("4\0"
                   "00",
                   4),
       false},
      {long_digits + "x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(follows_number_grammar(c.line), c.number)
        << '"' << c.line.substr(0, 40) << '"';
  }
}

INSTANTIATE_TEST_SUITE_P(, EveryTutor, ::testing::ValuesIn(tutors()),
                         [](const auto& each) { return each.param->name; });
INSTANTIATE_TEST_SUITE_P(, EveryProgram, ::testing::ValuesIn(programs()),
                         [](const auto& each) { return each.param->name; });

}  // namespace
}  // namespace testing_support
