// What the console layer needs from the operating system, one file per
// platform behind this header: system_posix.cc, system_win32.cc and
// system_wasm.cc (the web page), and system_fake.cc, which the console
// layer's own tests put in their place. Nothing here buffers, formats or
// decides what the user sees; console.cc does.
#ifndef CONSOLE_SYSTEM_H_
#define CONSOLE_SYSTEM_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/entry.h"

namespace console::system {

// A platform error code (errno on POSIX, a Win32 error on Windows), and the
// text that names it, the same text on every platform for the errors a
// session can meet ("Broken pipe", "No space left on device").
using Error = int;
std::string error_text(Error error);

// The three standard descriptors.
inline constexpr int kInput = 0;
inline constexpr int kOutput = 1;
inline constexpr int kErrorOutput = 2;

// How clear_screen() empties the screen, decided once at start.
enum class Clear {
  kFormFeed,    // not a terminal, or one that cannot clear (TERM unset, dumb)
  kEscape,      // a terminal that takes ESC [ H ESC [ 2 J
  kConsoleApi,  // a Windows console without escape sequences: clear_console()
};

// The one rule for how a screen is cleared, on every platform: the form
// feed unless standard output is a terminal and `term` (TERM, or null when
// it is unset) names one that can clear, that is, is set, not empty and
// not "dumb"; then the escape sequence where the terminal takes it, and the
// console API where it does not (an old Windows console). A Windows
// console, which sets no TERM, stands for itself where TERM is unset.
Clear clear_for(bool output_is_terminal, const char* term, bool takes_escapes);

// Looks at the standard descriptors once, for the rest of the run: whether
// input is a terminal (so it echoes what is typed), whether it can seek (a
// file, which can take back bytes read ahead), how to clear the output, and
// whether this process reads its input from the very start. Sets up
// anything else the platform needs before the first write. Says too
// whether anyone shows pictures beside the screen (show_picture()), and
// whether anyone follows the entries (tell()).
struct Start {
  bool input_is_terminal;
  Clear clear;
  bool input_can_seek = false;
  // Whether no program read this input before this one: for a file, that
  // it stands at offset 0; for a pipe or a terminal, which cannot say, that
  // the suite's menu did not start this one (kMenuMark is unset or empty).
  // On the page, every program is started for lines typed after it starts.
  bool input_at_start = true;
  bool shows_pictures = false;
  // Whether anyone follows the entries told (tell()): then each is told
  // only once all output before it is written, in step with the screen.
  bool follows_entries = false;
};
Start start();

// Reads at most `size` bytes from `fd` into `buffer`. Returns the count,
// 0 at end of input, or -1 with `error` set. Interrupted reads are retried;
// a descriptor that is not ready (left non-blocking by whoever shared it)
// is waited for, never spun on.
long read_some(int fd, char* buffer, size_t size, Error& error);

// Writes all `size` bytes to `fd`. Returns true, or false with `error` set.
// Interrupted writes are retried and a descriptor that is not ready is
// waited for; a write that makes no progress is an error, so this never
// spins. A broken pipe under SIGPIPE's default action ends the process there
// by the signal, as any filter ends.
bool write_all(int fd, const char* data, size_t size, Error& error);

// Hands `svg`, a picture to show beside the screen, to whoever shows
// pictures: the web page posts it to the page, the in-process platform
// records it, and POSIX and Windows, where no one does, ignore it. Never
// writes to any descriptor.
void show_picture(const char* svg, size_t size);

// Tells whoever follows the problems worked (the checker's in-process run,
// the fake platform) that `entry` was asked or shown, with `value`: a
// datum's line as read, a result's number in its form as shown (with the
// form's blanks), a verdict's value, or nothing for the lines that begin
// and end a problem. The terminals and the web
// page ignore it. Never writes to any descriptor.
void tell(const Entry& entry, std::string_view value);

// Empties a Windows console through its API and homes the cursor (only with
// Clear::kConsoleApi; a no-op elsewhere).
void clear_console();

// Moves standard input back by `count` bytes it read ahead, where it can
// seek (a file), so the next program reads them, and says whether it did;
// elsewhere it does nothing and returns false.
bool give_back(size_t count);

// The mark run_beside() leaves in the environment of the program it
// starts: the absolute path of the suite's menu program. Its name is the
// suite's own, so that nothing else sets it by chance.
inline constexpr const char* kMenuMark = "OPERATIONS_TUTORS_MENU";

// Replaces this process with `program`, with no argument and the same
// standard descriptors (on Windows: starts it, waits for it, and exits with
// its status). For "menu", where the suite's menu started this program,
// that menu is the one: on POSIX, where the mark holds an absolute path,
// the program it names is run, without a search; on Windows, where the mark
// is set at all, that menu waits for this program, and this process ends
// with kCameBack so that the menu goes on. Otherwise `program` is found
// through PATH as a shell finds a command; for "menu", where PATH holds
// none that can be started, the suite's own menu installed with this
// program comes last: on POSIX LIBDIR/operations-tutors/menu, named from
// BINDIR as the install folders were configured, then
// ../lib/operations-tutors/menu as in the build tree; on Windows
// menu\menu.exe beside the programs. Both are found from this program's
// own file as the system names it, never from argv[0], and looked up only
// here. Returns only on failure, with the exit status for it (127 when
// nothing runnable by that name was found, 126 when one was found but
// could not be started) and the reason ("not found", or the error that
// stopped it).
struct Failure {
  int status;
  std::string reason;
};
Failure run_in_place(const char* program);

// The status with which a program started by the suite's menu on Windows
// ends its hand-over, so that the menu waiting for it shows itself again:
// "MENU" in ASCII, far from any status a program ends with otherwise.
inline constexpr int kCameBack = 0x4d454e55;

// Runs the program named `program` that stands in the same folder as this
// one (a name, no folder), with this program's own path as the mark, so
// that its hand-over to "menu" comes back to this program, whatever the
// folder's name. Where this program's file was replaced while it runs (a
// package upgraded, a program linked again), the file now at its path
// counts. On POSIX this process is replaced and nothing returns but a
// failure. On Windows it waits for the program: if that ends with
// kCameBack, this returns nullopt and the caller goes on; with any other
// status this process exits with it. A failure is returned as by
// run_in_place().
std::optional<Failure> run_beside(const char* program);

// Ends the program with `status`, after the C library's own end-of-program
// work: the one way the console layer ends a program.
[[noreturn]] void exit_process(int status);

}  // namespace console::system

#endif  // CONSOLE_SYSTEM_H_
