// The console layer in-process, on the fake platform: every fault a read, a
// write or the hand-over can meet, at every point of a short dialogue.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/line_reader.h"
#include "console/page.h"
#include "console/system.h"
#include "console/system_fake.h"
#include "console/visible.h"

namespace console {
namespace {

using fake::Read;
using fake::Script;
using fake::Write;

// The dialogue every case runs: a cleared screen, a number, a reply, a
// pause, the hand-over, as the programs use them.
constexpr std::string_view kTitle = "Faults";
constexpr std::string_view kNumberQuestion = "How many units? ";
constexpr std::string_view kReplyQuestion = "Another? ";
constexpr std::string_view kPause = "Please press ENTER to continue.";
constexpr std::string_view kNotANumber = "Please enter a number, such as 1.4.";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> events;
  std::vector<size_t> writes;  // the size of each write of standard output
  size_t reads = 0;            // read system calls on standard input
  std::string delivered;       // the bytes read and not given back
  Real number = -1;
  Reply reply = "unread";
  bool handed_over() const {
    return !events.empty() && events.back() == "run menu";
  }
};

class ConsoleFaults : public ::testing::Test {
 protected:
  // Runs `dialogue` on `script`, to the end of the program.
  template <typename Dialogue>
  static Outcome run_dialogue(Script script, Dialogue dialogue) {
    Outcome outcome;
    fake::install(std::move(script));
    try {
      start_console("tutor");
      dialogue(outcome);
    } catch (const fake::ProgramEnded& ended) {
      outcome.status = ended.status;
    }
    const fake::Record& record = fake::record();
    outcome.out = record.output;
    outcome.err = record.error_output;
    outcome.events = record.events;
    outcome.writes = record.output_writes;
    outcome.reads = record.reads;
    outcome.delivered = record.delivered;
    return outcome;
  }

  // Runs the dialogue on `script`, to the end of the program.
  static Outcome run(Script script) {
    return run_dialogue(std::move(script), [](Outcome& outcome) {
      clear_screen();
      write_line(kTitle);
      write_empty_lines(1);
      write_text(kNumberQuestion);
      read_number("", outcome.number);
      write_text(kReplyQuestion);
      read_reply("", outcome.reply);
      Real scratch = 0;
      pause_for_enter(scratch);
      hand_over("menu");
    });
  }

  static Script piped(const std::string& input) {
    Script script;
    script.input.push_back(fake::data(input));
    return script;
  }

  // The screens of a piped session as far as each question, with each
  // answer written back after its question.
  static std::string asked_number() {
    return "\f" + std::string(kTitle) + "\n\n" + std::string(kNumberQuestion);
  }
  static std::string asked_reply(std::string_view number) {
    return asked_number() + std::string(number) + "\n" +
           std::string(kReplyQuestion);
  }
  static std::string transcript(std::string_view number,
                                std::string_view reply) {
    return asked_reply(number) + std::string(reply) + "\n" +
           std::string(kPause);
  }

