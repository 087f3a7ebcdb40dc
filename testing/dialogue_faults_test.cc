// Every tutor of the list in process: its dialogue, as main() runs it, on
// the fake platform (console/system_fake.h), against the faults a session
// can meet at every question, every write and every read, each checked
// against the tutor's session script. A run takes microseconds, so every
// point of every session is tried. What only a kernel shows is the fault
// battery's, on the real programs (fault_battery_test.cc).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/system_fake.h"
#include "pictures/svg_reader.h"
#include "testing/console_screens.h"
#include "testing/registry.h"
#include "testing/session.h"
#include "testing/session_script.h"
#include "testing/tutor_dialogues.h"

namespace {

using console::fake::Write;
using testing_support::Answers;
using testing_support::kMaxLineLength;
using testing_support::kNotANumber;
using testing_support::Program;
using testing_support::Read;
using testing_support::SessionScript;
using testing_support::typed;

// What a run of the dialogue did, as the fake platform saw it.
struct Outcome {
  int status = -1;
  std::string out, err;
  std::vector<std::string> events;
  std::vector<size_t> writes;  // the size of each write of standard output
  std::vector<std::string> pictures;              // shown beside the screen
  std::vector<console::fake::Record::Told> told;  // the entries told
  bool handed_over() const {
    return !events.empty() && events.back() == "run menu";
  }
  // As a real run's result, for the checks made on those.
  testing_support::Result result() const {
    testing_support::Result result;
    result.out = out;
    result.err = err;
    result.exit_status = status;
    return result;
  }
};

class DialogueFaults : public ::testing::TestWithParam<const Program*> {
 protected:
  const Program& tutor() const { return *GetParam(); }
  const SessionScript& walk() const { return tutor().session("walk"); }
  const SessionScript& problem() const {
    return tutor().session("one_problem");
  }
  console::Table entries() const {
    for (const auto& each : testing_support::kTutorDialogues) {
      if (tutor().name == each.name) return each.table;
    }
    return {};
  }

  // Runs the dialogue as main() does, on `script`, to the end of the
  // program: the hand-over's program, as started, ends with status 0.
  Outcome run(console::fake::Script script) const {
    void (*dialogue)() = nullptr;
    for (const auto& each : testing_support::kTutorDialogues) {
      if (tutor().name == each.name) dialogue = each.dialogue;
    }
    Outcome outcome;
    if (dialogue == nullptr) {
      ADD_FAILURE() << "no dialogue for " << tutor().name;
      return outcome;
    }
    console::fake::install(std::move(script));
    try {
      console::start_console(tutor().name.c_str());
      dialogue();
    } catch (const console::fake::ProgramEnded& ended) {
      outcome.status = ended.status;
    }
    const console::fake::Record& record = console::fake::record();
    outcome.out = record.output;
    outcome.err = record.error_output;
    outcome.events = record.events;
    outcome.writes = record.output_writes;
    outcome.pictures = record.pictures;
    outcome.told = record.told;
    return outcome;
  }

  // `input` through a pipe, in one piece.
  Outcome run_text(const std::string& input) const {
    console::fake::Script script;
    if (!input.empty()) script.input.push_back(console::fake::data(input));
    return run(std::move(script));
  }
  Outcome run_answers(const Answers& answers) const {
    return run_text(typed(answers));
  }

  std::string written_to_output(const std::string& reason) const {
    return tutor().name + ": cannot write to standard output: " + reason + "\n";
  }
};

TEST_P(DialogueFaults, EverySessionAsItsScriptSays) {
  for (const SessionScript& script : tutor().scripts.sessions) {
    SCOPED_TRACE(script.name);
    const Outcome outcome = run_answers(answers_of(script));
    EXPECT_EQ(outcome.out, transcript_of(script));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.handed_over());
    // A last line without a line end is still a line.
    std::string unended = typed(answers_of(script));
    unended.pop_back();
    EXPECT_EQ(run_text(unended).out, outcome.out);
  }
}

// What an entry puts on the screen, up to where it is told: a datum's
// question and the answer written back, a result's line with the number
// told, a line's text.
std::string shown_by(const console::Entry& entry, const std::string& value) {
  using console::Entry;
  switch (entry.kind) {
    case Entry::kNumber:
    case Entry::kReply:
      return std::string(entry.text) + value + "\n";
    case Entry::kResult:
      return std::string(entry.lead) + value + std::string(entry.text) + "\n";
    case Entry::kVerdict:
    case Entry::kBegins:
    case Entry::kEnds:
      break;
  }
  return std::string(entry.text) + "\n";
}

