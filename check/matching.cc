#include "check/matching.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "check/jobs.h"
#include "check/page.h"
#include "check/problems.h"
#include "check/text.h"

namespace check {
namespace {

// How far ahead the file's lines are looked for after a difference: a line
// of the programs' a few lines on, a question a few screens on.
constexpr size_t kResyncLine = 8;
constexpr size_t kResyncQuestion = 256;
// The most answers one paste may type ahead of their questions.
constexpr size_t kMaxAhead = 256;
// The most lines a shell may show after a program that met the input's end
// in a recording, to the recording's end.
constexpr size_t kShellLines = 24;

// Whether the file's item `expected` shows the programs' `shown`. A bare
// rule line in the file stands for a clear where the programs clear: the
// page's older saved form marked each cleared screen so.
bool same(const Item& expected, const Item& shown) {
  if (shown.clear) return expected.clear || expected.rule;
  return !expected.clear && trim_end(expected.text) == trim_end(shown.text);
}

// Whether the file's line `item` shows the question the programs ask on
// `line` (their line so far, at a read), with an answer after it or none.
bool shows_question(const Item& item, std::string_view line) {
  return !item.clear && (std::string_view(item.text).starts_with(line) ||
                         trim_end(item.text) == trim_end(line));
}

std::string shown_as(const Item& item) {
  return item.clear ? "(a cleared screen)" : item.text;
}

// Whether the file's line `item` is its last, and a recording cut there
// short of the programs' `line`: a recording written in blocks (script(1)
// without -f) and ended by closing its terminal stops at any byte. Its
// end is then taken as the file's end, at the line where it stopped.
bool cut_short(Replay& r, const Item& item, std::string_view line) {
  if (!r.script || r.lenient || item.clear || !line.starts_with(item.text) ||
      r.source.peek(1) != nullptr) {
    return false;
  }
  r.stopped = true;
  r.truncated = true;
  r.truncated_shows = line;
  return true;
}

// Compares the held lines with the file's next ones, in turn. After a
// difference, a line found a few lines on passes over the file's lines
// before it; one not found is a line the file lacks or changed.
void match_held(Replay& r) {
  while (!r.held.empty()) {
    const Held held = std::move(r.held.front());
    r.held.pop_front();
    if (r.stopped) continue;
    const Item* expected = r.source.peek();
    if (expected == nullptr) {
      r.stopped = true;
      if (!r.lenient) {
        r.truncated = true;
        r.truncated_shows = shown_as(held.item);
      }
      continue;
    }
    if (same(*expected, held.item)) {
      r.source.pop();
      continue;
    }
    if (!held.item.clear && cut_short(r, *expected, held.item.text)) {
      r.source.pop();
      continue;
    }
    differs(r, expected->line, shown_as(held.item), held.problem);
    if (blank(held.item)) continue;
    for (size_t ahead = 1; ahead < kResyncLine; ++ahead) {
      const Item* later = r.source.peek(ahead);
      if (later == nullptr) break;
      if (same(*later, held.item)) {
        for (size_t i = 0; i <= ahead; ++i) r.source.pop();
        break;
      }
    }
  }
}

enum class Fit { kYes, kNo, kFileEnds };

// Whether the held lines are the file's next ones after `skip` lines of
// answers typed ahead, and then, at a read, the file's line shows the
// question.
Fit fits(Replay& r, size_t skip, bool at_read) {
  for (size_t i = 0; i < skip; ++i) {
    const Item* line = r.source.peek(i);
    if (line == nullptr) return Fit::kFileEnds;
    if (line->clear) return Fit::kNo;
  }
  for (size_t i = 0; i < r.held.size(); ++i) {
    const Item* line = r.source.peek(skip + i);
    if (line == nullptr) return Fit::kFileEnds;
    if (!same(*line, r.held[i].item)) return Fit::kNo;
  }
  if (!at_read) return Fit::kYes;
  const Item* line = r.source.peek(skip + r.held.size());
  if (line == nullptr) return Fit::kFileEnds;
  return shows_question(*line, r.out.partial()) ? Fit::kYes : Fit::kNo;
}

// Whether `line` begins with the prompt of the shell that showed
// `command`: the two begin alike, with more than blanks.
bool shell_prompt(std::string_view line, std::string_view command) {
  size_t same = 0;
  while (same < line.size() && same < command.size() &&
         line[same] == command[same])
    ++same;
  return !trim(line.substr(0, same)).empty();
}

// Whether the recording's item `at` is the cleared screen of the menu's
// first line: the menu run again from the shell.
bool menu_run_again(Replay& r, size_t at) {
  const Item* line = r.source.peek(at);
  const Item* next = r.source.peek(at + 1);
  return line != nullptr && line->clear && next != nullptr && !next->clear &&
         trim(next->text) == r.first_lines[0];
}

// Whether the recording goes on after the undecided read's question as it
// would where its program had met the input's end there: with a shell's
// few lines to the recording's end or to the menu run again from it, one
// of them with the prompt it showed before the first screen (passed over,
// so no more than a screen of them, that an edited screen is not passed
// over for them).
bool recording_ended_fits(Replay& r) {
  size_t shown = 0;
  bool prompt = false;
  for (size_t i = 0; i < 1024; ++i) {
    const Item* line = r.source.peek(i);
    if (line == nullptr) return prompt;
    if (prompt && menu_run_again(r, i)) return true;
    if (blank(*line)) continue;
    if (++shown > kShellLines) return false;
    prompt = prompt || shell_prompt(line->text, r.shell_line);
  }
  return false;
}

// The same on the page: with the menu's first screen after a tutor, and the
// page's own line after the menu.
bool page_ended_fits(Replay& r) {
  bool cleared = false;
  for (size_t i = 0; i < kResyncQuestion; ++i) {
    const Item* line = r.source.peek(i);
    if (line == nullptr) return false;
    if (line->clear || line->rule) {
      cleared = true;
      continue;
    }
    if (trim(line->text).empty()) continue;
    if (r.read_by == &menu()) return trim(line->text) == kPageMenuEnded;
    return cleared && trim(line->text) == r.first_lines[0];
  }
  return false;
}

// The undecided read met the input's end: its program ended there. On the
// page a tutor's end brings the menu back, its problem left unfinished.
[[noreturn]] void end_at_read(Replay& r) {
  if (!r.script && r.read_by != &menu()) {
    give_up_problem(r);
    program_over(r, std::string(menu().name));
  }
  program_over(r, std::nullopt);
}

// The file's line that shows the question the programs ask on `line`: the
// next one; after a difference, the first a few screens on. Null where
// the file shows none, which stops the replay.
const Item* question_line(Replay& r, const std::string& line) {
  const Item* next = r.source.peek();
  if (next == nullptr) {
    r.stopped = true;
    if (!r.lenient) {
      r.truncated = true;
      r.truncated_shows = line;
    }
    return nullptr;
  }
  if (shows_question(*next, line)) return next;
  if (cut_short(r, *next, line)) {
    r.source.pop();
    return nullptr;
  }
  differs(r, next->line, line, problem_now(r));
  for (size_t ahead = 1; ahead < kResyncQuestion; ++ahead) {
    const Item* later = r.source.peek(ahead);
    if (later == nullptr) break;
    if (shows_question(*later, line)) {
      for (size_t i = 0; i < ahead; ++i) r.source.pop();
      return r.source.peek();
    }
  }
  r.stopped = true;
  return nullptr;
}

// An answers file's next line, a byte order mark at its start dropped, as
// the answer; false at the file's end.
bool next_line(Replay& r) {
  std::string typed;
  for (;;) {
    const int c = std::fgetc(r.answers);
    if (c == EOF) {
      if (typed.empty()) return false;
      break;
    }
    if (c == '\n') break;
    typed += static_cast<char>(c);
  }
  ++r.answer_lines;
  if (r.first_answer && typed.starts_with("\xef\xbb\xbf")) typed.erase(0, 3);
  r.first_answer = false;
  r.pending = typed + "\n";
  r.pending_at = 0;
  return true;
}

// The answer the file's screens show after the question the programs ask
// on `line`, echoed as the screen showed it; false where the session
// stopped at it or the file shows no such question.
bool shown_answer(Replay& r, const std::string& line) {
  const Item* expected = question_line(r, line);
  if (expected == nullptr) return false;
  std::string answer;
  if (std::string_view(expected->text).starts_with(line)) {
    answer = expected->text.substr(line.size());
  }
  if (trim(answer).empty() && r.source.last_but_blanks()) {
    // The session stopped at this question.
    r.source.pop();
    r.ended_at_read = true;
    r.stopped = true;
    return false;
  }
  // The screen showed the answer as typed: the echo is the same text.
  r.out.feed(answer);
  r.out.feed("\n");
  compare(r);
  // An empty answer may be the input's end, and one that ends with ^C (or
  // ^\ ) an interrupt, which ends the program as well; in a recording the
  // lines after an answer may be answers typed ahead: the program's next
  // read tells.
  const std::string_view typed = trim(answer);
  const bool may_end =
      typed.empty() || typed.ends_with("^C") || typed.ends_with("^\\");
  if (!r.lenient && (may_end || r.script)) {
    r.before_read = observed(r);
    r.undecided = true;
    r.may_end = may_end;
    r.may_type_ahead = r.script;
    r.read_by = r.program;
  }
  r.pending = answer + "\n";
  r.pending_at = 0;
  return true;
}

}  // namespace

void differs(Replay& r, size_t line, std::string shown, size_t problem) {
  if (r.stopped) return;
  if (problem != 0 && problem <= r.report.problems.size()) {
    r.report.problems[problem - 1].genuine = false;
  }
  if (r.lenient) return;
  r.lenient = true;
  r.report.status = FileReport::kDiffers;
  r.report.line = line;
  r.report.shown = std::move(shown);
}

void compare(Replay& r) {
  auto& items = r.out.items();
  while (!items.empty()) {
    Item item = std::move(items.front());
    items.pop_front();
    if (r.job.mode == Mode::kProbe) {
      if (!item.clear && !trim(item.text).empty() && !r.started) {
        r.started = true;
        r.first_lines.back() = std::string(trim(item.text));
      }
      continue;
    }
    if (r.job.mode != Mode::kScreens || r.stopped) continue;
    if (!r.started) {
      if (blank(item)) continue;
      r.started = true;
    }
    r.held.push_back({std::move(item), problem_now(r)});
  }
  if (!r.undecided) match_held(r);
}

bool resolve(Replay& r, bool at_read) {
  r.undecided = false;
  const Fit fit = fits(r, 0, at_read);
  if (fit == Fit::kNo && r.may_type_ahead) {
    for (size_t skip = 1; skip <= kMaxAhead; ++skip) {
      const Fit later = fits(r, skip, at_read);
      if (later == Fit::kFileEnds) break;
      if (later == Fit::kYes) {
        for (size_t i = 0; i < skip; ++i) {
          r.ahead.emplace_back(trim(r.source.peek()->text));
          r.source.pop();
        }
        match_held(r);
        return true;
      }
    }
  }
  if (fit == Fit::kNo && r.may_end &&
      (r.script ? recording_ended_fits(r) : page_ended_fits(r))) {
    take_back(r, r.before_read);
    r.held.clear();
    r.out = ScreenLines();
    return false;
  }
  match_held(r);
  return true;
}

bool next_answer(Replay& r) {
  compare(r);
  if (r.job.mode == Mode::kProbe) return false;
  if (r.undecided && !resolve(r, true)) end_at_read(r);
  if (r.stopped) return false;
  if (r.job.mode == Mode::kAnswers) return next_line(r);
  if (!r.ahead.empty()) {
    // Echoed when it was typed: the file shows nothing after the question.
    r.pending = std::move(r.ahead.front()) + "\n";
    r.pending_at = 0;
    r.ahead.pop_front();
    return true;
  }
  return shown_answer(r, r.out.partial());
}

bool page_goes_on(Replay& r) {
  if (r.script || r.program != &menu()) return false;
  size_t at = 0;
  for (;; ++at) {
    const Item* line = r.source.peek(at);
    if (line == nullptr) return false;
    if (line->clear || !trim(line->text).empty()) break;
  }
  const Item* line = r.source.peek(at);
  if (line->clear || trim(line->text) != kPageMenuEnded) return false;
  for (size_t i = 0; i <= at; ++i) r.source.pop();
  for (size_t i = 0; i < 1024; ++i) {
    const Item* next = r.source.peek(i);
    if (next == nullptr) return false;
    if (!file_blank(*next)) return true;
  }
  return true;
}

bool recording_goes_on(Replay& r) {
  if (!r.script || !r.ahead.empty()) return false;
  while (r.source.peek() != nullptr) {
    if (menu_run_again(r, 0)) {
      give_up_problem(r);
      return true;
    }
    const Item* line = r.source.peek();
    if (!blank(*line)) r.shell_line = line->text;
    r.source.pop();
  }
  return false;
}

}  // namespace check
