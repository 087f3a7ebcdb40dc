#include "check/jobs.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "check/check.h"
#include "check/hand_in.h"
#include "check/matching.h"
#include "check/problems.h"
#include "check/text.h"
#include "console/console.h"

namespace check {
namespace {

#if !defined(__cpp_exceptions)
// Without exceptions each program runs on the stack of the one before, over
// all the files of a run: a hand-over starts the next program there, and a
// program's end the next file's first. Past this many programs in all, the
// stack of a browser's engine could run out (Chromium's Worker, running the
// module made plain JavaScript, ran out between 440 and 480): the file that
// would run more is refused instead, and so is each file after it. (The
// page checks a class a few files per run.)
constexpr size_t kMaxPrograms = 300;
#endif

#if defined(__cpp_exceptions)
struct Over {
  std::optional<std::string> next;
};
#endif

// Set by keep_pictures() for the runs after it.
bool pictures_kept = false;

void drive(Replay& r);
bool begin_job(Replay& r);
void finish_job(Replay& r);

// Runs `program` from its start; returns the next program of the chain, if
// any (without exceptions: does not return).
std::optional<std::string> run_program(Replay& r, const Program& program) {
#if !defined(__cpp_exceptions)
  if (r.programs_in_all == kMaxPrograms) {
    if (r.report.status != FileReport::kUnreadable) {
      r.refuse("too long to check with others (over " +
               std::to_string(kMaxPrograms) + " programs run)");
    }
    return std::nullopt;
  }
#endif
  ++r.programs_in_all;
  r.program = &program;
  ++r.programs_run;
  console::start_console(program.name.data());
#if defined(__cpp_exceptions)
  try {
    program.dialogue();
  } catch (const Over& over) {
    return over.next;
  }
#else
  program.dialogue();
#endif
  return std::nullopt;  // (no dialogue returns)
}

// Whether the key, an answers file whose menu has ended, holds answers
// still: the next session's, whose menu starts again, so that the key is
// read whole (blank lines between sessions passed over).
bool more_sessions(Replay& r) {
  if (!r.job.is_key || r.job.mode != Mode::kAnswers || r.stopped ||
      r.report.status != FileReport::kGenuine) {
    return false;
  }
  for (;;) {
    const int c = std::fgetc(r.answers);
    if (c == EOF) return false;
    if (c == '\n') ++r.answer_lines;
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') {
      std::ungetc(c, r.answers);
      return true;
    }
  }
}

void drive(Replay& r) {
  for (;;) {
    if (!r.in_chain) {
      if (!begin_job(r)) return;
    } else if (r.next_program) {
      const Program* program = find_program(*r.next_program);
      r.next_program.reset();
      if (program != nullptr) r.next_program = run_program(r, *program);
    } else if (more_sessions(r)) {
      r.next_program = "tutors";
    } else {
      r.in_chain = false;
      finish_job(r);
    }
  }
}

// Starts the chain with `program`.
void start_chain(Replay& r, std::string_view program) {
  r.in_chain = true;
  r.next_program = std::string(program);
}

// The file cannot be replayed: refused for `reason`.
void unreadable(Replay& r, std::string reason) {
  r.report.status = FileReport::kUnreadable;
  r.report.reason = std::move(reason);
  finish_job(r);
}

// The program whose first line the file's item `first` shows, the job's
// candidate of those that do; null for none. Where programs share their
// first line, each is tried in the list's order until one replays the file
// (finish_job()).
const Program* first_shown_by(Replay& r, const Item& first) {
  const Program* chosen = nullptr;
  for (size_t i = 0; i < std::size(kPrograms); ++i) {
    if (!r.first_lines[i].empty() && trim(first.text) == r.first_lines[i] &&
        r.candidates++ == r.job.candidate) {
      chosen = &kPrograms[i];
    }
  }
  return chosen;
}

// A session's screens: the program whose first line the file shows first
// starts the chain. The lines before it are passed over, however many: in
// a recording, the shell's after its header; above the header, or above a
// page's session, what the student wrote, which is listed (a name line as
// the name).
void begin_screens(Replay& r, std::FILE* file, const Look& look) {
  r.job.mode = Mode::kScreens;
  r.source.open(file, look.script, look.header_line);
  for (;;) {
    while (r.source.peek() != nullptr && file_blank(*r.source.peek())) {
      r.source.pop();
    }
    const Item* first = r.source.peek();
    if (first == nullptr) break;
    if (const Program* chosen = first_shown_by(r, *first)) {
      return start_chain(r, chosen->name);
    }
    const bool shell = look.script && first->line > look.header_line;
    if (shell) r.shell_line = first->text;
    const std::optional<std::string_view> name = name_line(first->text);
    if (name && r.report.name.empty() && !name->empty()) {
      r.report.name = *name;
    } else if (!shell) {
      ++r.report.lines_before;
    }
    r.source.pop();
  }
  r.source.close();
  r.report.name.clear();
  r.report.lines_before = 0;
  unreadable(r, "not a session of the tutors, nor an answers file");
}

// An answers file: the menu is given its lines. A name line at its top is
// the student's, not an answer: it is listed, and the menu is given the
// lines after it.
void begin_answers(Replay& r, std::FILE* file, const Look& look,
                   AnswersStart start) {
  if (start == AnswersStart::kAfterName) {
    r.report.name = *name_line(look.first_line);
    for (int c = std::fgetc(file); c != EOF && c != '\n';) {
      c = std::fgetc(file);
    }
  }
  r.job.mode = Mode::kAnswers;
  r.answers = file;
  start_chain(r, "tutors");
}

// Starts the next job; false when there is none.
bool begin_job(Replay& r) {
  if (r.jobs.empty()) return false;
  r.job = r.jobs.front();
  r.jobs.pop_front();
  r.reset_run();
  r.report = FileReport{};
  r.report.file = r.job.path;
  r.candidates = 0;
  r.shell_line.clear();
  if (r.job.mode == Mode::kProbe) {
    r.first_lines.emplace_back();
    start_chain(r, r.job.path);
    return true;
  }
  // Nothing is checked without the key.
  if (!r.key_ok && (r.job.is_key || !r.key_path.empty())) return true;
  // Opened and read once: the look, then the replay, from what was read.
  Look look;
  if (r.input.open(r.job.path)) {
    look = look_at(r.input);
  } else {
    look.reason = r.input.reason();
  }
  std::FILE* const file = look.reason.empty() ? r.input.again() : nullptr;
  if (file == nullptr) {
    unreadable(r, look.reason.empty() ? r.input.reason() : look.reason);
    return true;
  }
  r.script = look.script;
  // A key is read as any file is: an answers file or a session's screens.
  const AnswersStart start = answers_start(look);
  if (start != AnswersStart::kNone) {
    begin_answers(r, file, look, start);
  } else {
    begin_screens(r, file, look);
  }
  return true;
}

// Whether `report` replays its file better than `other`: agreeing with it
// rather than differing, or differing later.
bool better(const FileReport& report, const FileReport& other) {
  const auto agrees = [](const FileReport& each) {
    return each.status == FileReport::kGenuine ||
           each.status == FileReport::kIncomplete;
  };
  if (agrees(report) != agrees(other)) return agrees(report);
  return report.status == FileReport::kDiffers &&
         other.status == FileReport::kDiffers && report.line > other.line;
}

// Whether the programs start again after they ended, as the page does (or
// the shell, in a recording): the menu runs again, its run counted toward
// the web build's limit as every program's is.
bool menu_again(Replay& r) {
  if (r.undecided && !resolve(r, false) && !r.script && r.read_by != &menu()) {
    // A tutor met the input's end on the page: the menu comes back.
    give_up_problem(r);
    start_chain(r, menu().name);
    return true;
  }
  if (!r.stopped && (page_goes_on(r) || recording_goes_on(r))) {
    start_chain(r, menu().name);
    return true;
  }
  return false;
}

// A session's screens, where the programs have ended: the rest of the file
// is compared with nothing, and a file cut short is told.
void end_screens(Replay& r) {
  FileReport& report = r.report;
  if (!r.stopped && !r.lenient) {
    // The programs ended; the file may show more.
    while (const Item* rest = r.source.peek()) {
      if (r.script || file_blank(*rest)) {
        r.source.pop();
        continue;
      }
      differs(r, rest->line, "(the session ends here)", 0);
      break;
    }
  }
  // A recording that stops short is one cut short; another file that
  // stops short of a screen lacks what the programs show.
  if (report.status != FileReport::kGenuine || !r.truncated) return;
  if (r.script) {
    report.status = FileReport::kIncomplete;
  } else if (!r.open_problem) {
    report.status = FileReport::kDiffers;
    report.line = r.source.last_line() + 1;
    report.shown = r.truncated_shows;
  }
}

// Of the programs that may replay a session, the next one is tried where
// the best so far differs (true); else the best is the file's report.
bool try_next_candidate(Replay& r) {
  if (!r.best || better(r.report, *r.best)) r.best = std::move(r.report);
  if (r.best->status == FileReport::kDiffers &&
      r.job.candidate + 1 < r.candidates) {
    Job again = r.job;
    ++again.candidate;
    r.jobs.push_front(again);
    return true;
  }
  r.report = std::move(*r.best);
  r.best.reset();
  return false;
}

// Why the key, replayed, cannot be used; empty where it can. A key is used
// whole or not at all.
std::string key_refusal(const Replay& r) {
  const FileReport& report = r.report;
  if (report.status == FileReport::kUnreadable) return report.reason;
  if (report.status == FileReport::kDiffers) {
    return "it differs at line " + std::to_string(report.line) +
           " from what the programs show";
  }
  if (!r.given_up.empty()) return r.given_up;
  if (report.status == FileReport::kIncomplete) {
    // (A recording cut short between problems stops part-way too.)
    const std::string line = std::to_string(
        r.job.mode == Mode::kAnswers ? r.answer_lines : r.source.last_line());
    return r.open_problem
               ? "problem " + std::to_string(report.problems.size()) +
                     " stops part-way, at line " + line
               : "it stops part-way, at line " + line;
  }
  if (report.problems.empty()) return "no problem worked in it";
  return {};
}

void take_key(Replay& r) {
  const std::string refusal = key_refusal(r);
  if (refusal.empty()) {
    r.key = std::move(r.report.problems);
    return;
  }
  r.key_ok = false;
  (*r.key_failed)(refusal);
}

// Each problem of the report that is a key problem is marked so, and the
// key problems worked and not are listed.
void match_key(Replay& r) {
  FileReport& report = r.report;
  std::vector<bool> worked(r.key.size(), false);
  for (Problem& problem : report.problems) {
    for (size_t k = 0; k < r.key.size(); ++k) {
      if (matches(r.key[k], problem)) {
        problem.key = k + 1;
        worked[k] = true;
        break;
      }
    }
  }
  for (size_t k = 0; k < worked.size(); ++k) {
    (worked[k] ? report.key_worked : report.key_not_worked).push_back(k + 1);
  }
}

void finish_job(Replay& r) {
  r.answers = nullptr;  // (the input's, closed with it at the next job)
  if (r.job.mode == Mode::kProbe) return;
  if (r.job.mode == Mode::kScreens &&
      r.report.status != FileReport::kUnreadable) {
    compare(r);
    if (menu_again(r)) return;
    end_screens(r);
  }
  // (A file refused part-way, too, is closed.)
  r.source.close();
  if (r.report.status == FileReport::kGenuine && r.open_problem) {
    r.report.status = FileReport::kIncomplete;
  }
  if (r.job.mode == Mode::kScreens && try_next_candidate(r)) return;
  if (r.job.is_key) return take_key(r);
  if (!r.key_path.empty()) match_key(r);
  (*r.done)(std::move(r.report));
}

}  // namespace