TEST_P(DialogueFaults, EachEntryIsToldWhereTheScreenShowsIt) {
  // Every entry of the tutor's table is told in some session of its
  // script, each right after the screen shows it and with the value shown
  // there: an entry left in the table that the dialogue no longer asks or
  // shows fails here, by name.
  const console::Table table = entries();
  ASSERT_FALSE(table.empty());
  std::vector<const console::Entry*> told_ever;
  for (const SessionScript& script : tutor().scripts.sessions) {
    SCOPED_TRACE(script.name);
    // Followed, as the checker follows them: told in step with the screen.
    console::fake::Script followed;
    followed.start.follows_entries = true;
    followed.input.push_back(console::fake::data(typed(answers_of(script))));
    const Outcome outcome = run(std::move(followed));
    EXPECT_EQ(outcome.out, transcript_of(script));
    size_t begun = 0, ended = 0;
    for (const auto& told : outcome.told) {
      const console::Entry& entry = *told.entry;
      const std::string name = entry.name.empty() ? std::string(entry.text)
                                                  : std::string(entry.name);
      SCOPED_TRACE(name);
      EXPECT_NE(std::find(table.begin(), table.end(), &entry), table.end())
          << "told, and not in the table";
      EXPECT_TRUE(outcome.out.substr(0, told.after)
                      .ends_with(shown_by(entry, told.value)));
      if (entry.kind == console::Entry::kVerdict) {
        EXPECT_EQ(told.value, entry.value);
      }
      begun += entry.kind == console::Entry::kBegins;
      ended += entry.kind == console::Entry::kEnds;
      told_ever.push_back(&entry);
    }
    // Begun again, the data asked again, before any result: the same one.
    EXPECT_GE(begun, ended);
  }
  for (const console::Entry* entry : table) {
    EXPECT_NE(std::find(told_ever.begin(), told_ever.end(), entry),
              told_ever.end())
        << "never told in any session: "
        << (entry->name.empty() ? entry->text : entry->name);
  }
  // Columns: each named once, but verdicts, which share one.
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t j = i + 1; j < table.size(); ++j) {
      if (table[i]->name.empty() || table[i]->name != table[j]->name) continue;
      EXPECT_TRUE(table[i]->kind == console::Entry::kVerdict &&
                  table[j]->kind == console::Entry::kVerdict)
          << "two entries named " << table[i]->name;
    }
  }
}

TEST_P(DialogueFaults, PicturesBesideTheScreenLeaveItAsItIs) {
  // Where pictures are shown, every session's screens are the same bytes,
  // and each picture is well-formed SVG with a name and the values it marks,
  // after what was shown before it; where none are, none is made.
  for (const SessionScript& script : tutor().scripts.sessions) {
    SCOPED_TRACE(script.name);
    const Outcome plain = run_answers(answers_of(script));
    EXPECT_TRUE(plain.pictures.empty());
    console::fake::Script with;
    with.start.shows_pictures = true;
    with.input.push_back(console::fake::data(typed(answers_of(script))));
    const Outcome shown = run(std::move(with));
    EXPECT_EQ(shown.out, transcript_of(script));
    EXPECT_EQ(shown.status, 0);
    size_t pictures = 0;
    for (const std::string& event : shown.events) {
      if (event.rfind("picture after ", 0) != 0) continue;
      // Each after some output, and never two without output between.
      EXPECT_NE(event, "picture after 0");
      // Each result of its working that the screen shows ("..., shown as
      // $200") stands on the screen as it was then, as a number.
      if (pictures < shown.pictures.size()) {
        const std::string screen =
            shown.out.substr(0, std::stoul(event.substr(14)));
        std::string error;
        const auto root =
            pictures::testing::read_xml(shown.pictures[pictures], error);
        for (const std::string& step :
             root ? pictures::testing::working_of(*root)
                  : std::vector<std::string>{}) {
          const size_t at = step.find(", shown as ");
          if (at == step.npos) continue;
          std::string number = step.substr(at + 11);
          number = number.substr(number[0] == '$' ? 1 : 0,
                                 number.find(" units") - (number[0] == '$'));
          size_t found = screen.find(number + " ");
          while (found != screen.npos && found > 0 &&
                 std::isdigit(static_cast<unsigned char>(screen[found - 1]))) {
            found = screen.find(number + " ", found + 1);
          }
          EXPECT_NE(found, screen.npos) << step;
        }
      }
      ++pictures;
    }
    EXPECT_EQ(pictures, shown.pictures.size());
    for (const std::string& svg : shown.pictures) {
      std::string error;
      const auto root = pictures::testing::read_xml(svg, error);
      ASSERT_TRUE(root.has_value()) << error << "\n" << svg;
      EXPECT_EQ(root->name, "svg");
      EXPECT_EQ(root->attributes.at("role"), "img");
      ASSERT_FALSE(root->children.empty());
      EXPECT_EQ(root->children[0].name, "title");
      EXPECT_FALSE(root->children[0].text.empty());
      EXPECT_FALSE(pictures::testing::marked_values(*root).empty());
    }
  }
}

