// The teacher's check: each hand-in's answers are recovered from its
// screens and run again through the suite's own dialogues, in process
// (replay.cc), and every screen is compared with the file.
#ifndef CHECK_CHECK_H_
#define CHECK_CHECK_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/entry.h"

namespace check {

// The longest line a file may hold, its line end not counted; a longer
// one makes the file unreadable, so memory stays bounded by this.
inline constexpr size_t kMaxFileLine = 65536;

// One problem worked: its tutor, its data as entered and its results as
// the programs show them, each with the tutor's entry it is (only those
// the programs told, in the table's order), and the key problem it
// matches (from 1; 0 for none).
struct Problem {
  std::string_view tutor;
  std::vector<std::pair<const console::Entry*, std::string>> data;
  std::vector<std::pair<const console::Entry*, std::string>> results;
  size_t key = 0;
  // In an answers file: the line (from 1) each datum was last read from,
  // in the order they were read, so that the same file with other
  // numbers on those lines is another problem of the same path.
  std::vector<std::pair<const console::Entry*, size_t>> answer_lines;
  // The tutor's picture of it (SVG), where pictures are kept.
  std::string picture;
  // Whether the file showed its screens as the programs do. After a file's
  // first difference the replay goes on, so that every problem its answers
  // work is listed, each with its own.
  bool genuine = true;
};

// Whether the tutors' pictures of their problems are kept in each Problem
// (for the HTML report); they are not unless asked for.
void keep_pictures(bool keep);

struct FileReport {
  enum Status { kGenuine, kDiffers, kIncomplete, kUnreadable };
  std::string file;
  Status status = kGenuine;
  size_t line = 0;     // kDiffers: the file's line of the first difference
  std::string shown;   // kDiffers: what the programs show there
  std::string reason;  // kUnreadable
  // What the student wrote above the session's first screen (or at the top
  // of an answers file): the name of a line "Name: NAME", as written, and
  // how many other lines there were. A recording's shell lines are not
  // counted.
  std::string name;
  size_t lines_before = 0;
  std::vector<Problem> problems;
  std::vector<size_t> key_worked;      // key problems matched, from 1
  std::vector<size_t> key_not_worked;  // and not matched
};

// "genuine", "differs at line N", "incomplete" or "unreadable: REASON".
std::string status_words(const FileReport& report);

// Checks the files at `paths` in turn, each against the key problems of
// the answers file `key_path` where it is not empty, and gives each
// report to `done` as it is made. A key file that cannot be read, or
// holds no problem, goes to `key_failed` with the reason instead, and
// nothing is checked. Returns when all are done; built without
// exceptions, the replay runs on the stack instead, and the process ends
// with `finish()`'s status in place of returning.
void check_files(const std::vector<std::string>& paths,
                 const std::string& key_path,
                 const std::function<void(FileReport&&)>& done,
                 const std::function<void(const std::string&)>& key_failed,
                 const std::function<int()>& finish);

// Whether the key problem `key` is `problem`: the same tutor, and each of
// the key's data the same, as numbers where both are numbers, else as text
// with case ignored.
bool matches(const Problem& key, const Problem& problem);

// The report of one file as the program prints it: lines of at most 80
// columns, each ended by a line end.
std::string report_text(const FileReport& report, bool with_key);

// The CSV header row and one file's rows (RFC 4180, CRLF line ends): the
// columns file, status, tutor, key, then each tutor's data and results, by
// the tutor's name and the entry's name ("qstar.demand"). A file with no
// problem worked gets one row with an empty tutor.
std::string csv_header();
std::string csv_rows(const FileReport& report);

// `text` as it is safe to show on a terminal, as cat -v shows it: each
// control character in caret form ("^[" for ESC, "^?" for DEL), a C1
// control's bytes and any byte of no well-formed UTF-8 as "M-" and the
// caret form of its low seven bits; other UTF-8 as it is.
std::string caret_form(std::string_view text);

// The columns `text` takes on a terminal: two for each East Asian wide or
// fullwidth character, none for a combining mark, one for any other
// character and for each byte of no well-formed UTF-8.
size_t columns(std::string_view text);

// The key problems' numbers as the report lists them: "1, 2", or "none".
std::string numbers_of(const std::vector<size_t>& list);

}  // namespace check

#endif  // CHECK_CHECK_H_
