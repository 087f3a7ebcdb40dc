/*
 * Builds the report's list of problems from what the running program tells. observe() sorts each
 * entry by its kind: a beginning adds a problem or goes on with the open one, data and results go
 * to the last problem, and an end closes it. The flags open_problem and has_results carry that
 * state from one call to the next. observed() and take_back() are a pair that saves and restores
 * it all around a read still undecided.
 */
#include "check/problems.h"

#include <string>

#include "check/text.h"
#include "console/visible.h"

namespace check {
namespace {

using console::Entry;
using Values = std::vector<std::pair<const Entry*, std::string>>;

// Sets `value`'s text: in place where the problem has it (by its name, so
// that a verdict replaces another), else in the table's order.
void set_value(Values& values, console::Table order, const Entry* value,
               std::string text) {
  for (auto& [which, shown] : values) {
    if (which->name == value->name) {
      // The entry is replaced with the text, since another entry of the same name may carry a
      // different label.
      which = value;
      shown = std::move(text);
      return;
    }
  }
  auto at = values.begin();
  // Steps past the values that come earlier in the table. With a table of A, B, C and values for A
  // and C, B stops the walk just after A and goes in before C.
  for (const Entry* each : order) {
    if (each == value) break;
    if (at != values.end() && at->first == each) ++at;
  }
  values.insert(at, {value, std::move(text)});
}

void begin_problem(Replay& r) {
  if (r.report.problems.size() == kMaxProblems) {
    if (r.report.status != FileReport::kUnreadable) {
      r.refuse("more than " + std::to_string(kMaxProblems) + " problems");
    }
    return;
  }
  // Begin, datum, begin is one problem; begin, result, begin is two.
  if (!r.open_problem || r.has_results) {
    r.report.problems.push_back({r.program->name, {}, {}, 0, {}, {}, true});
    r.open_problem = true;
    r.has_results = false;
  }
}

void datum(Replay& r, Problem& problem, const Entry& entry,
           std::string_view value) {
  if (r.job.mode != Mode::kAnswers) {
    set_value(problem.data, r.program->table, &entry, std::string(value));
    return;
  }
  // As a pipe writes it back, and so the file's own screens would.
  std::string shown(value.size() * console::kMaxVisibleBytes, '\0');
  // Room is made for the longest form each byte can take, then cut to the length written.
  shown.resize(console::visible_form(value, shown.data()));
  set_value(problem.data, r.program->table, &entry, std::move(shown));
  std::erase_if(problem.answer_lines,
                [&](const auto& read) { return read.first == &entry; });
  problem.answer_lines.emplace_back(&entry, r.answer_lines);
}

}  // namespace

void observe(Replay& r, const Entry& entry, std::string_view value) {
  if (r.program == nullptr || r.program->table.empty()) return;
  // Handled before the check below, as this is the entry that opens a problem.
  if (entry.kind == Entry::kBegins) return begin_problem(r);
  if (!r.open_problem) return;
  Problem& problem = r.report.problems.back();
  switch (entry.kind) {
    case Entry::kEnds:
      r.open_problem = false;
      return;
    case Entry::kNumber:
    case Entry::kReply:
      return datum(r, problem, entry, value);
    case Entry::kResult:
    case Entry::kVerdict:
      // The number form's blanks set it apart on the screen only.
      set_value(problem.results, r.program->table, &entry,
                std::string(trim(value)));
      r.has_results = true;
      return;
    case Entry::kBegins:
      return;
  }
}

size_t problem_now(const Replay& r) {
  return r.open_problem ? r.report.problems.size() : 0;
}

Observed observed(const Replay& r) {
  Observed now;
  now.problems = r.report.problems.size();
  // Copying the last problem is enough: observe() changes no earlier one, and new ones are added
  // after it.
  if (now.problems > 0) now.last = r.report.problems.back();
  now.open_problem = r.open_problem;
  now.has_results = r.has_results;
  now.status = r.report.status;
  now.reason = r.report.reason;
  return now;
}

void take_back(Replay& r, const Observed& then) {
  // Drops the problems begun since; `then` must come from this replay, with no more problems than
  // it has now.
  r.report.problems.resize(then.problems);
  if (then.last) r.report.problems.back() = *then.last;
  r.open_problem = then.open_problem;
  r.has_results = then.has_results;
  r.report.status = then.status;
  r.report.reason = then.reason;
  r.stopped = false;
}

void give_up_problem(Replay& r) {
  if (r.open_problem && r.job.is_key && r.given_up.empty()) {
    r.given_up =
        "problem " + std::to_string(r.report.problems.size()) +
        " stops part-way, at line " +
        std::to_string(r.job.mode == Mode::kAnswers ? r.answer_lines
                                                    : r.source.last_line());
  }
  r.open_problem = false;
}

}  // namespace check
