/*
 * Works out from a script's transcript function, without running the program, what a pipe shows
 * and where each answer falls in it. shown_before() is the base: it puts marks in place of answers
 * and cuts the text at the first one, and question_at(), asked_again() and out_with() build on
 * that cut. answers_with() and out_with() are a pair, giving the changed input and the output to
 * expect for it, so both need the same index and `refused`. The rest cuts up plain text, and no
 * state is kept between calls.
 */
#include "testing/session_script.h"

#include <cassert>
#include <stdexcept>

#include "testing/console_screens.h"

namespace testing_support {
namespace {

// Stands in for one answer, to find where the transcript puts it: a byte
// no answer (printable ASCII) and no screen text holds.
constexpr char kMarker = '\x1d';

std::string strip_right(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

SessionScript operator+(const SessionScript& first,
                        const SessionScript& second) {
  SessionScript joined = first;
  joined.steps.insert(joined.steps.end(), second.steps.begin(),
                      second.steps.end());
  const size_t split = first.steps.size();
  // The lambda holds copies of both transcript functions, so the joined script may outlive `first`
  // and `second`.
  joined.transcript = [split, head = first.transcript,
                       tail = second.transcript](const Answers& answers) {
    // With fewer answers than `split`, `middle` would lie past the end of the vector.
    assert(answers.size() >= split);
    const auto middle = answers.begin() + static_cast<ptrdiff_t>(split);
    return head(Answers(answers.begin(), middle)) +
           tail(Answers(middle, answers.end()));
  };
  if (!joined.picture && second.picture) {
    // A picture of `first` wins. Otherwise the index moves past the first script's steps: step 1
    // after a script of 4 steps becomes step 5.
    joined.picture = split + *second.picture;
  }
  return joined;
}

Answers answers_of(const SessionScript& script) {
  Answers answers;
  for (const Step& step : script.steps) answers.push_back(step.answer);
  return answers;
}

std::string typed(const Answers& answers) {
  std::string text;
  for (const std::string& answer : answers) text += answer + "\n";
  return text;
}

std::string transcript_of(const SessionScript& script) {
  return script.transcript(answers_of(script));
}

std::string saved_form(const std::string& transcript) {
  std::string saved;
  for (size_t i = 0; i < transcript.size(); ++i) {
    if (transcript[i] != '\f') {
      saved += transcript[i];
      continue;
    }
    if (saved.empty()) continue;  // nothing before it: no mark
    // For example, "a\fb" becomes "a", a line end, the mark's line, then "b". Of two clears in a
    // row the second adds only its mark, as the first mark has already ended its line.
    if (saved.back() != '\n') saved += '\n';
    saved += "\f" + std::string(80, '-') + "\n";
  }
  return saved;
}

std::string shown_before(const SessionScript& script, size_t index) {
  assert(index <= script.steps.size());
  if (index == script.steps.size()) return transcript_of(script);
  // The answers before `index` as typed, that one and those after it
  // marked: what comes before the first mark is all the program shows
  // before it reads that answer.
  Answers answers = answers_of(script);
  // An empty answer, such as a pause's, becomes one byte here, so that its place can be found as
  // well.
  for (size_t i = index; i < answers.size(); ++i) {
    answers[i] = std::string(1, kMarker);
  }
  const std::string marked = script.transcript(answers);
  const size_t at = marked.find(kMarker);
  if (at == std::string::npos) {
    throw std::logic_error(script.name + ": the transcript shows no answer " +
                           std::to_string(index));
  }
  return marked.substr(0, at);
}

std::string question_at(const SessionScript& script, size_t index) {
  const std::string shown = shown_before(script, index);
  const size_t start = shown.find_last_of("\n\f");
  return start == std::string::npos ? shown : shown.substr(start + 1);
}

bool asks_again(const std::string& asked, const std::string& answer,
                const std::string& out) {
  const size_t line = asked.find_last_of("\n\f");
  const std::string question =
      line == std::string::npos ? asked : asked.substr(line + 1);
  // The line end is part of the match, so an answer that merely begins with `answer` does not
  // pass.
  const std::string answered = asked + answer + "\n";
  if (out.compare(0, answered.size(), answered) != 0) return false;
  // What comes between this answer's line end and the question's line.
  const std::string next = out.substr(answered.size());
  if (next.starts_with(question)) return true;
  const size_t line_end = next.find('\n');
  // With no form feed, find() gives npos, which is greater than any `line_end`, so the test
  // passes. For "Not a number.\nHow many?" the line end is at 13 and the question is compared from
  // 14.
  return line_end != std::string::npos && next.find('\f') > line_end &&
         next.compare(line_end + 1, question.size(), question) == 0;
}

bool asked_again(const SessionScript& script, size_t index) {
  // The last step has no later question to compare with.
  if (index + 1 >= script.steps.size()) return false;
  return asks_again(shown_before(script, index), script.steps[index].answer,
                    shown_before(script, index + 1));
}

size_t first_number_step(const SessionScript& script) {
  for (size_t i = 0; i < script.steps.size(); ++i) {
    if (script.steps[i].read == Read::kNumber) return i;
  }
  throw std::logic_error(script.name + " reads no number");
}

Answers answers_with(const SessionScript& script, size_t index,
                     const std::string& line, bool refused) {
  Answers answers = answers_of(script);
  assert(index < answers.size());
  // Copied before the slot is overwritten, as a refused line needs it again as the next answer.
  const std::string own = answers[index];
  answers[index] = line;
  if (refused) {
    answers.insert(answers.begin() + static_cast<ptrdiff_t>(index) + 1, own);
  }
  return answers;
}

std::string out_with(const std::string& out, const SessionScript& script,
                     size_t index, const std::string& echo, bool refused) {
  const std::string asked = shown_before(script, index);
  const std::string& own = script.steps[index].answer;
  // The 1 is the line end after the answer. An `out` that is too short simply compares unequal and
  // throws below.
  if (out.compare(0, asked.size() + own.size() + 1, asked + own + "\n") != 0) {
    throw std::logic_error(script.name + ": the output does not show answer " +
                           std::to_string(index));
  }
  return asked + echo + "\n" +
         (refused ? kNotANumber + question_at(script, index) + own + "\n"
                  : "") +
         out.substr(asked.size() + own.size() + 1);
}

NumberMark mark_around(const std::string& screen,
                       const std::string& placeholder, size_t from) {
  const size_t at = screen.find(placeholder, from);
  // A placeholder at 0 has no text before it to serve as a mark, and `at - 1` below would wrap
  // around.
  if (at == std::string::npos || at == 0) {
    throw std::logic_error("no \"" + placeholder + "\" on its screen");
  }
  size_t start = screen.rfind('\n', at - 1);
  // The number starts its line, so the line before is taken in: "Total:\nX left" with placeholder
  // X gives "Total:\n" before and " left" after.
  if (start != std::string::npos && start + 1 == at && start > 0) {
    start = screen.rfind('\n', start - 1);
  }
  start = start == std::string::npos ? 0 : start + 1;
  const size_t after = at + placeholder.size();
  const size_t end = screen.find('\n', after);
  return {screen.substr(start, at - start),
          screen.substr(after, end == std::string::npos ? std::string::npos
                                                        : end - after)};
}

Screen screen_of(const std::string& transcript) {
  const size_t clear = transcript.rfind('\f');
  const std::string shown =
      clear == std::string::npos ? transcript : transcript.substr(clear + 1);
  Screen screen;
  size_t start = 0;
  for (;;) {
    const size_t end = shown.find('\n', start);
    // On the last line `end` is npos and substr() stops at the end of the text. Blanks go only
    // from the stored line: after "Q? " the line is "Q?" but the column is 3.
    screen.lines.push_back(strip_right(shown.substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The cursor stands after the last line's text, on the last row once
  // the screen has scrolled.
  screen.column = static_cast<int>(shown.size() - start);
  if (screen.lines.size() > 24) {
    screen.lines.erase(screen.lines.begin(), screen.lines.end() - 24);
  }
  // Taken before the resize below, which pads a short screen with empty lines and would put the
  // cursor on row 23 every time.
  screen.row = static_cast<int>(screen.lines.size()) - 1;
  screen.lines.resize(24);
  return screen;
}

}  // namespace testing_support
