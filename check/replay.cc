// The replay: the console layer's platform for the checker (in place of
// console/system_posix.cc), and the jobs it runs. Each program is the
// suite's own dialogue, run in this process: its reads get the answers the
// file showed, its writes are compared with the file as they come, and its
// hand-over starts the next program of the chain, as the real chain does
// (the menu, a tutor, the menu again). A program ends by an exception the
// job catches; built without exceptions (the web), the next program runs
// on the stack of the last, and the last job ends the process.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "check/check.h"
#include "check/page.h"
#include "check/platform.h"
#include "check/programs.h"
#include "check/screen_lines.h"
#include "console/console.h"
#include "console/line_reader.h"
#include "console/system.h"
#include "console/visible.h"
#include "numbers/number.h"
#include "tutors/menu_text.h"

namespace check {
namespace {

using console::Entry;

std::string_view trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

std::string_view trim_end(std::string_view text) {
  const size_t end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view{}
                                       : text.substr(0, end + 1);
}

const Program* find(std::string_view name) {
  for (const Program& program : kPrograms) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

// ---- The file, read a piece at a time -------------------------------------

constexpr size_t kPiece = 65536;

// What a first look at the whole file found.
struct Look {
  std::string reason;       // why it cannot be read; empty where it can
  bool script = false;      // a script(1) recording
  bool terminal = false;    // escape sequences: a terminal's own output
  bool form_feeds = false;  // form feeds
  std::string first_line;   // its first line, a byte order mark dropped
  std::string second_line;  // and its second
  // A recording's header: the line it is on (a student may have written
  // a few lines above it), or 0.
  size_t header_line = 0;
};

// The most lines a student may write above a recording's header: a header
// further down is a second recording appended.
constexpr size_t kLinesAboveHeader = 64;

// Whether `line` is a name line a student wrote ("Name: Amara Okafor"),
// and the name it gives, trimmed; "Name" in any case.
std::optional<std::string_view> name_line(std::string_view line) {
  line = trim(line);
  constexpr std::string_view kName = "name:";
  if (line.size() < kName.size()) return std::nullopt;
  for (size_t i = 0; i < kName.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) {
      return std::nullopt;
    }
  }
  return trim(line.substr(kName.size()));
}

// Reads the whole input once in pieces, so memory stays that of a piece:
// whether it can be read, is text (UTF-8, no NUL) and has no line longer
// than kMaxFileLine.
Look look_at(Input& input) {
  Look look;
  static char piece[kPiece];
  size_t total = 0;
  size_t line = 1;
  size_t line_length = 0;
  size_t expect = 0;                      // continuation bytes still due
  unsigned char low = 0x80, high = 0xbf;  // the next one's range
  bool first = true;
  // A recording's header at the start of a later line: a second session
  // appended to the first, which the replay would not reach.
  constexpr std::string_view kHeader = "Script started on ";
  size_t header_matched = 0;  // bytes of kHeader matched at a line's start
  size_t second_header = 0;   // the line of a later header, or 0
  for (;;) {
    const size_t count = input.read(piece, sizeof piece);
    if (count == 0) {
      look.reason = input.reason();
      break;
    }
    // A NUL in the first piece makes it binary, whatever came before.
    if (total == 0) {
      if (const void* nul = std::memchr(piece, 0, count)) {
        const auto* end = static_cast<const char*>(nul);
        look.reason =
            "a binary file, not text (a NUL byte on line " +
            std::to_string(
                1 + std::count(static_cast<const char*>(piece), end, '\n')) +
            ")";
        break;
      }
    }
    for (size_t i = 0; i < count && look.reason.empty(); ++i) {
      const auto c = static_cast<unsigned char>(piece[i]);
      if (first && line <= 2 && c != '\n') {
        std::string& kept = line == 1 ? look.first_line : look.second_line;
        if (kept.size() < 256) kept += static_cast<char>(c);
      }
      if (c == 0) {
        look.reason = "a binary file, not text (a NUL byte on line " +
                      std::to_string(line) + ")";
        break;
      }
      // Well-formed UTF-8 only: no overlong form, no surrogate, nothing
      // past U+10FFFF.
      if (expect > 0) {
        if (c < low || c > high) {
          look.reason = "not UTF-8 text (line " + std::to_string(line) + ")";
          break;
        }
        low = 0x80;
        high = 0xbf;
        --expect;
      } else if (c >= 0x80) {
        low = 0x80;
        high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) {
          expect = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
          expect = 2;
          if (c == 0xe0) low = 0xa0;
          if (c == 0xed) high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
          expect = 3;
          if (c == 0xf0) low = 0x90;
          if (c == 0xf4) high = 0x8f;
        } else {
          look.reason = "not UTF-8 text (line " + std::to_string(line) + ")";
          break;
        }
      }
      if (c == 0x1b) look.terminal = true;
      if (c == '\f') look.form_feeds = true;
      if (header_matched == line_length && header_matched < kHeader.size() &&
          c == static_cast<unsigned char>(kHeader[header_matched])) {
        if (++header_matched == kHeader.size()) {
          if (look.header_line == 0) {
            look.header_line = line;
          } else if (second_header == 0) {
            second_header = line;
          }
        }
      }
      if (c == '\n') {
        ++line;
        line_length = 0;
        header_matched = 0;
        first = line <= 2;
      } else if (++line_length > kMaxFileLine) {
        look.reason = "line " + std::to_string(line) + " is longer than " +
                      std::to_string(kMaxFileLine) + " bytes";
        break;
      }
    }
    total += count;
    if (!look.reason.empty()) break;
  }
  if (look.reason.empty() && total == 0) look.reason = "an empty file";
  if (look.reason.empty() && expect > 0) {
    look.reason = "not UTF-8 text (line " + std::to_string(line) + ")";
  }
  if (look.first_line.starts_with("\xef\xbb\xbf")) look.first_line.erase(0, 3);
  if (look.second_line.ends_with('\r')) look.second_line.pop_back();
  look.script = look.header_line != 0 && look.header_line <= kLinesAboveHeader;
  if (!look.script && look.header_line != 0 && second_header == 0) {
    second_header = look.header_line;
  }
  if (look.reason.empty() && second_header != 0) {
    look.reason = "a second recording begins on line " +
                  std::to_string(second_header) + ": check each on its own";
  }
  return look;
}

// The file's screen lines, read as they are needed.
class Source {
 public:
  // Reads `file` (not its own) from where it stands; a recording's header
  // is on line `header_line`.
  void open(std::FILE* file, bool script, size_t header_line = 1) {
    file_ = file;
    lines_ = ScreenLines(script);
    script_ = script;
    header_line_ = header_line;
    ended_ = false;
    first_ = true;
    last_line_ = 0;
  }
  void close() { file_ = nullptr; }
  // The item at `index` from the front, or null past the file's end.
  Item* peek(size_t index = 0) {
    while (lines_.items().size() <= index && more()) {
    }
    return lines_.items().size() > index ? &lines_.items()[index] : nullptr;
  }
  void pop() {
    last_line_ = lines_.items().front().line;
    lines_.items().pop_front();
  }
  // Whether no item but blank lines and clears follows the one at the
  // front (looking a bounded way ahead).
  bool last_but_blanks() {
    for (size_t index = 1; index < 1024; ++index) {
      const Item* item = peek(index);
      if (item == nullptr) return true;
      if (!item->clear && !trim(item->text).empty()) return false;
    }
    return false;
  }
  size_t last_line() const { return last_line_; }