TEST_P(DialogueFaults, InputInAnyPiecesReadsTheSame) {
  // The walk's answers a byte a read, with EINTR and EAGAIN between.
  const Outcome whole = run_answers(answers_of(walk()));
  console::fake::Script script;
  for (const char c : typed(answers_of(walk()))) {
    script.input.push_back(console::fake::data(std::string(1, c)));
    script.input.push_back(console::fake::interrupted());
    script.input.push_back(console::fake::not_ready());
  }
  const Outcome outcome = run(std::move(script));
  EXPECT_EQ(outcome.out, whole.out);
  EXPECT_TRUE(outcome.handed_over());
}

TEST_P(DialogueFaults, EndOfInputAtEveryQuestion) {
  // Everything up to the question, its line ended, status 0, no
  // hand-over.
  const Answers answers = answers_of(walk());
  for (size_t count = 0; count < answers.size(); ++count) {
    SCOPED_TRACE("after " + std::to_string(count) + " answers");
    const Outcome outcome = run_answers(Answers(
        answers.begin(), answers.begin() + static_cast<ptrdiff_t>(count)));
    EXPECT_EQ(outcome.out, shown_before(walk(), count) + "\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.handed_over());
  }
}

TEST_P(DialogueFaults, ReadErrorAtEveryQuestion) {
  const Answers answers = answers_of(walk());
  for (size_t count = 0; count < answers.size(); ++count) {
    SCOPED_TRACE("after " + std::to_string(count) + " answers");
    console::fake::Script script;
    const std::string input = typed(Answers(
        answers.begin(), answers.begin() + static_cast<ptrdiff_t>(count)));
    if (!input.empty()) script.input.push_back(console::fake::data(input));
    script.input.push_back(console::fake::read_error(EIO));
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, shown_before(walk(), count) + "\n");
    EXPECT_EQ(outcome.err, tutor().name +
                               ": cannot read standard input: Input/output "
                               "error\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(outcome.handed_over());
  }
}

TEST_P(DialogueFaults, FailedWriteAtEveryWrite) {
  // Each write of the walk fails in turn, whole or after a short write:
  // what was written stands, the message names the reason, status 1, and
  // nothing is read or started after it.
  const Outcome whole = run_answers(answers_of(walk()));
  ASSERT_FALSE(whole.writes.empty());
  const struct {
    Write failure;
    std::string reason;
  } failures[] = {
      {console::fake::write_error(EPIPE), console::fake::kBrokenPipe},
      {console::fake::write_error(ENOSPC), console::fake::kNoSpace},
      {console::fake::nothing(), "Input/output error"},
  };
  for (const auto& f : failures) {
    size_t before = 0;
    for (size_t failing = 0; failing < whole.writes.size(); ++failing) {
      for (const bool after_short : {false, true}) {
        if (after_short && whole.writes[failing] < 2) continue;
        SCOPED_TRACE(f.reason + ", write " + std::to_string(failing) +
                     (after_short ? ", after a short write" : ""));
        console::fake::Script script;
        script.input.push_back(console::fake::data(typed(answers_of(walk()))));
        script.output.assign(failing, console::fake::all());
        if (after_short) script.output.push_back(console::fake::short_write(1));
        script.output.push_back(f.failure);
        const Outcome outcome = run(std::move(script));
        EXPECT_EQ(outcome.out,
                  whole.out.substr(0, before + (after_short ? 1u : 0u)));
        EXPECT_EQ(outcome.err, written_to_output(f.reason));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_FALSE(outcome.handed_over());
      }
      before += whole.writes[failing];
    }
  }
}

TEST_P(DialogueFaults, ShortWritesLoseNothing) {
  // Each write of the walk cut short once and then waited on; and every
  // write a byte at a time, interrupted between: the same bytes, in the
  // same order, and the hand-over.
  const Outcome whole = run_answers(answers_of(walk()));
  for (size_t cut = 0; cut < whole.writes.size(); ++cut) {
    SCOPED_TRACE("write " + std::to_string(cut) + " cut short");
    console::fake::Script script;
    script.input.push_back(console::fake::data(typed(answers_of(walk()))));
    script.output.assign(cut, console::fake::all());
    script.output.push_back(console::fake::short_write(1));
    script.output.push_back(console::fake::write_not_ready());
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, whole.out);
    EXPECT_TRUE(outcome.handed_over());
  }
  console::fake::Script script;
  script.input.push_back(console::fake::data(typed(answers_of(walk()))));
  for (size_t i = 0; i < whole.out.size(); ++i) {
    script.output.push_back(console::fake::short_write(1));
    script.output.push_back(console::fake::write_interrupted());
  }
  const Outcome outcome = run(std::move(script));
  EXPECT_EQ(outcome.out, whole.out);
  EXPECT_TRUE(outcome.handed_over());
}

