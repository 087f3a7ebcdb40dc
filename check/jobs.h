// The jobs of a run of check_files() (check.h): first each program run
// with no input, for its first line; then the key; then each file. A job
// runs the chain of programs its file shows (the menu, a tutor, the menu
// again), each the suite's own dialogue run in this process on the replay
// platform (system_replay.cc), and makes the file's report.
#ifndef CHECK_JOBS_H_
#define CHECK_JOBS_H_

#include <optional>
#include <string>

#include "check/replay.h"

namespace check {

// The program under way has ended (its hand-over to `next`, or its end):
// what it wrote last is compared, and the chain goes on with `next`. With
// exceptions this unwinds to the job that ran the program; without them,
// the next program runs on this stack and the process ends after the last
// job. Does not return.
[[noreturn]] void program_over(Replay& replay, std::optional<std::string> next);

}  // namespace check

#endif  // CHECK_JOBS_H_