 private:
  bool more() {
    if (ended_ || file_ == nullptr) return false;
    static char piece[kPiece];
    const size_t count = std::fread(piece, 1, sizeof piece, file_);
    std::string_view bytes(piece, count);
    if (first_ && bytes.starts_with("\xef\xbb\xbf")) bytes.remove_prefix(3);
    first_ = false;
    if (count == 0) {
      lines_.finish();
      ended_ = true;
    } else {
      lines_.feed(bytes);
    }
    // A recording's footer ends it; its header is no screen.
    if (script_) {
      auto& items = lines_.items();
      for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].clear && items[i].line == header_line_ &&
            items[i].text.starts_with("Script started on ")) {
          items.erase(items.begin() + static_cast<long>(i));
          --i;
        } else if (!items[i].clear &&
                   items[i].text.starts_with("Script done on ")) {
          items.erase(items.begin() + static_cast<long>(i), items.end());
          ended_ = true;
          break;
        }
      }
    }
    return true;
  }

  std::FILE* file_ = nullptr;
  ScreenLines lines_;
  bool script_ = false;
  size_t header_line_ = 1;
  bool ended_ = false;
  bool first_ = true;
  size_t last_line_ = 0;
};

// ---- The job: one file, the key, or a program's first screen --------------

enum class Mode {
  kScreens,  // a session: answers recovered from its lines, compared
  kAnswers,  // an answers file: its lines are the answers
  kProbe,    // no input: a program's first screen
};

struct Job {
  Mode mode = Mode::kScreens;
  std::string path;
  bool is_key = false;
  // A session: of the programs whose first line the file shows first, the
  // one to replay it with (from 0).
  size_t candidate = 0;
};

// A program's line not yet matched with the file, and the problem (from 1;
// 0 for none) under way when the program showed it.
struct Held {
  Item item;
  size_t problem = 0;
};

// What the programs' lines have made of the problems, as it stood at a
// read: the problems after it, and the last one's values, can be taken
// back.
struct Observed {
  size_t problems = 0;
  std::optional<Problem> last;
  bool open_problem = false;
  bool has_results = false;
  FileReport::Status status = FileReport::kGenuine;
  std::string reason;
};

struct State {
  // Set for the whole run.
  std::vector<std::string> paths;
  std::string key_path;
  const std::function<void(FileReport&&)>* done = nullptr;
  const std::function<void(const std::string&)>* key_failed = nullptr;
  const std::function<int()>* finish = nullptr;
  std::deque<Job> jobs;
  std::vector<std::string> first_lines;  // each program's, in kPrograms order
  std::vector<Problem> key;
  bool key_ok = true;

  // The job under way.
  Job job;
  Input input;
  Source source;
  bool script = false;
  ScreenLines out;  // what the programs wrote, and the echoes
  const Program* program = nullptr;
  std::optional<std::string> next_program;
  bool in_chain = false;
  std::FILE* answers = nullptr;
  bool first_answer = true;
  size_t answer_lines = 0;  // the answers file's lines read
  std::string pending;      // the answer being read
  size_t pending_at = 0;
  bool started = false;  // past the blank lines and clears before the first
  bool stopped = false;  // a difference, or the file's end: nothing compared
  bool ended_at_read = false;
  bool truncated = false;
  std::string truncated_shows;
  FileReport report;
  bool open_problem = false;  // the last problem begun and not ended
  // In a key, the refusal of its first problem given up part-way.
  std::string given_up;
  bool has_results = false;
  size_t programs_run = 0;
  bool keep_pictures = false;  // for the whole run