void program_over(Replay& r, std::optional<std::string> next) {
  // What the program wrote last, before it ended.
  compare(r);
#if defined(__cpp_exceptions)
  throw Over{std::move(next)};
#else
  r.next_program = std::move(next);
  drive(r);
  std::exit((*r.finish)());
#endif
}

void keep_pictures(bool keep) { pictures_kept = keep; }

void check_files(const std::vector<std::string>& paths,
                 const std::string& key_path,
                 const std::function<void(FileReport&&)>& done,
                 const std::function<void(const std::string&)>& key_failed,
                 const std::function<int()>& finish) {
  // Without exceptions the run does not return (program_over()): the
  // replay outlives it, on this stack.
  Replay replay;
  const ReplayScope scope(replay);
  replay.key_path = key_path;
  replay.done = &done;
  replay.key_failed = &key_failed;
  replay.finish = &finish;
  replay.keep_pictures = pictures_kept;
  for (const Program& program : kPrograms) {
    replay.jobs.push_back({Mode::kProbe, std::string(program.name), false});
  }
  if (!key_path.empty())
    replay.jobs.push_back({Mode::kAnswers, key_path, true});
  for (const std::string& path : paths) {
    replay.jobs.push_back({Mode::kScreens, path, false});
  }
  drive(replay);
  replay.input.close();
}

}  // namespace check
