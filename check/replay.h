// The replay's state: one Replay for each run of check_files() (jobs.h),
// owning every value the jobs, the matching, the problems and the replay
// platform share. The platform's free functions (system_replay.cc) reach
// it through current_replay(), which a ReplayScope sets for the run.
#ifndef CHECK_REPLAY_H_
#define CHECK_REPLAY_H_

#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/platform.h"
#include "check/programs.h"
#include "check/screen_lines.h"
#include "check/source.h"

namespace check {

enum class Mode {
  kScreens,  // a session: answers recovered from its lines, compared
  kAnswers,  // an answers file: its lines are the answers
  kProbe,    // no input: a program's first screen
};

// One file, the key, or a program whose first screen is wanted.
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

struct Replay {
  // ---- Set for the whole run.
  std::string key_path;
  const std::function<void(FileReport&&)>* done = nullptr;
  const std::function<void(const std::string&)>* key_failed = nullptr;
  const std::function<int()>* finish = nullptr;
  std::deque<Job> jobs;
  std::vector<std::string> first_lines;  // each program's, in kPrograms order
  std::vector<Problem> key;
  bool key_ok = true;
  bool keep_pictures = false;
  size_t programs_in_all = 0;  // programs run over the whole run

  // ---- The job under way.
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

  // Back to a job's start: what one chain of programs over a file uses.
  void reset_run();
  // Ends the replay of the file, which is refused for `reason`.
  void refuse(std::string reason);
};

// The replay under way, for the platform's free functions: asserted to be
// set (by a ReplayScope).
Replay& current_replay();

// Makes `replay` the current one while it lives, and the one before it
// current again after. Built without exceptions, a run's `finish` (called
// on the stack of its last program, the run over) may start the next run:
// that one is current until it ends the process or returns.
class ReplayScope {
 public:
  explicit ReplayScope(Replay& replay);
  ~ReplayScope();
  ReplayScope(const ReplayScope&) = delete;
  ReplayScope& operator=(const ReplayScope&) = delete;

 private:
  Replay* previous_;
};

// The menu: the first of the programs.
inline const Program& menu() { return kPrograms[0]; }

// The program named `name`, or null.
const Program* find_program(std::string_view name);

}  // namespace check

#endif  // CHECK_REPLAY_H_