  // The programs' lines since a read whose answer is not yet certain, held
  // back from the comparison until the program's next read shows what the
  // answer was (resolve()).
  std::deque<Held> held;
  bool undecided = false;
  bool may_end = false;         // that read may have met the input's end
  bool may_type_ahead = false;  // the lines after its answer may be answers
  const Program* read_by = nullptr;  // the program of that read
  Observed before_read;
  // Answers a terminal echoed as they were typed, before the questions
  // they answer: each is read with no echo of its own.
  std::deque<std::string> ahead;
  // After the first difference: the file's lines are found again a little
  // way ahead, so that the problems after it are replayed too.
  bool lenient = false;
  // Of the programs that may replay the file, the best report so far.
  std::optional<FileReport> best;
  size_t candidates = 0;  // the programs that may replay it
  // In a recording, the shell's last line before the first screen: the
  // command that started the programs, after the shell's prompt.
  std::string shell_line;
};

State state;

// The most problems one file may hold: what is kept of each is small, and
// no hand-in needs more.
constexpr size_t kMaxProblems = 1000;

#if !defined(__cpp_exceptions)
// Without exceptions each program runs on the stack of the one before, over
// all the files of a run: a hand-over starts the next program there, and a
// program's end the next file's first. Past this many programs in all, the
// stack of a browser's engine could run out (Chromium's Worker, running the
// module made plain JavaScript, ran out between 440 and 480): the file that
// would run more is refused instead, and so is each file after it. (The
// page checks a class a few files per run.)
constexpr size_t kMaxPrograms = 300;
size_t programs_in_all = 0;
#endif

// Ends the replay of the file, which is refused for `reason`.
void refuse(std::string reason) {
  state.stopped = true;
  state.report.status = FileReport::kUnreadable;
  state.report.reason = std::move(reason);
}

// ---- Problems, as the programs tell them ----------------------------------

void set_value(std::vector<std::pair<const Entry*, std::string>>& values,
               console::Table order, const Entry* value, std::string text) {
  for (auto& [which, shown] : values) {
    if (which->name == value->name) {
      which = value;
      shown = std::move(text);
      return;
    }
  }
  // In the table's order.
  auto at = values.begin();
  for (const Entry* each : order) {
    if (each == value) break;
    if (at != values.end() && at->first == each) ++at;
  }
  values.insert(at, {value, std::move(text)});
}

void begin_problem() {
  if (state.report.problems.size() == kMaxProblems) {
    if (state.report.status != FileReport::kUnreadable) {
      refuse("more than " + std::to_string(kMaxProblems) + " problems");
    }
    return;
  }
  // Begun again before any result (the data asked again), it is the same
  // problem.
  if (!state.open_problem || state.has_results) {
    state.report.problems.push_back(
        {state.program->name, {}, {}, 0, {}, {}, true});
    state.open_problem = true;
    state.has_results = false;
  }
}

// What a tutor tells of the problem it works (console::system::tell()),
// each in step with the screen.
void observe(const Entry& entry, std::string_view value) {
  if (state.program == nullptr || state.program->table.empty()) return;
  if (entry.kind == Entry::kBegins) return begin_problem();
  if (!state.open_problem) return;
  Problem& problem = state.report.problems.back();
  switch (entry.kind) {
    case Entry::kEnds:
      state.open_problem = false;
      return;
    case Entry::kNumber:
    case Entry::kReply:
      if (state.job.mode == Mode::kAnswers) {
        // As a pipe writes it back, and so the file's own screens would.
        std::string shown(value.size() * console::kMaxVisibleBytes, '\0');
        shown.resize(console::visible_form(value, shown.data()));
        set_value(problem.data, state.program->table, &entry, std::move(shown));
        std::erase_if(problem.answer_lines,
                      [&](const auto& read) { return read.first == &entry; });
        problem.answer_lines.emplace_back(&entry, state.answer_lines);
      } else {
        set_value(problem.data, state.program->table, &entry,
                  std::string(value));
      }
      return;
    case Entry::kResult:
    case Entry::kVerdict:
      // The number form's blanks set it apart on the screen only.
      set_value(problem.results, state.program->table, &entry,
                std::string(trim(value)));
      state.has_results = true;
      return;
    case Entry::kBegins:
      return;
  }
}

// ---- The comparison ---------------------------------------------------------

const Program& menu() { return kPrograms[0]; }

// How far ahead the file's lines are looked for after a difference: a line
// of the programs' a few lines on, a question a few screens on.
constexpr size_t kResyncLine = 8;
constexpr size_t kResyncQuestion = 256;
// The most answers one paste may type ahead of their questions.
constexpr size_t kMaxAhead = 256;
// The most lines a shell may show after a program that met the input's end
// in a recording, to the recording's end.
constexpr size_t kShellLines = 24;

bool blank(const Item& item) { return item.clear || trim(item.text).empty(); }

bool same(const Item& expected, const Item& shown) {
  return expected.clear == shown.clear &&
         (shown.clear || trim_end(expected.text) == trim_end(shown.text));
}

// Whether the file's line `item` shows the question the programs ask on
// `line` (their line so far, at a read), with an answer after it or none.
bool shows_question(const Item& item, std::string_view line) {
  return !item.clear && (std::string_view(item.text).starts_with(line) ||
                         trim_end(item.text) == trim_end(line));
}

// The problem under way (from 1), or 0.
size_t problem_now() {
  return state.open_problem ? state.report.problems.size() : 0;
}