  static std::string written_to_output(const std::string& reason) {
    return "tutor: cannot write to standard output: " + reason + "\n";
  }
};

const std::string kAnswers = "12\nY\n\n";

TEST_F(ConsoleFaults, WholeSessionThroughAPipe) {
  const Outcome outcome = run(piped(kAnswers));
  EXPECT_EQ(outcome.out, transcript("12", "Y") + "\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.number, 12);
  EXPECT_EQ(outcome.reply, "Y");
  EXPECT_TRUE(outcome.handed_over());
  EXPECT_EQ(outcome.status, 0);
  // One write before each read and one before the hand-over.
  EXPECT_EQ(outcome.writes.size(), 4u);
}

TEST_F(ConsoleFaults, ReadsInAnyChunksWithInterruptionsBetween) {
  // The answers cut into two reads at every byte, and byte by byte, with
  // EINTR and EAGAIN before and after each: the same session every time.
  const Outcome whole = run(piped(kAnswers));
  const auto with_retries = [](const std::vector<std::string>& chunks) {
    Script script;
    for (const std::string& chunk : chunks) {
      script.input.push_back(fake::interrupted());
      script.input.push_back(fake::data(chunk));
      script.input.push_back(fake::not_ready());
      script.input.push_back(fake::interrupted());
    }
    return script;
  };
  std::vector<std::vector<std::string>> splits;
  for (size_t cut = 1; cut < kAnswers.size(); ++cut) {
    splits.push_back({kAnswers.substr(0, cut), kAnswers.substr(cut)});
  }
  std::vector<std::string> bytes;
  for (const char c : kAnswers) bytes.emplace_back(1, c);
  splits.push_back(bytes);
  for (const auto& chunks : splits) {
    SCOPED_TRACE("first chunk: " + chunks[0]);
    const Outcome outcome = run(with_retries(chunks));
    EXPECT_EQ(outcome.out, whole.out);
    EXPECT_EQ(outcome.number, 12);
    EXPECT_EQ(outcome.reply, "Y");
    EXPECT_TRUE(outcome.handed_over());
  }
}

TEST_F(ConsoleFaults, EndOfInputAtEveryPoint) {
  // The end ends the current line and the program, status 0, no hand-over;
  // a last line without a line end is still a line.
  const struct {
    const char* what;
    std::string input;
    std::string out;
    Real number;
    const char* reply;
  } cases[] = {
      {"at the first question", "", asked_number() + "\n", -1, "unread"},
      {"inside the number", "1", asked_reply("1") + "\n", 1, "unread"},
      {"between CR and LF", "12\r", asked_reply("12") + "\n", 12, "unread"},
      {"after CR LF", "12\r\n", asked_reply("12") + "\n", 12, "unread"},
      {"inside the reply", "12\nY", transcript("12", "Y") + "\n", 12, "Y"},
      {"between the reply's CR and LF", "12\nY\r", transcript("12", "Y") + "\n",
       12, "Y"},
      {"at the pause", "12\nY\n", transcript("12", "Y") + "\n", 12, "Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    if (!c.input.empty()) script.input.push_back(fake::data(c.input));
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.handed_over());
    EXPECT_EQ(outcome.number, c.number);
    EXPECT_EQ(outcome.reply, c.reply);
  }
}

TEST_F(ConsoleFaults, ReadErrorAtEveryRead) {
  // What came before the error stands, the current line is ended, and a
  // line cut short by the error is not taken.
  const struct {
    const char* what;
    std::vector<Read> input;
    std::string out;
  } cases[] = {
      {"at once", {fake::read_error(EIO)}, asked_number() + "\n"},
      {"inside the number",
       {fake::data("1"), fake::read_error(EIO)},
       asked_number() + "\n"},
      {"at the reply",
       {fake::data("12\n"), fake::read_error(EBADF)},
       asked_reply("12") + "\n"},
      {"at the pause",
       {fake::data("12\nY\n"), fake::read_error(EIO)},
       transcript("12", "Y") + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    script.input.assign(c.input.begin(), c.input.end());
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, c.out);
    const std::string reason = c.input.back().error == EIO
                                   ? "Input/output error"
                                   : "Bad file descriptor";
    EXPECT_EQ(outcome.err,
              "tutor: cannot read standard input: " + reason + "\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(outcome.handed_over());
  }
}

TEST_F(ConsoleFaults, ShortWritesLoseNothing) {
  // Every write cut short at every length up to a few bytes, and then
  // waited on or interrupted: the same bytes, in the same order.
  const Outcome whole = run(piped(kAnswers));
  for (const Write pause : {fake::write_not_ready(), fake::write_interrupted(),
                            fake::short_write(1)}) {
    for (size_t count = 1; count <= 4; ++count) {
      Script script = piped(kAnswers);
      for (int i = 0; i < 200; ++i) {
        script.output.push_back(fake::short_write(count));
        script.output.push_back(pause);
      }
      const Outcome outcome = run(std::move(script));
      EXPECT_EQ(outcome.out, whole.out) << count;
      EXPECT_TRUE(outcome.handed_over());
    }
  }
}

TEST_F(ConsoleFaults, FailedWriteAtEveryPoint) {
  // Each write of the session fails in turn, whole or after a short write:
  // what was written stands, the message names the reason, status 1, and
  // nothing is read or started after it.
  const Outcome whole = run(piped(kAnswers));
  const struct {
    Write failure;
    std::string reason;
  } failures[] = {
      {fake::write_error(EPIPE), fake::kBrokenPipe},
      {fake::write_error(ENOSPC), fake::kNoSpace},
      {fake::nothing(), "Input/output error"},
  };
  for (const auto& f : failures) {
    for (size_t failing = 0; failing < whole.writes.size(); ++failing) {
      for (const bool after_short : {false, true}) {
        if (after_short && whole.writes[failing] < 2) continue;
        SCOPED_TRACE(f.reason + ", write " + std::to_string(failing) +
                     (after_short ? ", after a short write" : ""));
        Script script = piped(kAnswers);
        size_t before = 0;
        for (size_t i = 0; i < failing; ++i) {
          script.output.push_back(fake::all());
          before += whole.writes[i];
        }
        if (after_short) {
          script.output.push_back(fake::short_write(1));
          ++before;
        }
        script.output.push_back(f.failure);
        const Outcome outcome = run(std::move(script));
        EXPECT_EQ(outcome.out, whole.out.substr(0, before));
        EXPECT_EQ(outcome.err, written_to_output(f.reason));
        EXPECT_EQ(outcome.status, 1);
        EXPECT_FALSE(outcome.handed_over());
      }
    }
  }
}

TEST_F(ConsoleFaults, FailedWriteOfTheRefusal) {
  // A refused number: the line written back, the refusal and the question
  // again go out in one write, before the next read. No room for them ends
  // the program there.
  const std::string input = "abc\n12\nY\n\n";
  const Outcome whole = run(piped(input));
  const std::string refused = asked_number() + "abc\n" +
                              std::string(kNotANumber) + "\n" +
                              std::string(kNumberQuestion) + "12\n";
  ASSERT_EQ(whole.out.substr(0, refused.size()), refused);
  EXPECT_EQ(whole.number, 12);
  Script script = piped(input);
  script.output = {fake::all(), fake::write_error(ENOSPC)};
  const Outcome outcome = run(std::move(script));
  EXPECT_EQ(outcome.out, asked_number());
  EXPECT_EQ(outcome.err, written_to_output(fake::kNoSpace));
  EXPECT_EQ(outcome.status, 1);
}

TEST_F(ConsoleFaults, FailedStandardErrorStillEndsWithTheStatus) {
  Script script = piped(kAnswers);
  script.output = {fake::write_error(EPIPE)};
  script.error_output = {fake::write_error(EPIPE)};
  const Outcome failed_write = run(std::move(script));
  EXPECT_EQ(failed_write.err, "");
  EXPECT_EQ(failed_write.status, 1);

  script = Script{};
  script.input = {fake::read_error(EIO)};
  script.error_output = {fake::short_write(3), fake::nothing()};
  const Outcome failed_read = run(std::move(script));
  EXPECT_EQ(failed_read.err, "tut");
  EXPECT_EQ(failed_read.status, 1);
}

TEST_F(ConsoleFaults, HandOver) {
  // Started: this program ends with nothing more written. Not started: the
  // reason and the status the search gave. Bytes read ahead are given back.
  const struct {
    const char* what;
    std::optional<system::Failure> failure;
    std::string err;
    int status;
  } cases[] = {
      {"started", std::nullopt, "", 7},
      {"not found", system::Failure{127, "not found"},
       "tutor: cannot start menu: not found\n", 127},
      {"not runnable", system::Failure{126, "Permission denied"},
       "tutor: cannot start menu: Permission denied\n", 126},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = piped(kAnswers + "for the menu\n");
    script.run_failure = c.failure;
    script.started_status = 7;
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, transcript("12", "Y") + "\n");
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.events,
              (std::vector<std::string>{"give back 13", "run menu"}));
  }
}

TEST_F(ConsoleFaults, RunBesideThatFailsReadsOn) {
  // The menu's way of starting a tutor: when it cannot start, the reason
  // goes to standard error and the dialogue goes on with the next line,
  // whether or not the bytes read ahead could be given back.
  for (const bool can_seek : {true, false}) {
    SCOPED_TRACE(can_seek ? "a file" : "a pipe");
    Script script = piped("1\nQ\n");
    script.input_can_seek = can_seek;
    script.run_failure = system::Failure{127, "not found"};
    const Outcome outcome = run_dialogue(std::move(script), [](Outcome& o) {
      for (;;) {
        write_text(kReplyQuestion);
        read_reply("", o.reply);
        if (o.reply == "Q") quit();
        run_beside("qstar");
      }
    });
    EXPECT_EQ(outcome.out, std::string(kReplyQuestion) + "1\n" +
                               std::string(kReplyQuestion) + "Q\n");
    EXPECT_EQ(outcome.err, "tutor: cannot start qstar: not found\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.events.back(), "run beside qstar");
  }
}

TEST_F(ConsoleFaults, PipeIsReadNoFurtherThanEachLine) {
  // A pipe (no seeking, no terminal) is read a byte per read, so that at
  // the hand-over the next program has every byte after the last line; a
  // file is read ahead and given back; a terminal hands over a line per
  // read, and is read in the buffer's reads.
  const std::string answers = "12\r\nY\n\n";
  const std::string left = "for the menu\n";
  const struct {
    const char* what;
    bool terminal, can_seek;
    size_t reads;
    std::string delivered;
    std::vector<std::string> events;
  } cases[] = {
      {"a pipe", false, false, answers.size(), answers, {"run menu"}},
      {"a file", false, true, 1, answers, {"give back 13", "run menu"}},
      {"a terminal", true, false, 1, answers + left, {"run menu"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = piped(answers + left);
    script.start.input_is_terminal = c.terminal;
    script.input_can_seek = c.can_seek;
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.reads, c.reads);
    EXPECT_EQ(outcome.delivered, c.delivered);
    EXPECT_EQ(outcome.events, c.events);
    EXPECT_EQ(outcome.number, 12);
    EXPECT_EQ(outcome.reply, "Y");
    EXPECT_EQ(outcome.status, 0);
  }
  // The pipe's session shows what the file's does.
  Script pipe = piped(answers + left);
  pipe.input_can_seek = false;
  EXPECT_EQ(run(std::move(pipe)).out, run(piped(answers + left)).out);
}

TEST_F(ConsoleFaults, ByteOrderMarkAtTheStartOfInputIsNoPartOfTheAnswer) {
  // The mark at the very start of the input, from a file, a pipe or a
  // terminal, read whole or a byte at a time: the first answer is 12. Where
  // another program read the input before (it is not at its start), the
  // three bytes are the answer's, and written back visibly.
  const std::string mark = "\xEF\xBB\xBF";
  for (const bool at_start : {true, false}) {
    for (const bool can_seek : {true, false}) {
      for (const bool terminal : {false, true}) {
        for (const bool by_byte : {false, true}) {
          SCOPED_TRACE(std::string(at_start ? "at the start" : "read on") +
                       (can_seek ? ", a file" : "") +
                       (terminal ? ", a terminal" : "") +
                       (by_byte ? ", a byte a read" : ""));
          Script script;
          const std::string input = mark + kAnswers;
          if (by_byte) {
            for (const char c : input) script.input.push_back(fake::data({c}));
          } else {
            script.input.push_back(fake::data(input));
          }
          script.input_can_seek = can_seek;
          script.start.input_is_terminal = terminal;
          script.start.input_at_start = at_start;
          const Outcome outcome = run(std::move(script));
          if (at_start) {
            EXPECT_EQ(outcome.number, 12);
            EXPECT_EQ(outcome.reply, "Y");
            if (!terminal) {
              EXPECT_EQ(outcome.out, transcript("12", "Y") + "\n");
            }
          } else {
            EXPECT_NE(outcome.number, 12);
            if (!terminal) {
              EXPECT_TRUE(outcome.out.starts_with(asked_number() +
                                                  "\\xef\\xbb\\xbf12\n" +
                                                  std::string(kNotANumber)))
                  << outcome.out;
            }
          }
        }
      }
    }
  }
}

TEST_F(ConsoleFaults, PipeReadByByteKeepsEveryLimit) {
  // Byte by byte, a line longer than the limit is still read to its end,
  // kept as far as the limit and refused; the next line is the next answer.
  const std::string too_long(kMaxLineLength + 1, '9');
  Script script = piped(too_long + "\n12\nY\n\n");
  script.input_can_seek = false;
  const Outcome outcome = run(std::move(script));
  EXPECT_EQ(outcome.number, 12);
  EXPECT_EQ(outcome.reply, "Y");
  EXPECT_EQ(outcome.out.substr(0, asked_number().size() + kMaxLineLength + 1),
            asked_number() + too_long.substr(0, kMaxLineLength) + "\n");
  EXPECT_TRUE(outcome.handed_over());
}

TEST_F(ConsoleFaults, TutorThatComesBackBringsTheMenuBack) {
  // On Windows the menu waits for the tutor it started; the tutor reads its
  // answers from the same input and comes back, and the menu reads on from
  // where the tutor left it, from a file (what the menu read ahead went
  // back to it) as from a pipe.
  for (const bool can_seek : {true, false}) {
    SCOPED_TRACE(can_seek ? "a file" : "a pipe");
    Script script = piped("1\ntutor\nQ\n");
    script.input_can_seek = can_seek;
    script.comes_back_after = 6;
    const Outcome outcome = run_dialogue(std::move(script), [](Outcome& o) {
      for (;;) {
        write_line(kTitle);
        write_text(kReplyQuestion);
        read_reply("", o.reply);
        if (o.reply == "Q") quit();
        EXPECT_TRUE(run_beside("qstar"));
      }
    });
    const std::string asked =
        std::string(kTitle) + "\n" + std::string(kReplyQuestion);
    EXPECT_EQ(outcome.out, asked + "1\n" + asked + "Q\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    std::vector<std::string> events = {"run beside qstar",
                                       "came back after reading tutor\n"};
    if (can_seek) events.insert(events.begin(), "give back 8");
    EXPECT_EQ(outcome.events, events);
  }
}

TEST_F(ConsoleFaults, TerminalLineEndedByEndOfInput) {
  // A terminal echoes the typed line and its Enter. Text then Ctrl-D twice
  // is a line with no Enter: the reader ends it, so the next question does
  // not stand after the typed text. Text, Ctrl-D, more text and Enter is
  // one line.
  const std::string screen = asked_number();
  const struct {
    const char* what;
    std::vector<Read> input;
    std::string out;
    const char* reply;
  } cases[] = {
      {"ended by Enter",
       {fake::data("12\n"), fake::data("Y\n")},
       screen + std::string(kReplyQuestion) + std::string(kPause) + "\n",
       "Y"},
      {"ended by Ctrl-D",
       {fake::data("12"), fake::end()},
       screen + "\n" + std::string(kReplyQuestion) + "\n",
       "unread"},
      {"Ctrl-D inside the line",
       {fake::data("1"), fake::data("2\n")},
       screen + std::string(kReplyQuestion) + "\n",
       "unread"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    script.start = {true, system::Clear::kFormFeed};
    script.input.assign(c.input.begin(), c.input.end());
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.number, 12);
    EXPECT_EQ(outcome.reply, c.reply);
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST_F(ConsoleFaults, ClearModes) {
  const std::string rest =
      std::string(kTitle) + "\n\n" + std::string(kNumberQuestion) + "12\n";
  const struct {
    system::Clear clear;
    std::string out;
    std::vector<std::string> events;
  } cases[] = {
      {system::Clear::kFormFeed, "\f" + rest, {}},
      {system::Clear::kEscape, "\x1b[H\x1b[2J" + rest, {}},
      // Through the console API, after what stood before it was written.
      {system::Clear::kConsoleApi, rest, {"clear after 0"}},
  };
  for (const auto& c : cases) {
    Script script = piped("12\n");
    script.start.clear = c.clear;
    const Outcome outcome = run(std::move(script));
    EXPECT_EQ(outcome.out, c.out + std::string(kReplyQuestion) + "\n");
    EXPECT_EQ(outcome.events, c.events);
  }
}

TEST_F(ConsoleFaults, PicturesGoBesideTheScreenAfterWhatWasShown) {
  // A picture between two lines of a screen: where pictures are shown, the
  // first line is written out before it, and the screen's bytes are the
  // same; where they are not, nothing at all changes.
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "not shown");
    Script script = piped("Y\n");
    script.start.shows_pictures = shown;
    const Outcome outcome = run_dialogue(std::move(script), [&](Outcome& each) {
      EXPECT_EQ(pictures_wanted(), shown);
      write_line(kTitle);
      show_picture("<svg/>");
      write_text(kReplyQuestion);
      read_reply("", each.reply);
      quit();
    });
    EXPECT_EQ(outcome.out,
              std::string(kTitle) + "\n" + std::string(kReplyQuestion) + "Y\n");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(fake::record().pictures, shown
                                           ? std::vector<std::string>{"<svg/>"}
                                           : std::vector<std::string>{});
    EXPECT_EQ(outcome.events,
              shown
                  ? std::vector<std::string>{"picture after " +
                                             std::to_string(kTitle.size() + 1)}
                  : std::vector<std::string>{});
    // Shown, the picture costs one write more; not shown, none.
    EXPECT_EQ(outcome.writes.size(), shown ? 3u : 2u);
  }
}

TEST(ClearFor, OneRuleOnEveryPlatform) {
  const struct {
    bool terminal;
    const char* term;
    bool escapes;
    system::Clear clear;
  } cases[] = {
      {false, "xterm", true, system::Clear::kFormFeed},
      {true, nullptr, true, system::Clear::kFormFeed},
      {true, "", true, system::Clear::kFormFeed},
      {true, "dumb", true, system::Clear::kFormFeed},
      {true, "dumb", false, system::Clear::kFormFeed},
      {true, nullptr, false, system::Clear::kFormFeed},
      {true, "xterm-256color", true, system::Clear::kEscape},
      {true, "dumber", true, system::Clear::kEscape},
      {true, "xterm", false, system::Clear::kConsoleApi},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(system::clear_for(c.terminal, c.term, c.escapes), c.clear)
        << c.terminal << " " << (c.term ? c.term : "(unset)") << " "
        << c.escapes;
  }
}

TEST_F(ConsoleFaults, LinesAtTheLimitAreWrittenBackWhole) {
  // The longest kept line, of bytes that each take the most room written
  // back, fits the buffer with its line end; one byte more is too long and
  // is refused, written back as far as kept. Each at the number question
  // and at the reply.
  const std::string widest(kMaxLineLength, '\x9b');
  std::string shown(kMaxVisibleBytes * widest.size(), '?');
  shown.resize(visible_form(widest, shown.data()));
  ASSERT_EQ(shown.size(), kMaxVisibleBytes * kMaxLineLength);

  const Outcome at_reply = run(piped("12\n" + widest + "\n\n"));
  EXPECT_EQ(at_reply.out, transcript("12", shown) + "\n");
  EXPECT_EQ(at_reply.reply, widest);

  const Outcome too_long = run(piped("12\n" + widest + "\x9b\n\n"));
  EXPECT_EQ(too_long.out, transcript("12", shown) + "\n");
  EXPECT_EQ(too_long.reply, widest);

  const std::string digits(kMaxLineLength - 2, '0');
  const Outcome number = run(piped(digits + "12\nY\n\n"));
  EXPECT_EQ(number.out, transcript(digits + "12", "Y") + "\n");
  EXPECT_EQ(number.number, 12);

  const Outcome refused = run(piped(digits + "123\n" + widest + "\nY\n\n"));
  const std::string question = std::string(kNumberQuestion);
  EXPECT_EQ(refused.out.substr(0, refused.out.find(kReplyQuestion)),
            asked_number() + (digits + "123").substr(0, kMaxLineLength) + "\n" +
                std::string(kNotANumber) + "\n" + question + shown + "\n" +
                std::string(kNotANumber) + "\n" + question + "Y\n" +
                std::string(kNotANumber) + "\n" + question + "\n");
  EXPECT_EQ(refused.number, 0);
}

}  // namespace
}  // namespace console