TEST_P(DialogueFaults, OverLongLineAtEveryRead) {
  // A line far longer than a reader keeps, at each read of the walk, is
  // read to its end and taken as its first kMaxLineLength bytes, which
  // match nothing: the same session as with those bytes alone, a number
  // refused and asked for again, a pause moving on.
  const std::string over_long(kMaxLineLength * 20, 'x');
  const std::string kept = over_long.substr(0, kMaxLineLength);
  const Outcome whole = run_answers(answers_of(walk()));
  for (size_t i = 0; i < walk().steps.size(); ++i) {
    SCOPED_TRACE("read " + std::to_string(i));
    const bool number = walk().steps[i].read == Read::kNumber;
    const Outcome outcome =
        run_answers(answers_with(walk(), i, over_long, number));
    const Outcome as_kept = run_answers(answers_with(walk(), i, kept, number));
    EXPECT_EQ(outcome.out, as_kept.out);
    EXPECT_EQ(outcome.status, as_kept.status);
    EXPECT_EQ(outcome.err, "");
    if (walk().steps[i].read != Read::kReply) {
      // Where the answer is a reply, what a reply that matches nothing
      // leads to is the tutor's own.
      EXPECT_EQ(outcome.out, out_with(whole.out, walk(), i, kept, number));
      EXPECT_TRUE(outcome.handed_over());
    }
  }
}

TEST_P(DialogueFaults, LineLimitDoesNotCountTheLineEnd) {
  // At the first data question: its answer, led by zeros to exactly the
  // limit's length, with LF or CR LF, is read; one byte more is too long,
  // whatever the line end.
  const size_t data = first_number_step(problem());
  const std::string& value = problem().steps[data].answer;
  ASSERT_LT(value.size(), kMaxLineLength);
  ASSERT_TRUE(value.front() >= '0' && value.front() <= '9') << value;
  const std::string fits =
      std::string(kMaxLineLength - value.size(), '0') + value;
  const std::string over = "0" + fits;
  const struct {
    std::string line;
    std::string echo;
    bool refused;
  } cases[] = {
      {fits, fits, false},
      {fits + "\r", fits, false},
      {over, over.substr(0, kMaxLineLength), true},
      {over + "\r", over.substr(0, kMaxLineLength), true},
      {fits + " \r", fits, true},
  };
  const Outcome whole = run_answers(answers_of(problem()));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    const Outcome outcome =
        run_answers(answers_with(problem(), data, c.line, c.refused));
    EXPECT_EQ(outcome.out,
              out_with(whole.out, problem(), data, c.echo, c.refused));
    EXPECT_TRUE(outcome.handed_over());
  }
}

