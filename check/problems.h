// What the replay learns of each problem: the tutors tell each datum read
// and each result shown (console::system::tell()), and the replay keeps
// them in the file's report, in step with the screens. What it has made of
// them at a read can be taken back, where the read turns out to be the
// input's end.
#ifndef CHECK_PROBLEMS_H_
#define CHECK_PROBLEMS_H_

#include <string_view>

#include "check/replay.h"
#include "console/entry.h"

namespace check {

// The most problems one file may hold: what is kept of each is small, and
// no hand-in needs more. A file with more is refused.
inline constexpr size_t kMaxProblems = 1000;

// What a tutor tells of the problem it works, `value` as the program read
// or showed it: a problem begun (begun again before any result, the data
// asked again, it is the same one), a datum, a result, or its end.
// Ignored from the menu, and for a datum or result outside a problem.
void observe(Replay& replay, const console::Entry& entry,
             std::string_view value);

// The problem under way (from 1), or 0.
size_t problem_now(const Replay& replay);

// The problems as they stand now, and back to how they stood at `then`.
Observed observed(const Replay& replay);
void take_back(Replay& replay, const Observed& then);

// The open problem is left unfinished, and the session goes on: it is no
// longer open. A key cannot use it, so a key's first one is refused
// (replay.given_up).
void give_up_problem(Replay& replay);

}  // namespace check

#endif  // CHECK_PROBLEMS_H_