// A difference in `problem` (0 for none): the first one is the file's.
void differs(size_t line, std::string shown, size_t problem) {
  if (state.stopped) return;
  if (problem != 0 && problem <= state.report.problems.size()) {
    state.report.problems[problem - 1].genuine = false;
  }
  if (state.lenient) return;
  state.lenient = true;
  state.report.status = FileReport::kDiffers;
  state.report.line = line;
  state.report.shown = std::move(shown);
}

std::string shown_as(const Item& item) {
  return item.clear ? "(a cleared screen)" : item.text;
}

// Whether the file's line `item` is its last, and a recording cut there
// short of the programs' `line`: a recording written in blocks (script(1)
// without -f) and ended by closing its terminal stops at any byte. Its
// end is then taken as the file's end, at the line where it stopped.
bool cut_short(const Item& item, std::string_view line) {
  if (!state.script || state.lenient || item.clear ||
      !line.starts_with(item.text) || state.source.peek(1) != nullptr) {
    return false;
  }
  state.stopped = true;
  state.truncated = true;
  state.truncated_shows = line;
  return true;
}

// Compares the held lines with the file's next ones, in turn. After a
// difference, a line found a few lines on passes over the file's lines
// before it; one not found is a line the file lacks or changed.
void match_held() {
  while (!state.held.empty()) {
    const Held held = std::move(state.held.front());
    state.held.pop_front();
    if (state.stopped) continue;
    const Item* expected = state.source.peek();
    if (expected == nullptr) {
      state.stopped = true;
      if (!state.lenient) {
        state.truncated = true;
        state.truncated_shows = shown_as(held.item);
      }
      continue;
    }
    if (same(*expected, held.item)) {
      state.source.pop();
      continue;
    }
    if (!held.item.clear && cut_short(*expected, held.item.text)) {
      state.source.pop();
      continue;
    }
    differs(expected->line, shown_as(held.item), held.problem);
    if (blank(held.item)) continue;
    for (size_t ahead = 1; ahead < kResyncLine; ++ahead) {
      const Item* later = state.source.peek(ahead);
      if (later == nullptr) break;
      if (same(*later, held.item)) {
        for (size_t i = 0; i <= ahead; ++i) state.source.pop();
        break;
      }
    }
  }
}

// Takes the programs' complete lines: each is read for the problem record
// and, in a session, held to be compared with the file's next line, at
// once unless a read is undecided.
void compare() {
  auto& items = state.out.items();
  while (!items.empty()) {
    Item item = std::move(items.front());
    items.pop_front();
    if (state.job.mode == Mode::kProbe) {
      if (!item.clear && !trim(item.text).empty() && !state.started) {
        state.started = true;
        state.first_lines.back() = std::string(trim(item.text));
      }
      continue;
    }
    if (state.job.mode != Mode::kScreens || state.stopped) continue;
    if (!state.started) {
      if (blank(item)) continue;
      state.started = true;
    }
    state.held.push_back({std::move(item), problem_now()});
  }
  if (!state.undecided) match_held();
}

Observed observed() {
  Observed now;
  now.problems = state.report.problems.size();
  if (now.problems > 0) now.last = state.report.problems.back();
  now.open_problem = state.open_problem;
  now.has_results = state.has_results;
  now.status = state.report.status;
  now.reason = state.report.reason;
  return now;
}

void take_back(const Observed& then) {
  state.report.problems.resize(then.problems);
  if (then.last) state.report.problems.back() = *then.last;
  state.open_problem = then.open_problem;
  state.has_results = then.has_results;
  state.report.status = then.status;
  state.report.reason = then.reason;
  state.stopped = false;
}

enum class Fit { kYes, kNo, kFileEnds };

