// Runs a real program binary the way a user or a script would: standard
// input from bytes, a file or nothing, standard output and error captured,
// the stand-in "menu" first on PATH, and a deadline past which it is taken
// to hang. Needs no test framework: the session fuzzer runs on it too.
#ifndef TESTING_SESSION_H_
#define TESTING_SESSION_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/session_script.h"

namespace testing_support {

// A piece of standard input, written `repeat` times in a row. Where `when`
// is set, the chunk waits until `when`, given the output so far, returns
// true; it is asked again as more output comes, and may act at that moment
// (replace a file, look at the processes), as a user would at a question.
struct Chunk {
  std::string text;
  size_t repeat = 1;
  std::function<bool(const std::string& out)> when = {};
};

enum class Input { kPipe, kClosed, kPath };
enum class Output { kPipe, kClosed, kPath, kReadOnly, kTerminal };

struct Session {
  std::vector<Chunk> input;  // what the pipe carries, with Input::kPipe
  Input input_mode = Input::kPipe;
  std::string input_path;  // with Input::kPath, such as a directory
  // With Output::kTerminal, standard output is a terminal in raw mode (no
  // line-end translation), whose bytes land in Result::out.
  Output output_mode = Output::kPipe;
  std::string output_path;  // with Output::kPath, such as /dev/full
  // With Output::kPipe: close the reading end after this many bytes; with 0
  // the pipe has no reader at all.
  size_t close_output_after = static_cast<size_t>(-1);
  // Writes no input until the reading end of the output is closed, so the
  // program is waiting at its first question when the pipe goes.
  bool hold_input_until_output_closed = false;
  // The program's ends of the input and output pipes and of standard error,
  // left non-blocking as a careless parent may leave them.
  bool nonblocking_input = false;
  bool nonblocking_output = false;
  bool nonblocking_error = false;
  // The capacity of the output and error pipes, in bytes; 0 leaves the
  // system's.
  int pipe_size = 0;
  // Bytes already waiting in the error pipe when the program starts.
  size_t error_prefill = 0;
  // Nothing is written to the input for this long after the start, and
  // nothing read from the output and error, so that a program that does not
  // wait meets an empty input and a full output.
  double input_delay_seconds = 0;
  double reading_delay_seconds = 0;
  bool ignore_sigpipe = false;
  // The first entry of PATH; empty puts the stand-in menu there.
  std::string path_first;
  // PATH is path_first alone, with none of the inherited entries.
  bool path_only = false;
  // The folder the program starts in; empty for this process's.
  std::string working_directory;
  // TERM for the program: inherited when not given, removed when empty.
  std::optional<std::string> term;
  // A limit on the address space of the program, in bytes; 0 for none.
  size_t address_space_limit = 0;
  // Past this the program is killed as hung; five times as long under an
  // emulator (TUTORS_RUNNER). A deadline, not a measure: nothing asserts
  // how long a run took.
  double time_limit_seconds = 10;
  // The program's arguments, after its name.
  std::vector<std::string> arguments;
};

struct Result {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  bool timed_out = false;  // killed at the deadline
};

// The path of a built program, from the TUTORS_BIN folder, with
// TUTORS_EXE_SUFFIX after its name (".exe" for Windows builds).
std::string program_path(const std::string& name);

// The command that runs `program`: the words of TUTORS_RUNNER (an emulator
// such as "wine" or "qemu-aarch64 -L /usr/aarch64-linux-gnu"), then it.
std::vector<std::string> command_for(const std::string& program);

// Whether the programs under test are Windows programs (TUTORS_EXE_SUFFIX
// is ".exe"), run under wine.
bool programs_are_windows();

// The folder that holds the stand-in menu: TUTORS_MENU, or else the build
// folder's stand-in-menu/, where CMake puts it.
std::string menu_folder();

// What the stand-in menu prints when started with no argument.
inline constexpr const char* kMenuStarted = "[menu started with 0 arguments]\n";

// Runs `program` with the session's input and output. Throws
// std::runtime_error when a pipe, file or process cannot be had.
Result run(const std::string& program, const Session& session);

// Every place where the programs show a number: the number marks of every
// program of the registry (registry.h).
const std::vector<NumberMark>& number_marks();

// What went wrong in a session that should have ended well: "hang",
// "crash", an exit status other than 0, anything on standard error, or a
// number shown at one of number_marks() other than in the number form
// (is_number_form()), or with no end after it. Empty when nothing did.
std::string session_failure(const Result& result);

// A session that types `lines` into a pipe, each ended by LF.
Result run_lines(const std::string& program,
                 const std::vector<std::string>& lines);

// The files of `folder` (a program's seeds or saved failures), dotfiles
// left out, by name: each name with the file's bytes. A folder that does
// not exist holds none; one that cannot be read throws
// std::runtime_error.
std::vector<std::pair<std::string, std::string>> read_seed_folder(
    const std::string& folder);

// The lines of `text`, each without its LF; a last line without one is
// still a line.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace testing_support

#endif  // TESTING_SESSION_H_
