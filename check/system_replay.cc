// The replay platform: the console layer's system (console/system.h) for
// the checker, in place of console/system_posix.cc. Each program is the
// suite's own dialogue, run in this process: its reads get the answers the
// file showed (matching.h), its writes are compared with the file as they
// come, what it tells of its problems is kept (problems.h), and its
// hand-over starts the next program of the chain, as the real chain does
// (jobs.h). The console calls these free functions with no handle of its
// own, so they reach the run's Replay through the one current pointer.

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "check/jobs.h"
#include "check/matching.h"
#include "check/problems.h"
#include "check/replay.h"
#include "console/system.h"

namespace check {
namespace {

Replay* current = nullptr;

}  // namespace

Replay& current_replay() {
  assert(current != nullptr);
  return *current;
}

ReplayScope::ReplayScope(Replay& replay) : previous_(current) {
  current = &replay;
}

ReplayScope::~ReplayScope() { current = previous_; }

}  // namespace check

namespace console::system {

using check::current_replay;

std::string error_text(Error error) { return std::strerror(error); }

Start start() {
  // A session's answers are echoed as its screen showed them; an answers
  // file runs as a pipe does, which writes each answer back.
  const check::Replay& replay = current_replay();
  const bool answers = replay.job.mode == check::Mode::kAnswers;
  return {!answers, Clear::kFormFeed, false, true, replay.keep_pictures, true};
}

// A tutor's picture of the problem it just showed the results of.
void show_picture(const char* svg, size_t size) {
  check::Replay& replay = current_replay();
  if (replay.open_problem && !replay.report.problems.empty()) {
    replay.report.problems.back().picture.assign(svg, size);
  }
}

long read_some(int fd, char* buffer, size_t size, Error& error) {
  if (fd != kInput) {
    error = EBADF;
    return -1;
  }
  check::Replay& replay = current_replay();
  if (replay.pending_at == replay.pending.size()) {
    replay.pending.clear();
    replay.pending_at = 0;
    if (!check::next_answer(replay)) return 0;
  }
  const size_t count =
      std::min(size, replay.pending.size() - replay.pending_at);
  std::memcpy(buffer, replay.pending.data() + replay.pending_at, count);
  replay.pending_at += count;
  return static_cast<long>(count);
}

bool write_all(int fd, const char* data, size_t size, Error&) {
  if (fd == kOutput) {
    check::Replay& replay = current_replay();
    replay.out.feed(std::string_view(data, size));
    check::compare(replay);
  }
  // Standard error is no part of the screen.
  return true;
}

void tell(const console::Entry& entry, std::string_view value) {
  check::observe(current_replay(), entry, value);
}

void clear_console() {}

bool give_back(size_t count) {
  if (count == 0) return false;
  // Read ahead and not used: the next program's.
  check::Replay& replay = current_replay();
  replay.pending_at -= std::min(count, replay.pending_at);
  return true;
}

Failure run_in_place(const char* program) {
  const std::string_view name = program;
  check::Replay& replay = current_replay();
  if (name == "menu") check::program_over(replay, "tutors");
  const check::Program* found = check::find_program(name);
  if (found == nullptr || found->table.empty()) return {127, "not found"};
  check::program_over(replay, std::string(name));
}

std::optional<Failure> run_beside(const char* program) {
  // As on POSIX: the program takes this one's place.
  return run_in_place(program);
}

void exit_process(int) { check::program_over(current_replay(), std::nullopt); }

}  // namespace console::system