// Whether the held lines are the file's next ones after `skip` lines of
// answers typed ahead, and then, at a read, the file's line shows the
// question.
Fit fits(size_t skip, bool at_read) {
  for (size_t i = 0; i < skip; ++i) {
    const Item* line = state.source.peek(i);
    if (line == nullptr) return Fit::kFileEnds;
    if (line->clear) return Fit::kNo;
  }
  for (size_t i = 0; i < state.held.size(); ++i) {
    const Item* line = state.source.peek(skip + i);
    if (line == nullptr) return Fit::kFileEnds;
    if (!same(*line, state.held[i].item)) return Fit::kNo;
  }
  if (!at_read) return Fit::kYes;
  const Item* line = state.source.peek(skip + state.held.size());
  if (line == nullptr) return Fit::kFileEnds;
  return shows_question(*line, state.out.partial()) ? Fit::kYes : Fit::kNo;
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
bool menu_run_again(size_t at) {
  const Item* line = state.source.peek(at);
  const Item* next = state.source.peek(at + 1);
  return line != nullptr && line->clear && next != nullptr && !next->clear &&
         trim(next->text) == state.first_lines[0];
}

// Whether the file goes on after the undecided read's question as it would
// where its program had met the input's end there: in a recording, with a
// shell's few lines to the recording's end or to the menu run again from
// it, one of them with the prompt it showed before the first screen
// (passed over, so no more than a screen of them, that an edited screen is
// not passed over for them); on the page,
// with the menu's first screen after a tutor, and the page's own line
// after the menu.
bool ended_fits() {
  if (state.script) {
    size_t shown = 0;
    bool prompt = false;
    for (size_t i = 0; i < 1024; ++i) {
      const Item* line = state.source.peek(i);
      if (line == nullptr) return prompt;
      if (prompt && menu_run_again(i)) return true;
      if (blank(*line)) continue;
      if (++shown > kShellLines) return false;
      prompt = prompt || shell_prompt(line->text, state.shell_line);
    }
    return false;
  }
  bool cleared = false;
  for (size_t i = 0; i < kResyncQuestion; ++i) {
    const Item* line = state.source.peek(i);
    if (line == nullptr) return false;
    if (line->clear) {
      cleared = true;
      continue;
    }
    if (trim(line->text).empty()) continue;
    if (state.read_by == &menu()) return trim(line->text) == kPageMenuEnded;
    return cleared && trim(line->text) == state.first_lines[0];
  }
  return false;
}

// Settles the undecided read, at the program's next read (`at_read`) or
// where the programs ended. Its answer stands where the held lines follow
// it in the file; else, in a recording, the lines after it are answers
// typed ahead, where the held lines follow those; else, where the answer
// was empty, the read met the input's end, where the file goes on as it
// would after the program's end. Returns false for the last: the held
// lines are no screen's, and what they made of the problems is taken back.
bool resolve(bool at_read) {
  state.undecided = false;
  const Fit fit = fits(0, at_read);
  if (fit == Fit::kNo && state.may_type_ahead) {
    for (size_t skip = 1; skip <= kMaxAhead; ++skip) {
      const Fit later = fits(skip, at_read);
      if (later == Fit::kFileEnds) break;
      if (later == Fit::kYes) {
        for (size_t i = 0; i < skip; ++i) {
          state.ahead.emplace_back(trim(state.source.peek()->text));
          state.source.pop();
        }
        match_held();
        return true;
      }
    }
  }
  if (fit == Fit::kNo && state.may_end && ended_fits()) {
    take_back(state.before_read);
    state.held.clear();
    state.out = ScreenLines();
    return false;
  }
  match_held();
  return true;
}

[[noreturn]] void program_over(std::optional<std::string> next);

// The open problem is left unfinished, and the session goes on: it is no
// longer open. A key cannot use it, so a key's first one is refused.
void give_up_problem() {
  if (state.open_problem && state.job.is_key && state.given_up.empty()) {
    state.given_up = "problem " + std::to_string(state.report.problems.size()) +
                     " stops part-way, at line " +
                     std::to_string(state.job.mode == Mode::kAnswers
                                        ? state.answer_lines
                                        : state.source.last_line());
  }
  state.open_problem = false;
}

// The undecided read met the input's end: its program ended there. On the
// page a tutor's end brings the menu back, its problem left unfinished.
[[noreturn]] void end_at_read() {
  if (!state.script && state.read_by != &menu()) {
    give_up_problem();
    program_over(std::string(menu().name));
  }
  program_over(std::nullopt);
}

// The file's line that shows the question the programs ask on `line`: the
// next one; after a difference, the first a few screens on. Null where
// the file shows none, which stops the replay.
const Item* question_line(const std::string& line) {
  const Item* next = state.source.peek();
  if (next == nullptr) {
    state.stopped = true;
    if (!state.lenient) {
      state.truncated = true;
      state.truncated_shows = line;
    }
    return nullptr;
  }
  if (shows_question(*next, line)) return next;
  if (cut_short(*next, line)) {
    state.source.pop();
    return nullptr;
  }
  differs(next->line, line, problem_now());
  for (size_t ahead = 1; ahead < kResyncQuestion; ++ahead) {
    const Item* later = state.source.peek(ahead);
    if (later == nullptr) break;
    if (shows_question(*later, line)) {
      for (size_t i = 0; i < ahead; ++i) state.source.pop();
      return state.source.peek();
    }
  }
  state.stopped = true;
  return nullptr;
}

// The next answer, at a read: the rest of the file's line after the
// question, or one typed ahead. Returns false where the input ends here.
bool next_answer() {
  compare();
  if (state.job.mode == Mode::kProbe) return false;
  if (state.undecided && !resolve(true)) end_at_read();
  if (state.stopped) return false;
  const std::string line = state.out.partial();
  if (state.job.mode == Mode::kAnswers) {
    std::string typed;
    for (;;) {
      const int c = std::fgetc(state.answers);
      if (c == EOF) {
        if (typed.empty()) return false;
        break;
      }
      if (c == '\n') break;
      typed += static_cast<char>(c);
    }
    ++state.answer_lines;
    if (state.first_answer && typed.starts_with("\xef\xbb\xbf"))
      typed.erase(0, 3);
    state.first_answer = false;
    // As a pipe writes it back.
    const std::string_view kept = console::trim_line(typed);
    std::string shown(kept.size() * console::kMaxVisibleBytes, '\0');
    shown.resize(console::visible_form(kept, shown.data()));
    state.pending = typed + "\n";
    state.pending_at = 0;
    return true;
  }
  if (!state.ahead.empty()) {
    // Echoed when it was typed: the file shows nothing after the question.
    state.pending = std::move(state.ahead.front()) + "\n";
    state.pending_at = 0;
    state.ahead.pop_front();
    return true;
  }
  const Item* expected = question_line(line);
  if (expected == nullptr) return false;
  std::string answer;
  if (std::string_view(expected->text).starts_with(line)) {
    answer = expected->text.substr(line.size());
  }
  if (trim(answer).empty() && state.source.last_but_blanks()) {
    // The session stopped at this question.
    state.source.pop();
    state.ended_at_read = true;
    state.stopped = true;
    return false;
  }
  // The screen showed the answer as typed: the echo is the same text.
  state.out.feed(answer);
  state.out.feed("\n");
  compare();
  // An empty answer may be the input's end, and one that ends with ^C (or
  // ^\ ) an interrupt, which ends the program as well; in a recording the
  // lines after an answer may be answers typed ahead: the program's next
  // read tells.
  const std::string_view typed = trim(answer);
  const bool may_end =
      typed.empty() || typed.ends_with("^C") || typed.ends_with("^\\");
  if (!state.lenient && (may_end || state.script)) {
    state.before_read = observed();
    state.undecided = true;
    state.may_end = may_end;
    state.may_type_ahead = state.script;
    state.read_by = state.program;
  }
  state.pending = answer + "\n";
  state.pending_at = 0;
  return true;
}

// ---- Running the jobs -------------------------------------------------------

#if defined(__cpp_exceptions)
struct Over {
  std::optional<std::string> next;
};
#endif

void drive();

// Runs `program` from its start; returns the next program of the chain, if
// any (without exceptions: does not return).
std::optional<std::string> run_program(const Program& program) {
#if !defined(__cpp_exceptions)
  if (programs_in_all == kMaxPrograms) {
    if (state.report.status != FileReport::kUnreadable) {
      refuse("too long to check with others (over " +
             std::to_string(kMaxPrograms) + " programs run)");
    }
    return std::nullopt;
  }
  ++programs_in_all;
#endif
  state.program = &program;
  ++state.programs_run;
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

void program_over(std::optional<std::string> next) {
  // What the program wrote last, before it ended.
  compare();
#if defined(__cpp_exceptions)
  throw Over{std::move(next)};
#else
  state.next_program = std::move(next);
  drive();
  std::exit((*state.finish)());
#endif
}

// Starts the next job; false when there is none.
bool begin_job();
void finish_job();

// Whether the key, an answers file whose menu has ended, holds answers
// still: the next session's, whose menu starts again, so that the key is
// read whole (blank lines between sessions passed over).
bool more_sessions() {
  if (!state.job.is_key || state.job.mode != Mode::kAnswers || state.stopped ||
      state.report.status != FileReport::kGenuine) {
    return false;
  }
  for (;;) {
    const int c = std::fgetc(state.answers);
    if (c == EOF) return false;
    if (c == '\n') ++state.answer_lines;
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') {
      std::ungetc(c, state.answers);
      return true;
    }
  }
}

void drive() {
  for (;;) {
    if (state.in_chain) {
      if (state.next_program) {
        const Program* program = find(*state.next_program);
        state.next_program.reset();
        if (program != nullptr) state.next_program = run_program(*program);
        continue;
      }
      if (more_sessions()) {
        state.next_program = "tutors";
        continue;
      }
      state.in_chain = false;
      finish_job();
      continue;
    }
    if (!begin_job()) return;
  }
}

void reset_run() {
  state.out = ScreenLines();
  state.program = nullptr;
  state.next_program.reset();
  state.pending.clear();
  state.pending_at = 0;
  state.started = false;
  state.stopped = false;
  state.ended_at_read = false;
  state.truncated = false;
  state.truncated_shows.clear();
  state.open_problem = false;
  state.given_up.clear();
  state.has_results = false;
  state.programs_run = 0;
  state.first_answer = true;
  state.answer_lines = 0;
  state.held.clear();
  state.undecided = false;
  state.may_end = false;
  state.may_type_ahead = false;
  state.read_by = nullptr;
  state.ahead.clear();
  state.lenient = false;
}

// Whether an answers file's first line is one the menu takes.
bool menu_answer(std::string_view line) {
  const std::string_view kept = trim(
      trim_end(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line));
  size_t count = 0;
  for (const Program& program : kPrograms) count += !program.table.empty();
  return kept == "q" || kept == "Q" || tutors::chosen_tutor(kept, count) != 0;
}

bool begin_job() {
  if (state.jobs.empty()) return false;
  state.job = state.jobs.front();
  state.jobs.pop_front();
  reset_run();
  state.report = FileReport{};
  state.report.file = state.job.path;
  state.candidates = 0;
  state.shell_line.clear();

  if (state.job.mode == Mode::kProbe) {
    state.first_lines.emplace_back();
    state.in_chain = true;
    state.next_program = state.job.path;
    return true;
  }
  if (state.job.is_key && !state.key_ok) return true;
  if (!state.job.is_key && !state.key_path.empty() && !state.key_ok) {
    return true;  // nothing is checked without the key
  }

  // Opened and read once: the look, then the replay, from what was read.
  Look look;
  if (state.input.open(state.job.path)) {
    look = look_at(state.input);
  } else {
    look.reason = state.input.reason();
  }
  std::FILE* const file = look.reason.empty() ? state.input.again() : nullptr;
  if (file == nullptr) {
    state.report.status = FileReport::kUnreadable;
    state.report.reason =
        look.reason.empty() ? state.input.reason() : look.reason;
    finish_job();
    return true;
  }
  state.script = look.script;
  // A key is read as any file is: an answers file or a session's screens.
  // A name line at the top of an answers file is the student's, not an
  // answer: it is listed, and the menu is given the lines after it.
  const std::optional<std::string_view> named = name_line(look.first_line);
  const bool answers = !look.terminal && !look.form_feeds &&
                       (menu_answer(look.first_line) ||
                        (named && menu_answer(look.second_line)));
  if (answers) {
    if (!menu_answer(look.first_line)) {
      state.report.name = *named;
      for (int c = std::fgetc(file); c != EOF && c != '\n';) {
        c = std::fgetc(file);
      }
    }
    state.job.mode = Mode::kAnswers;
    state.answers = file;
    state.in_chain = true;
    state.next_program = "tutors";
    return true;
  }
  state.job.mode = Mode::kScreens;
  state.source.open(file, look.script, look.header_line);
  // The program whose first line the file shows first. The lines before it
  // are passed over, however many: in a recording, the shell's after its
  // header; above the header, or above a page's session, what the student
  // wrote, which is listed (a name line as the name).
  for (;;) {
    while (state.source.peek() != nullptr &&
           (state.source.peek()->clear ||
            trim(state.source.peek()->text).empty())) {
      state.source.pop();
    }
    const Item* first = state.source.peek();
    if (first == nullptr) break;
    // Where programs share their first line, each is tried in the list's
    // order until one replays the file (finish_job()).
    const Program* chosen = nullptr;
    for (size_t i = 0; i < std::size(kPrograms); ++i) {
      if (!state.first_lines[i].empty() &&
          trim(first->text) == state.first_lines[i] &&
          state.candidates++ == state.job.candidate) {
        chosen = &kPrograms[i];
      }
    }
    if (chosen != nullptr) {
      state.in_chain = true;
      state.next_program = std::string(chosen->name);
      return true;
    }
    const bool shell = look.script && first->line > look.header_line;
    if (shell) state.shell_line = first->text;
    const std::optional<std::string_view> name = name_line(first->text);
    if (name && state.report.name.empty() && !name->empty()) {
      state.report.name = *name;
    } else if (!shell) {
      ++state.report.lines_before;
    }
    state.source.pop();
  }
  state.source.close();
  state.report.name.clear();
  state.report.lines_before = 0;
  state.report.status = FileReport::kUnreadable;
  state.report.reason = "not a session of the tutors, nor an answers file";
  finish_job();
  return true;
}

}  // namespace

