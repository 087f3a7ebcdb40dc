// tutors-assign: each student of a class list gets their own problems,
// varied from the key's and worked again by the programs before they are
// handed out.
//
//   tutors-assign --roster ROSTER --key KEY [--secret FILE] [--vary PERCENT]
//                 [--title TITLE] OUTDIR
//
// Exit status 0 when OUTDIR is made, 1 when a file cannot be written, 2 for
// a usage error or input that cannot be used. The checks run through the
// checker's library, which built without exceptions (the web) never
// returns from check_files(): so each step that checks ends by calling the
// next from its `finish`, and returns the exit status from there.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assign/cards.h"
#include "assign/csv.h"
#include "assign/file_name.h"
#include "assign/folder.h"
#include "assign/in_quotes.h"
#include "assign/problems.h"
#include "assign/roster.h"
#include "assign/variant.h"
#include "check/check.h"
#include "check/platform.h"
#include "numbers/number.h"

namespace {

constexpr const char* kHelp =
    "Usage: tutors-assign --roster ROSTER --key KEY [--secret FILE]\n"
    "                     [--vary PERCENT] [--title TITLE] OUTDIR\n"
    "Gives each student of the class list ROSTER problems of their own: each\n"
    "problem of the answers file KEY, with the same tutor and the same path,\n"
    "and every number varied. Each student's problems are worked by the\n"
    "programs before they are handed out. OUTDIR (made if missing, and\n"
    "empty but for the secret) gets assignment.csv, the answer key of every\n"
    "student for tutors-check; keys/ID.txt, each student's answers file; and\n"
    "cards.html, one card per student to print or post.\n"
    "\n"
    "  --roster ROSTER  the class list: Moodle's or Canvas's grades export, "
    "or\n"
    "                   a CSV with the columns id and name (and email)\n"
    "  --key KEY        the problems set, as an answers file\n"
    "  --secret FILE    the teacher's secret, made if missing (default\n"
    "                   OUTDIR/secret): keep it, and never hand it out\n"
    "  --vary PERCENT   how far each number is varied, either way (default "
    "30)\n"
    "  --title TITLE    the assignment's title (default \"Assignment\")\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "The same roster, key, secret and title give the same OUTDIR.\n"
    "Exit status: 0 if OUTDIR is made, 1 if a file cannot be written, 2 for\n"
    "a usage error or input that cannot be used. See tutors-assign(1).\n";

// Draws of one problem before a variant that repeats another's is taken.
constexpr int kMaxDraws = 32;

// A file of the students' keys.
std::string in_keys(std::string_view name);

// ---- What the run is given and makes ---------------------------------------

std::string roster_path, key_path, secret_path, title = "Assignment";
std::string outdir;
double percent = assign::kDefaultVaryPercent;

assign::Roster roster;
std::string secret;
bool make_secret = false;
std::vector<std::string> key_lines;
bool key_ends_with_line_end = true;
std::vector<check::Problem> key;
std::vector<std::string> names;  // each student's file name, no extension

// What this run made, removed again if it fails.
bool made_outdir = false, made_keys = false;
std::set<std::string> made_files;
std::set<std::string> prefixes;  // the key's first lines, to check

// Each student's problems: the draw and numbers of each, whether they are
// final, and the last re-check of the student's file.
struct StudentWork {
  std::vector<int> draws;
  std::vector<assign::Numbers> numbers;
  std::vector<bool> final;
  std::vector<bool> alike;
  check::FileReport report;
  bool pending = true;
};
std::vector<StudentWork> work;
std::vector<size_t> checking;  // the students of the round under way
std::vector<check::FileReport> reports;
std::string check_failed;

void remove_made() {
  for (const std::string& file : made_files) assign::folder::remove(file);
  for (const std::string& file : prefixes) assign::folder::remove(file);
  if (made_keys) assign::folder::remove(assign::folder::joined(outdir, "keys"));
  if (made_outdir) assign::folder::remove(outdir);
}

int fail(int status, const std::string& what) {
  remove_made();
  std::fprintf(stderr, "tutors-assign: %s\n", what.c_str());
  return status;
}

int usage(const std::string& what) {
  std::fprintf(stderr, "tutors-assign: %s\n", what.c_str());
  std::fputs("Try 'tutors-assign --help' for more information.\n", stderr);
  return 2;
}

std::string named(std::string_view text) { return assign::in_quotes(text); }

std::string in_keys(std::string_view name) {
  return assign::folder::joined(assign::folder::joined(outdir, "keys"), name);
}

// Writes `text` to `path` whole, or returns false; `path` is removed again
// if the run fails.
bool write_file(const std::string& path, std::string_view text,
                std::set<std::string>& made = made_files) {
  made.insert(path);
  return assign::folder::write_file(path, text);
}

int cannot_write(const std::string& path) {
  return fail(1, "cannot write " + named(path));
}

// ---- The steps --------------------------------------------------------------

int after_key();
int after_prefixes();
int after_round();
int finish_up();
bool write_new_secret();

// Checks `paths` as answers files, the reports into `reports`, then goes on
// with `next`.
int check_then(const std::vector<std::string>& paths, int (*next)()) {
  reports.clear();
  reports.reserve(paths.size());
  static int (*then)() = nullptr;
  then = next;
  check::check_files(
      paths, "",
      [](check::FileReport&& report) { reports.push_back(std::move(report)); },
      [](const std::string&) {}, [] { return then(); });
  return then();
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Whether each datum of `problems` stands in `lines`, `skipped` lines
// further on than the check counted it, as it was read.
bool data_stand_at(const std::vector<check::Problem>& problems,
                   size_t skipped) {
  for (const check::Problem& problem : problems) {
    if (problem.answer_lines.empty()) return false;
    for (const auto& [entry, line] : problem.answer_lines) {
      if (line == 0 || line + skipped > key_lines.size()) return false;
      std::string_view text = key_lines[line + skipped - 1];
      if (text.ends_with('\r')) text.remove_suffix(1);
      bool found = false;
      for (const auto& [which, value] : problem.data) {
        found = found || (which == entry && value == text);
      }
      if (!found) return false;
    }
  }
  return true;
}

// The line (from 1, in key_lines) on which something is typed after the
// menu's Q that ends the key's session, or 0 where nothing is.
size_t second_session_line() {
  size_t last = 0;
  for (const check::Problem& problem : key) {
    for (const auto& read : problem.answer_lines) {
      last = std::max(last, read.second);
    }
  }
  const auto trimmed = [](std::string_view text) {
    while (!text.empty() &&
           std::isspace(static_cast<unsigned char>(text.back())))
      text.remove_suffix(1);
    while (!text.empty() &&
           std::isspace(static_cast<unsigned char>(text.front())))
      text.remove_prefix(1);
    return text;
  };
  size_t quit = 0;
  for (size_t i = last; i < key_lines.size(); ++i) {
    const std::string_view text = trimmed(key_lines[i]);
    if (quit == 0) {
      if (text == "Q" || text == "q") quit = i + 1;
    } else if (!text.empty()) {
      return i + 1;
    }
  }
  return 0;
}

// What is wrong with the key, or "".
std::string key_problem() {
  if (reports.size() != 1) return "it was not checked";
  const check::FileReport& report = reports.front();
  if (report.status == check::FileReport::kUnreadable) return report.reason;
  if (report.status != check::FileReport::kGenuine) {
    return check::status_words(report);
  }
  if (report.problems.empty()) return "no problem worked in it";
  return "";
}

int after_key() {
  const std::string cannot = "cannot use the key " + named(key_path) + ": ";
  const std::string problem = key_problem();
  if (!problem.empty()) return fail(2, cannot + problem);
  key = reports.front().problems;
  // The lines above the menu's first (a name line) are the key's writer's:
  // each student's file starts where the menu does.
  size_t skipped = 0;
  while (skipped < key_lines.size() && !data_stand_at(key, skipped)) {
    ++skipped;
  }
  if (skipped == key_lines.size()) {
    return fail(2, cannot + "it is not an answers file");
  }
  key_lines.erase(key_lines.begin(),
                  key_lines.begin() + static_cast<std::ptrdiff_t>(skipped));
  // An answers file ends at the menu's Q, and the checker reads it so: a
  // second session joined after it would be handed out unvaried and its
  // problems never set, so such a key is refused, not cut short.
  if (const size_t second = second_session_line(); second != 0) {
    return fail(2, cannot + "a second session starts on line " +
                       std::to_string(second + skipped) +
                       ", after the menu's Q: work all the problems in one "
                       "session, typing the next tutor's number in place of "
                       "Q");
  }
  // Each datum's lines before it, checked: none may have asked it already.
  std::vector<std::string> paths;
  for (size_t p = 0; p < key.size(); ++p) {
    for (size_t d = 0; d < key[p].answer_lines.size(); ++d) {
      const size_t line = key[p].answer_lines[d].second;
      std::string prefix;
      for (size_t i = 0; i + 1 < line; ++i) prefix += key_lines[i] + "\n";
      const std::string path =
          in_keys(".key-" + std::to_string(paths.size()) + ".txt");
      if (!write_file(path, prefix, prefixes)) return cannot_write(path);
      paths.push_back(path);
    }
  }
  return check_then(paths, after_prefixes);
}

bool write_student(size_t s) {
  const std::string path = in_keys(names[s] + ".txt");
  return write_file(path,
                    assign::answers_text(key_lines, key_ends_with_line_end, key,
                                         work[s].numbers));
}

int round() {
  std::vector<std::string> paths;
  checking.clear();
  for (size_t s = 0; s < work.size(); ++s) {
    if (!work[s].pending) continue;
    if (!write_student(s)) {
      return cannot_write(in_keys(names[s] + ".txt"));
    }
    checking.push_back(s);
    paths.push_back(in_keys(names[s] + ".txt"));
  }
  return check_then(paths, after_round);
}

std::optional<assign::Numbers> numbers_for(size_t s, size_t p, int draw) {
  if (percent == 0) return assign::key_numbers(key[p]);
  return assign::varied_numbers(key[p], secret, title, roster.students[s].id,
                                static_cast<int>(p + 1), draw, percent);
}

int after_prefixes() {
  std::vector<std::vector<const check::FileReport*>> before(key.size());
  size_t at = 0;
  for (size_t p = 0; p < key.size(); ++p) {
    for (size_t d = 0; d < key[p].answer_lines.size(); ++d) {
      if (at >= reports.size()) return fail(2, "the key was not checked");
      before[p].push_back(&reports[at++]);
    }
  }
  const size_t again = assign::problem_asked_again(key, before);
  for (const std::string& file : prefixes) assign::folder::remove(file);
  prefixes.clear();
  if (again != 0) {
    return fail(2, "cannot use the key " + named(key_path) + ": problem " +
                       std::to_string(again) +
                       " is asked again by the tutor; give its data once");
  }
  for (size_t p = 0; p < key.size(); ++p) {
    if (!numbers_for(0, p, 0)) {
      return fail(2, "cannot use the key " + named(key_path) +
                         ": a number of problem " + std::to_string(p + 1) +
                         " cannot be varied");
    }
  }
  if (make_secret) {
    if (!write_new_secret()) return cannot_write(secret_path);
    std::fprintf(stderr,
                 "tutors-assign: made a new secret, %s: keep it, to make the "
                 "same problems again, and hand it to no one\n",
                 named(secret_path).c_str());
  }
  work.assign(roster.students.size(), {});
  for (size_t s = 0; s < work.size(); ++s) {
    StudentWork& student = work[s];
    student.draws.assign(key.size(), 0);
    student.final.assign(key.size(), false);
    student.alike.assign(key.size(), false);
    for (size_t p = 0; p < key.size(); ++p) {
      student.numbers.push_back(*numbers_for(s, p, 0));
    }
  }
  return round();
}

std::string joined(size_t p, const assign::Numbers& numbers) {
  std::string text = std::to_string(p);
  for (const std::string& number : numbers) text += "\n" + number;
  return text;
}

// Takes the round's re-checks, then walks the class in roster order: a
// problem worked alike and repeating no one's before it is final; any other
// is drawn again (past the numbers someone before it has), so that each
// student's problems depend on the students before them alone.
int walk_the_class();

int after_round() {
  if (reports.size() != checking.size()) {
    return fail(2, "the students' problems were not all checked");
  }
  for (size_t i = 0; i < checking.size(); ++i) {
    StudentWork& student = work[checking[i]];
    student.report = std::move(reports[i]);
    student.pending = false;
    const check::FileReport& report = student.report;
    if (report.status == check::FileReport::kUnreadable) {
      return fail(2, "cannot check the problems of " +
                         named(roster.students[checking[i]].id) + ": " +
                         report.reason);
    }
    for (size_t p = 0; p < key.size(); ++p) {
      student.alike[p] =
          report.status == check::FileReport::kGenuine &&
          p < report.problems.size() &&
          assign::worked_alike(key[p], report.problems[p], student.numbers[p]);
    }
  }
  return walk_the_class();
}

int walk_the_class() {
  std::map<std::string, size_t> taken;  // numbers, by whose they are
  constexpr size_t kTheKey = static_cast<size_t>(-1);
  for (size_t p = 0; p < key.size(); ++p) {
    taken.emplace(joined(p, assign::key_numbers(key[p])), kTheKey);
  }
  const auto others = [&](size_t p, const assign::Numbers& numbers, size_t s) {
    const auto found = taken.find(joined(p, numbers));
    return found != taken.end() && found->second != s;
  };
  for (size_t s = 0; s < work.size(); ++s) {
    StudentWork& student = work[s];
    for (size_t p = 0; p < key.size(); ++p) {
      const bool last = student.draws[p] + 1 == kMaxDraws;
      if (!student.final[p] && student.alike[p] &&
          (last || !others(p, student.numbers[p], s))) {
        student.final[p] = true;
      }
      if (!student.final[p]) {
        if (last) {
          return fail(2, "no variant of problem " + std::to_string(p + 1) +
                             " for " + named(roster.students[s].id) +
                             " is worked as the key's in " +
                             std::to_string(kMaxDraws) +
                             " draws; vary it less (--vary)");
        }
        do {
          ++student.draws[p];
          student.numbers[p] = *numbers_for(s, p, student.draws[p]);
        } while (student.draws[p] + 1 < kMaxDraws &&
                 others(p, student.numbers[p], s));
        student.pending = true;
      }
      taken.emplace(joined(p, student.numbers[p]), s);
    }
  }
  for (const StudentWork& student : work) {
    if (student.pending) return round();
  }
  return finish_up();
}

std::vector<std::string> csv_columns() {
  const assign::CsvReading header = assign::read_csv(check::csv_header());
  std::vector<std::string> columns;
  if (header.records.empty()) return columns;
  const std::vector<std::string>& cells = header.records.front().cells;
  for (size_t i = 4; i < cells.size(); ++i) columns.push_back(cells[i]);
  return columns;
}

std::string value_in(const check::Problem& problem, std::string_view column) {
  const size_t dot = column.find('.');
  if (column.substr(0, dot) != problem.tutor) return "";
  const std::string_view name = column.substr(dot + 1);
  for (const auto* values : {&problem.data, &problem.results}) {
    for (const auto& [entry, text] : *values) {
      if (entry->name == name) return text;
    }
  }
  return "";
}

int finish_up() {
  const std::vector<std::string> columns = csv_columns();
  assign::CsvWriter csv;
  std::vector<std::string> header = {"student", "name", "email", "problem",
                                     "tutor"};
  header.insert(header.end(), columns.begin(), columns.end());
  csv.row(header);
  std::vector<assign::Card> cards;
  for (size_t s = 0; s < work.size(); ++s) {
    const assign::Student& student = roster.students[s];
    const std::vector<check::Problem>& problems = work[s].report.problems;
    for (size_t p = 0; p < key.size(); ++p) {
      std::vector<std::string> row = {student.id, student.name, student.email,
                                      std::to_string(p + 1),
                                      std::string(problems[p].tutor)};
      for (const std::string& column : columns) {
        row.push_back(value_in(problems[p], column));
      }
      csv.row(row);
    }
    cards.push_back({student.name, student.id, &problems});
  }
  const std::string cards_path = assign::folder::joined(outdir, "cards.html");
  if (!write_file(cards_path, assign::cards_html(title, cards))) {
    return cannot_write(cards_path);
  }
  // Last, as the file that says the assignment is whole.
  const std::string csv_path = assign::folder::joined(outdir, "assignment.csv");
  if (!write_file(csv_path, csv.text())) return cannot_write(csv_path);
  if (std::fflush(stderr) != 0) return 1;
  return 0;
}

// ---- Before the checks
// -------------------------------------------------------

// Whether OUTDIR can take the files: missing, or a folder that holds
// nothing but the secret.
std::string outdir_problem() {
  using assign::folder::Kind;
  const Kind kind = assign::folder::kind_of(outdir);
  if (kind == Kind::kMissing) return "";
  if (kind == Kind::kFile) return named(outdir) + " is a file, not a folder";
  const auto names_there = assign::folder::names_in(outdir);
  if (kind != Kind::kFolder || !names_there) {
    return "cannot read the folder " + named(outdir);
  }
  for (const std::string& name : *names_there) {
    if (assign::folder::same_file(assign::folder::joined(outdir, name),
                                  secret_path)) {
      continue;
    }
    return named(outdir) + " is not empty: it holds " + named(name);
  }
  return "";
}

std::string read_secret() {
  if (assign::folder::kind_of(secret_path) == assign::folder::Kind::kMissing) {
    make_secret = true;
    return "";
  }
  std::string reason;
  const std::optional<std::string> text =
      assign::folder::read_file(secret_path, reason);
  if (!text) {
    return "cannot read the secret " + named(secret_path) + ": " + reason;
  }
  if (text->size() < assign::kMinSecretBytes) {
    return "the secret " + named(secret_path) +
           " is too short: " + std::to_string(text->size()) + " bytes, under " +
           std::to_string(assign::kMinSecretBytes);
  }
  secret = *text;
  return "";
}

// A new secret of random bytes (std::random_device: the system's source,
// random_get on WASI), readable by its owner alone.
bool write_new_secret() {
  std::random_device device;
  std::string bytes;
  for (int i = 0; i < 32; ++i) {
    bytes += static_cast<char>(device() & 0xff);
  }
  made_files.insert(secret_path);
  if (!assign::folder::write_file(secret_path, bytes, true)) return false;
  secret = bytes;
  return true;
}

// Takes one option's value, "--name VALUE" or "--name=VALUE".
bool option_value(const std::vector<std::string>& args, size_t& i,
                  std::string_view name, std::string& value,
                  std::string& problem) {
  const std::string_view arg = args[i];
  const std::string with_equals = std::string(name) + "=";
  if (arg == name) {
    if (i + 1 == args.size()) {
      problem = "option '" + std::string(name) + "' needs a value";
      return true;
    }
    value = args[++i];
    return true;
  }
  if (arg.starts_with(with_equals)) {
    value = std::string(arg.substr(with_equals.size()));
    return true;
  }
  return false;
}

// Checks what the command line gave, and sets the values it leaves to
// their defaults: an exit status for a usage error, or nothing.
std::optional<int> settle_command_line(const std::vector<std::string>& operands,
                                       const std::string& vary_text) {
  if (roster_path.empty()) return usage("no class list: give --roster ROSTER");
  if (key_path.empty()) return usage("no key: give --key KEY");
  if (operands.empty()) return usage("no OUTDIR to make");
  if (operands.size() > 1) {
    return usage("one OUTDIR only, not also " + named(operands[1]));
  }
  outdir = operands.front();
  if (!vary_text.empty()) {
    const std::optional<numbers::Real> value = numbers::parse_number(vary_text);
    if (!value || *value < 0 || *value >= 100) {
      return usage("option '--vary' needs a percent from 0 to under 100, not " +
                   named(vary_text));
    }
    percent = static_cast<double>(*value);
  }
  if (secret_path.empty()) {
    secret_path = assign::folder::joined(outdir, "secret");
  }
  return std::nullopt;
}

// Prints `text` and returns the status to exit with.
int print(const char* text) {
  std::fputs(text, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Takes the command line into the run's values: an exit status where the
// program ends here (--help, --version, a usage error), or nothing.
std::optional<int> take_command_line(const std::vector<std::string>& args) {
  std::vector<std::string> operands;
  std::string vary_text;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string problem;
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      return print(kHelp);
    } else if (options && arg == "--version") {
      return print("tutors-assign (operations tutors) " TUTORS_VERSION "\n");
    } else if (options &&
               (option_value(args, i, "--roster", roster_path, problem) ||
                option_value(args, i, "--key", key_path, problem) ||
                option_value(args, i, "--secret", secret_path, problem) ||
                option_value(args, i, "--vary", vary_text, problem) ||
                option_value(args, i, "--title", title, problem))) {
      if (!problem.empty()) return usage(problem);
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return usage("unrecognized option '" + check::caret_form(arg) + "'");
    } else {
      operands.emplace_back(arg);
    }
  }
  return settle_command_line(operands, vary_text);
}

// Reads the class list and the key, and looks at OUTDIR and the secret:
// one line on what cannot be used, or "".
std::string take_inputs() {
  std::string reason;
  const std::optional<std::string> roster_text =
      assign::folder::read_file(roster_path, reason);
  if (!roster_text) {
    return "cannot read the class list " + named(roster_path) + ": " + reason;
  }
  assign::RosterReading reading = assign::read_roster(*roster_text);
  if (!reading.error.empty()) {
    return "the class list " + named(roster_path) + ": " + reading.error;
  }
  roster = std::move(reading.roster);
  const std::optional<std::string> key_text =
      assign::folder::read_file(key_path, reason);
  if (!key_text) return "cannot use the key " + named(key_path) + ": " + reason;
  key_lines = split_lines(*key_text);
  key_ends_with_line_end = key_text->empty() || key_text->back() == '\n';
  const std::string problem = outdir_problem();
  if (!problem.empty()) return problem;
  return read_secret();
}

}  // namespace

int main(int argc, char** argv) {
  check::prepare_output();
  if (const std::optional<int> status =
          take_command_line(check::command_line(argc, argv))) {
    return *status;
  }
  const std::string problem = take_inputs();
  if (!problem.empty()) return fail(2, problem);
  std::vector<std::string> ids;
  for (const assign::Student& student : roster.students) {
    ids.push_back(student.id);
  }
  names = assign::file_names(ids);
  // Distinct by their making, but for two hashes alike: never one file.
  std::map<std::string, size_t> by_name;
  for (size_t s = 0; s < names.size(); ++s) {
    std::string folded = names[s];
    for (char& c : folded) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto [at, fresh] = by_name.emplace(folded, s);
    if (!fresh) {
      return fail(2, "the identifiers " + named(ids[at->second]) + " and " +
                         named(ids[s]) + " give one file name");
    }
  }

  if (assign::folder::kind_of(outdir) == assign::folder::Kind::kMissing) {
    if (!assign::folder::make_folder(outdir)) {
      return fail(1, "cannot make the folder " + named(outdir));
    }
    made_outdir = true;
  }
  const std::string keys = assign::folder::joined(outdir, "keys");
  if (!assign::folder::make_folder(keys)) {
    return fail(1, "cannot make the folder " + named(keys));
  }
  made_keys = true;
  return check_then({key_path}, after_key);
}
