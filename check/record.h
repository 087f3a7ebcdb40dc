// How a tutor describes its problems to the checker (check/): a small table
// in the tutor's own folder (NAME/NAME_record.h), so that the checker names
// no tutor. A problem runs from the line that starts it to the line that
// ends it; in between, the answers to some questions are its data, and some
// lines the tutor shows are its results.
#ifndef CHECK_RECORD_H_
#define CHECK_RECORD_H_

#include <span>
#include <string_view>

namespace check {

// One datum or result of a problem. `name` is its column in the CSV
// (after the tutor's name), `label` its words in the report.
//
// A datum is the answer to the question whose prompt, blanks at both ends
// dropped, is `before`; a question asked again takes the later answer.
//
// A result is read from a whole line shown: one that starts with `before`
// and ends with `after` holds the value between them, blanks dropped. With
// `fixed`, the line must be `before` alone, and the value is `fixed`.
struct Value {
  std::string_view name;
  std::string_view label;
  std::string_view before;
  std::string_view after = {};
  std::string_view fixed = {};
};

struct ProblemRecord {
  // The line that starts a problem's first screen. Shown again before any
  // result (the data asked again), it goes on with the same problem.
  std::string_view begins;
  // The line shown once a problem is done; a session that stops between
  // `begins` and `ends` stops mid-problem.
  std::string_view ends;
  std::span<const Value> data;
  std::span<const Value> results;
};

}  // namespace check

#endif  // CHECK_RECORD_H_