bool matches(const Problem& key, const Problem& problem) {
  if (key.tutor != problem.tutor) return false;
  for (const auto& [value, text] : key.data) {
    bool found = false;
    for (const auto& [other, other_text] : problem.data) {
      if (other->name != value->name) continue;
      const auto a = numbers::parse_number(text);
      const auto b = numbers::parse_number(other_text);
      if (a && b) {
        found = *a == *b;
      } else {
        found = text.size() == other_text.size();
        for (size_t i = 0; found && i < text.size(); ++i) {
          found = std::tolower(static_cast<unsigned char>(text[i])) ==
                  std::tolower(static_cast<unsigned char>(other_text[i]));
        }
      }
    }
    if (!found) return false;
  }
  return true;
}

namespace {

// Where the menu has ended, the page's own line, which the file may show
// next (blank lines before it): passed over. Returns whether the menu was
// started again after it, as the file then shows more than blank lines.
bool page_goes_on() {
  if (state.script || state.program != &menu()) return false;
  size_t at = 0;
  for (;; ++at) {
    const Item* line = state.source.peek(at);
    if (line == nullptr) return false;
    if (line->clear || !trim(line->text).empty()) break;
  }
  const Item* line = state.source.peek(at);
  if (line->clear || trim(line->text) != kPageMenuEnded) return false;
  for (size_t i = 0; i <= at; ++i) state.source.pop();
  for (size_t i = 0; i < 1024; ++i) {
    const Item* next = state.source.peek(i);
    if (next == nullptr) return false;
    if (!blank(*next)) return true;
  }
  return true;
}

// In a recording, where the programs have ended: the shell's lines,
// passed over, and the menu run again from the shell (a problem remembered
// late, or one given up with Ctrl-D and started over, which is then no
// longer open). Returns whether the menu's cleared screen and first line
// follow them; the shell line before it is the one its end may show a
// prompt like. Not where answers typed ahead are left over: the shell took
// some of them, and which is not known, so the rest is passed over.
bool recording_goes_on() {
  if (!state.script || !state.ahead.empty()) return false;
  while (state.source.peek() != nullptr) {
    if (menu_run_again(0)) {
      give_up_problem();
      return true;
    }
    const Item* line = state.source.peek();
    if (!blank(*line)) state.shell_line = line->text;
    state.source.pop();
  }
  return false;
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

// Starts the menu again after the programs ended, as the page does; its
// run counts toward the web build's limit as every program's does.
void menu_again() {
  state.in_chain = true;
  state.next_program = std::string(menu().name);
}

void finish_job() {
  state.answers = nullptr;  // (the input's, closed with it at the next job)
  FileReport& report = state.report;
  if (state.job.mode == Mode::kProbe) return;
  if (state.job.mode == Mode::kScreens &&
      report.status != FileReport::kUnreadable) {
    compare();
    if (state.undecided && !resolve(false) && !state.script &&
        state.read_by != &menu()) {
      // A tutor met the input's end on the page: the menu comes back.
      give_up_problem();
      menu_again();
      if (state.in_chain) return;
    }
    if (!state.stopped && (page_goes_on() || recording_goes_on())) {
      menu_again();
      if (state.in_chain) return;
    }
    if (!state.stopped && !state.lenient) {
      // The programs ended; the file may show more.
      while (const Item* rest = state.source.peek()) {
        if (state.script || rest->clear || trim(rest->text).empty()) {
          state.source.pop();
          continue;
        }
        differs(rest->line, "(the session ends here)", 0);
        break;
      }
    }
    // A recording that stops short is one cut short; another file that
    // stops short of a screen lacks what the programs show.
    if (report.status == FileReport::kGenuine && state.truncated &&
        state.script) {
      report.status = FileReport::kIncomplete;
    } else if (report.status == FileReport::kGenuine && state.truncated &&
               !state.open_problem) {
      report.status = FileReport::kDiffers;
      report.line = state.source.last_line() + 1;
      report.shown = state.truncated_shows;
    }
  }
  // (A file refused part-way, too, is closed.)
  state.source.close();
  if (report.status == FileReport::kGenuine && state.open_problem) {
    report.status = FileReport::kIncomplete;
  }
  if (state.job.mode == Mode::kScreens) {
    if (!state.best || better(report, *state.best)) {
      state.best = std::move(report);
    }
    if (state.best->status == FileReport::kDiffers &&
        state.job.candidate + 1 < state.candidates) {
      Job again = state.job;
      ++again.candidate;
      state.jobs.push_front(again);
      return;
    }
    report = std::move(*state.best);
    state.best.reset();
  }
  if (state.job.is_key) {
    // A key is used whole or not at all.
    if (report.status == FileReport::kUnreadable) {
      state.key_ok = false;
      (*state.key_failed)(report.reason);
    } else if (report.status == FileReport::kDiffers) {
      state.key_ok = false;
      (*state.key_failed)("it differs at line " + std::to_string(report.line) +
                          " from what the programs show");
    } else if (!state.given_up.empty()) {
      state.key_ok = false;
      (*state.key_failed)(state.given_up);
    } else if (report.status == FileReport::kIncomplete) {
      state.key_ok = false;
      // (A recording cut short between problems stops part-way too.)
      const std::string line = std::to_string(state.job.mode == Mode::kAnswers
                                                  ? state.answer_lines
                                                  : state.source.last_line());
      (*state.key_failed)(state.open_problem
                              ? "problem " +
                                    std::to_string(report.problems.size()) +
                                    " stops part-way, at line " + line
                              : "it stops part-way, at line " + line);
    } else if (report.problems.empty()) {
      state.key_ok = false;
      (*state.key_failed)("no problem worked in it");
    } else {
      state.key = std::move(report.problems);
    }
    return;
  }
  if (!state.key_path.empty()) {
    std::vector<bool> worked(state.key.size(), false);
    for (Problem& problem : report.problems) {
      for (size_t k = 0; k < state.key.size(); ++k) {
        if (matches(state.key[k], problem)) {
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
  (*state.done)(std::move(report));
}

}  // namespace

void keep_pictures(bool keep) { state.keep_pictures = keep; }

void check_files(const std::vector<std::string>& paths,
                 const std::string& key_path,
                 const std::function<void(FileReport&&)>& done,
                 const std::function<void(const std::string&)>& key_failed,
                 const std::function<int()>& finish) {
  state.paths = paths;
  state.key_path = key_path;
  state.done = &done;
  state.key_failed = &key_failed;
  state.finish = &finish;
  state.jobs.clear();
  state.first_lines.clear();
  state.key.clear();
  state.key_ok = true;
  state.in_chain = false;
#if !defined(__cpp_exceptions)
  programs_in_all = 0;
#endif
  for (const Program& program : kPrograms) {
    state.jobs.push_back({Mode::kProbe, std::string(program.name), false});
  }
  if (!key_path.empty()) state.jobs.push_back({Mode::kAnswers, key_path, true});
  for (const std::string& path : paths) {
    state.jobs.push_back({Mode::kScreens, path, false});
  }
  drive();
  state.input.close();
}

}  // namespace check

// ---- The platform under the console layer -----------------------------------

namespace console::system {

using check::state;

std::string error_text(Error error) { return std::strerror(error); }

Start start() {
  // A session's answers are echoed as its screen showed them; an answers
  // file runs as a pipe does, which writes each answer back.
  const bool answers = state.job.mode == check::Mode::kAnswers;
  return {!answers, Clear::kFormFeed, false, true, state.keep_pictures, true};
}

// A tutor's picture of the problem it just showed the results of.
void show_picture(const char* svg, size_t size) {
  if (state.open_problem && !state.report.problems.empty()) {
    state.report.problems.back().picture.assign(svg, size);
  }
}

long read_some(int fd, char* buffer, size_t size, Error& error) {
  if (fd != kInput) {
    error = EBADF;
    return -1;
  }
  if (state.pending_at == state.pending.size()) {
    state.pending.clear();
    state.pending_at = 0;
    if (!check::next_answer()) return 0;
  }
  const size_t count = std::min(size, state.pending.size() - state.pending_at);
  std::memcpy(buffer, state.pending.data() + state.pending_at, count);
  state.pending_at += count;
  return static_cast<long>(count);
}

bool write_all(int fd, const char* data, size_t size, Error&) {
  if (fd == kOutput) {
    state.out.feed(std::string_view(data, size));
    check::compare();
  }
  // Standard error is no part of the screen.
  return true;
}

void tell(const console::Entry& entry, std::string_view value) {
  check::observe(entry, value);
}

void clear_console() {}

bool give_back(size_t count) {
  if (count == 0) return false;
  // Read ahead and not used: the next program's.
  state.pending_at -= std::min(count, state.pending_at);
  return true;
}

Failure run_in_place(const char* program) {
  const std::string_view name = program;
  if (name == "menu") check::program_over("tutors");
  const check::Program* found = check::find(name);
  if (found == nullptr || found->table.empty()) return {127, "not found"};
  check::program_over(std::string(name));
}

std::optional<Failure> run_beside(const char* program) {
  // As on POSIX: the program takes this one's place.
  return run_in_place(program);
}

void exit_process(int) { check::program_over(std::nullopt); }

}  // namespace console::system
