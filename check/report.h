// What the check finds of one file: its status and the problems worked in
// it, as the text, CSV and HTML reports show them.
#ifndef CHECK_REPORT_H_
#define CHECK_REPORT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/entry.h"

namespace check {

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

// Whether the key problem `key` is `problem`: the same tutor, and each of
// the key's data the same, as numbers where both are numbers, else as text
// with case ignored.
bool matches(const Problem& key, const Problem& problem);

// The key problems' numbers as the report lists them: "1, 2", or "none".
std::string numbers_of(const std::vector<size_t>& list);

}  // namespace check

#endif  // CHECK_REPORT_H_
