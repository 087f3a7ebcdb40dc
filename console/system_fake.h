// A scripted platform behind system.h for in-process tests, in place of
// system_posix.cc or system_win32.cc: the console layer's own, and every
// tutor's dialogue run as its main() runs it (testing/dialogue_faults_test).
// Standard input is a list of read results, each write to standard output
// or error meets the next scripted outcome, the hand-over's search has a
// scripted result, and the end of the program is an exception the test
// catches. It keeps the contract of system.h, so what the console layer
// does with each fault is what it does on a real platform.
#ifndef CONSOLE_SYSTEM_FAKE_H_
#define CONSOLE_SYSTEM_FAKE_H_

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/system.h"

namespace console::fake {

// One result of the read system call on standard input.
struct Read {
  enum Kind {
    kData,         // `data`, which is not empty
    kInterrupted,  // EINTR: read_some() reads again
    kNotReady,     // EAGAIN: read_some() waits, then reads again
    kError,        // `error`: read_some() fails
    kEnd,          // end of input
  } kind;
  std::string data;
  system::Error error = 0;
};
Read data(std::string bytes);
Read interrupted();
Read not_ready();
Read read_error(system::Error error);
Read end();

// One result of the write system call on standard output or error.
struct Write {
  enum Kind {
    kAll,          // every byte offered
    kShort,        // `count` bytes, fewer than offered: write_all() goes on
    kNothing,      // 0 bytes: write_all() fails, as no progress is made
    kInterrupted,  // EINTR: write_all() writes again
    kNotReady,     // EAGAIN: write_all() waits, then writes again
    kError,        // `error`: write_all() fails
  } kind;
  size_t count = 0;
  system::Error error = 0;
};
Write all();
Write short_write(size_t count);
Write nothing();
Write write_interrupted();
Write write_not_ready();
Write write_error(system::Error error);

struct Script {
  system::Start start{false, system::Clear::kFormFeed};
  // Standard input's reads, in turn; past the last, end of input.
  std::deque<Read> input;
  // Each write system call's outcome, in turn; past the last, kAll.
  std::deque<Write> output;
  std::deque<Write> error_output;
  // Whether standard input can seek, so that bytes read ahead can be given
  // back (a file); start() reports it. Where it is false and input is not
  // a terminal (a pipe), the console reads a byte at a time.
  bool input_can_seek = true;
  // The search of the hand-over and of run_beside(): a failure, or nothing
  // for a program that was found and started, which ends this one with
  // `started_status`.
  std::optional<system::Failure> run_failure;
  int started_status = 0;
  // run_beside() as on Windows, where the menu waits: the program started
  // reads this many bytes of the input (on from where the menu's reading
  // left it) and comes back, and run_beside() returns. Where unset, the
  // program started ends this one.
  std::optional<size_t> comes_back_after;
};

// What the console layer did, as the platform saw it.
struct Record {
  std::string output;                 // every byte written to standard output
  std::string error_output;           // and to standard error
  std::vector<size_t> output_writes;  // the size of each write_all() call
  // "clear after N" (bytes of output), "give back N", "run NAME", "run
  // beside NAME", "came back after reading TEXT", and "picture after N"
  // (bytes of output).
  std::vector<std::string> events;
  size_t reads = 0;       // read system calls on standard input, all counted
  std::string delivered;  // every byte read and not given back
  // Each picture shown beside the screen (only where the script's start
  // says pictures are shown).
  std::vector<std::string> pictures;
  // Each entry told (system.h: tell()), with its value and how many bytes
  // of output stood before it.
  struct Told {
    const Entry* entry;
    std::string value;
    size_t after;
  };
  std::vector<Told> told;
};

// Thrown by exit_process(): the program ended, with `status`.
struct ProgramEnded {
  int status;
};

// Sets the script for what follows and clears the record.
void install(Script script);
const Record& record();

// The names error_text() gives the errors a script uses, the same as on
// Linux: EPIPE, ENOSPC, EIO, EBADF, EACCES, ENOEXEC; others as "error N".
inline constexpr const char* kBrokenPipe = "Broken pipe";
inline constexpr const char* kNoSpace = "No space left on device";

}  // namespace console::fake

#endif  // CONSOLE_SYSTEM_FAKE_H_
