// The sessions the checks walk, as each program's folder writes them
// (NAME/NAME_sessions.h): the answers typed in turn, how the program reads
// each, and what a pipe shows for them, built by the program's own screen
// builders. From one script come the screen at every question, with the
// cursor's place (for tmux, the web page and the README's pictures), the
// question each answer answers, and the answers alone (for valgrind, the
// write count, the bench and the fuzzers). Free of any test framework: the
// tools and the session fuzzer take it too.
#ifndef TESTING_SESSION_SCRIPT_H_
#define TESTING_SESSION_SCRIPT_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// How a program reads one answer.
enum class Read {
  kNumber,         // read_number(): a line that is no number is refused
  kReply,          // read_reply(): any line, kept as text
  kPauseForEnter,  // pause_for_enter(): any line moves on
};

// One answer and how it is read. The answer is printable ASCII with no
// blank at either end, so that a pipe writes it back and a terminal echoes
// it as typed.
struct Step {
  Read read;
  std::string answer;
};
inline Step number(std::string answer) { return {Read::kNumber, answer}; }
inline Step reply(std::string answer) { return {Read::kReply, answer}; }
inline Step pause() { return {Read::kPauseForEnter, ""}; }

using Answers = std::vector<std::string>;

struct SessionScript {
  SessionScript(std::string script_name, std::vector<Step> script_steps,
                std::function<std::string(const Answers&)> script_transcript,
                std::optional<size_t> picture_step = std::nullopt)
      : name(std::move(script_name)),
        steps(std::move(script_steps)),
        transcript(std::move(script_transcript)),
        picture(picture_step) {}

  std::string name;  // a word: letters, digits and '_'
  std::vector<Step> steps;
  // Everything the program writes on a pipe when typed `answers` (one for
  // each step, in place of the steps' own): every screen, each answer
  // written back after its question, to the hand-over or the quit. It must
  // put each answer where it stands and nowhere else, as the screen
  // builders do with the texts they are given.
  std::function<std::string(const Answers& answers)> transcript;
  // The step at whose question the README's picture of the program is
  // drawn, in the one session that draws it.
  std::optional<size_t> picture;
};

// `first`, then `second` where `first` ends: the steps and the transcripts
// one after the other, named as `first`.
SessionScript operator+(const SessionScript& first,
                        const SessionScript& second);

// The script's answers, in turn.
Answers answers_of(const SessionScript& script);

// `answers` as typed: each ended by a line end.
std::string typed(const Answers& answers);

// What a pipe shows for the script's own answers.
std::string transcript_of(const SessionScript& script);

// `transcript` (as a pipe shows it, each cleared screen after a form feed)
// in the form the page's "Save session" saves: a screen cleared with
// nothing before it at the start, each other one after its mark, a line of
// a form feed and 80 '-', with a line end before that line where the text
// before did not end its own.
std::string saved_form(const std::string& transcript);

// What a pipe shows up to the read of step `index`: every screen so far,
// ending with the question that step answers, the cursor right after it.
// For `index` == steps.size(), the whole transcript. Throws
// std::logic_error where the transcript does not show that answer.
std::string shown_before(const SessionScript& script, size_t index);

// The line of the question that step `index` answers: what shown_before()
// gives after its last line end or clear.
std::string question_at(const SessionScript& script, size_t index);

// Whether `out`, which shows `asked` (ending with a question's line), then
// `answer` written back, asks that question again at once: its line comes
// back right after the answer's, or after one line (a refusal), with no
// clear between.
bool asks_again(const std::string& asked, const std::string& answer,
                const std::string& out);

// Whether the script's program asks step `index`'s question again once it
// has read that answer, as asks_again() tells from the script's screens.
bool asked_again(const SessionScript& script, size_t index);

// The index of the first step of `script` read as a number: its first data
// question. Throws std::logic_error where there is none.
size_t first_number_step(const SessionScript& script);

// The script's answers with step `index` answered `line` in its place and,
// where `refused`, the step's own answer after it, for the question asked
// again.
Answers answers_with(const SessionScript& script, size_t index,
                     const std::string& line, bool refused);

// `out`, what the program showed for the script's own answers (transcript
// or more), as it is when step `index` is answered as answers_with() does:
// that answer written back as `echo` and, where `refused`, the line of a
// refused number, the question again and the step's own answer.
std::string out_with(const std::string& out, const SessionScript& script,
                     size_t index, const std::string& echo, bool refused);

// Where a shown number stands: the text just before it and the text that
// ends it, as the screen builders write them.
struct NumberMark {
  std::string before, after;
};

// The mark of one number in `screen`, a screen built with `placeholder` in
// place of the number (the first one, from `from` on): from the start of
// its line (of the line before, where the number starts a line) to the
// placeholder, and from the placeholder to the end of its line. Throws
// std::logic_error where the placeholder is missing.
NumberMark mark_around(const std::string& screen,
                       const std::string& placeholder, size_t from = 0);

// The bench's batch of problems: `start`, then `problems` as many times as
// the bench asks, each time ended by asking for another, then `end`, which
// ends with the hand-over.
struct Batch {
  Answers start, problems, end;
};

// All that a program's folder gives the shared checks.
struct Scripts {
  // Every place where the program shows a number; none for the menu.
  std::vector<NumberMark> number_marks;
  // A tutor's: "walk", every question once, the re-asked ones included;
  // "one_problem", one problem to the hand-over; "picture", where the
  // README's picture is drawn; and any other.
  std::vector<SessionScript> sessions;
  Batch batch;  // empty for the menu
  // For a tutor whose "picture" session draws the README's picture, what
  // that screen shows, in words after "NAME's": the picture's alt text in
  // the README (docs/render-screens), one line. Every number in it is one
  // the screen shows.
  std::string picture_shows;
};

// The screen of an 80x24 terminal after `transcript`, the output of a
// piped session: what follows the last form feed (where the screen was
// cleared), its last 24 lines as the screen scrolls, blanks at their ends
// dropped; and the cursor, right after the transcript's last text. Lines
// are taken to fit in 80 columns.
struct Screen {
  std::vector<std::string> lines;  // 24
  int column = 0, row = 0;         // from 0
};
Screen screen_of(const std::string& transcript);

}  // namespace testing_support

#endif  // TESTING_SESSION_SCRIPT_H_