TEST_P(DialogueFaults, WrittenBackAnswersCannotControlTheTerminal) {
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
  const size_t data = first_number_step(problem());
  const Outcome whole = run_answers(answers_of(problem()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome =
        run_answers(answers_with(problem(), data, c.line, true));
    EXPECT_EQ(outcome.out, out_with(whole.out, problem(), data, c.echo, true));
    EXPECT_TRUE(outcome.handed_over());
  }
}

TEST_P(DialogueFaults, PausesTakeAnyLine) {
  // Nothing reads a pause's value: at every pause of the walk, every line
  // moves on, refused by no one.
  const std::string too_long(kMaxLineLength + 10, '9');
  const struct {
    std::string line;
    std::string echo;
  } cases[] = {
      {"abc", "abc"},
      {"1e39", "1e39"},
      {"\x1b[2J", "^[[2J"},
      {too_long, too_long.substr(0, kMaxLineLength)},
  };
  const Outcome whole = run_answers(answers_of(walk()));
  size_t pauses = 0;
  for (size_t i = 0; i < walk().steps.size(); ++i) {
    if (walk().steps[i].read != Read::kPauseForEnter) continue;
    ++pauses;
    for (const auto& c : cases) {
      SCOPED_TRACE("pause at read " + std::to_string(i) + ": \"" + c.echo +
                   "\"");
      const Outcome outcome =
          run_answers(answers_with(walk(), i, c.line, false));
      EXPECT_EQ(outcome.out, out_with(whole.out, walk(), i, c.echo, false));
      EXPECT_TRUE(outcome.handed_over());
    }
  }
  if (pauses == 0) GTEST_SKIP() << "no pause in the walk";
}

TEST_P(DialogueFaults, ExtremeValuesAtEveryNumberQuestion) {
  // Zero, negative, tiny and huge values at every number question of the
  // walk with the answers it asks for again left out. Where a value is
  // asked for again (a bound of the tutor's), the answer it replaced
  // follows it. No value may crash, hang, or show a number out of its
  // form, and the session goes on to the hand-over.
  const char* const values[] = {"0",     "-0",     "-1",      "-3.4e38",
                                "1e-45", "-1e-45", "1e-30",   "3.4e38",
                                "1e38",  "-1e-30", "16777217"};
  std::vector<testing_support::Step> once;
  for (size_t i = 0; i < walk().steps.size(); ++i) {
    if (!asked_again(walk(), i)) once.push_back(walk().steps[i]);
  }
  Answers answers;
  for (const auto& step : once) answers.push_back(step.answer);
  size_t questions = 0;
  for (size_t at = 0; at < once.size(); ++at) {
    if (once[at].read != Read::kNumber) continue;
    ++questions;
    // What the walk without its re-asked answers shows before this one.
    Answers before(answers.begin(),
                   answers.begin() + static_cast<ptrdiff_t>(at));
    const Outcome asked = run_answers(before);
    const std::string shown = asked.out.substr(0, asked.out.size() - 1);
    for (const char* value : values) {
      SCOPED_TRACE("\"" + shown.substr(shown.find_last_of("\n\f") + 1) +
                   "\" = " + value);
      Answers changed = answers;
      changed[at] = value;
      Outcome outcome = run_answers(changed);
      if (testing_support::asks_again(shown, value, outcome.out)) {
        changed.insert(changed.begin() + static_cast<ptrdiff_t>(at) + 1,
                       answers[at]);
        outcome = run_answers(changed);
      }
      EXPECT_EQ(testing_support::session_failure(outcome.result()), "")
          << outcome.out;
      EXPECT_TRUE(outcome.handed_over()) << outcome.out;
    }
  }
  EXPECT_GT(questions, 0u) << "the walk asks for no number";
}

TEST_P(DialogueFaults, HandOverThatFails) {
  // The tutor's output stands whole; the reason and the status the search
  // gave end the program.
  const struct {
    console::system::Failure failure;
    std::string err;
  } cases[] = {
      {{127, "not found"}, "cannot start menu: not found\n"},
      {{126, "Permission denied"}, "cannot start menu: Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.reason);
    console::fake::Script script;
    script.input.push_back(console::fake::data(typed(answers_of(problem()))));
    script.run_failure = c.failure;
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, transcript_of(problem()));
    EXPECT_EQ(outcome.err, tutor().name + ": " + c.err);
    EXPECT_EQ(outcome.status, c.failure.status);
  }
}

INSTANTIATE_TEST_SUITE_P(, DialogueFaults,
                         ::testing::ValuesIn(testing_support::tutors()),
                         [](const auto& each) { return each.param->name; });

}  // namespace
