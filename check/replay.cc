/*
 * Puts a Replay's fields back for a fresh run over a file, ends a replay with a refusal, and finds
 * programs in kPrograms by exact name.
 */
#include "check/replay.h"

namespace check {

// Leaves the job, its input and source, the report and the best report so far untouched.
void Replay::reset_run() {
  out = ScreenLines();
  program = nullptr;
  next_program.reset();
  pending.clear();
  pending_at = 0;
  started = false;
  stopped = false;
  ended_at_read = false;
  truncated = false;
  truncated_shows.clear();
  open_problem = false;
  given_up.clear();
  has_results = false;
  programs_run = 0;
  first_answer = true;
  answer_lines = 0;
  held.clear();
  undecided = false;
  may_end = false;
  may_type_ahead = false;
  read_by = nullptr;
  ahead.clear();
  lenient = false;
}

void Replay::refuse(std::string reason) {
  stopped = true;
  report.status = FileReport::kUnreadable;
  report.reason = std::move(reason);
}

const Program* find_program(std::string_view name) {
  for (const Program& program : kPrograms) {
    if (program.name == name) return &program;
  }
  return nullptr;
}

}  // namespace check
