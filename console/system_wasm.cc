// The console layer's system calls in a web page: the program is a
// WebAssembly module run by the page's script (web/), which owns a terminal
// in line mode. The page echoes and edits what is typed, hands over one
// whole line per read as a terminal does, and starts the next program once
// this module has ended. A read waits for the page without blocking it:
// the module is built with binaryen's asyncify, which unwinds the stack at
// read_line and rewinds it when the page has a line.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/system.h"

namespace console::system {
namespace {

// What the page provides, in the import module "tutors".
extern "C" {
// Waits for the next line typed (its line end included), or for end of
// input; copies at most `size` bytes of it into `buffer` and returns the
// count, 0 at end of input. A line longer than `size` comes in parts, one
// per call.
__attribute__((import_module("tutors"), import_name("read_line"))) int
page_read_line(char* buffer, size_t size);

// Shows `size` bytes on the terminal (`fd` 1) or as an error (`fd` 2).
__attribute__((import_module("tutors"), import_name("write"))) void page_write(
    int fd, const char* data, size_t size);

// Shows `size` bytes of SVG, a picture of the problem just worked, beside
// the terminal.
__attribute__((import_module("tutors"), import_name("show_picture"))) void
page_show_picture(const char* svg, size_t size);

// Whether the page has a program called `name` (of `size` bytes); if so,
// the page starts it as soon as this module has ended.
__attribute__((import_module("tutors"), import_name("start_after_exit"))) int
page_start_after_exit(const char* name, size_t size);
}

}  // namespace

// Where asyncify keeps the unwound stack while a read waits: the page
// writes the header (the free part's start and end) into its first 8 bytes.
// The programs wait only a few calls deep. Both are exported as data
// (console/CMakeLists.txt): an exported function would run the C++
// constructors and destructors around each call, as a command's exports do.
extern "C" {
alignas(16) char tutors_unwind_area[16384];
extern char* const tutors_unwind_area_end;
char* const tutors_unwind_area_end =
    tutors_unwind_area + sizeof tutors_unwind_area;
}

// A failed assertion, as the C library would report it, but without its
// formatted printing, which would double the size of a module. The page
// shows that the program stopped, and brings the menu back.
extern "C" [[noreturn]] void __assert_fail(const char* expression,
                                           const char* file, int line,
                                           const char* function) {
  const std::string message = std::string(file) + ":" + std::to_string(line) +
                              ": " + function + ": Assertion `" + expression +
                              "' failed.\n";
  page_write(kErrorOutput, message.data(), message.size());
  __builtin_trap();
}

std::string error_text(Error error) { return std::strerror(error); }

Start start() {
  // Both ends are the page's terminal, xterm.js, which echoes what is typed
  // and takes escape sequences as an xterm does. Each program reads lines
  // typed for it from its own start, nothing a program before it read. The
  // page shows pictures beside the terminal.
  return {true, clear_for(true, "xterm", true), false, true, true};
}

long read_some(int fd, char* buffer, size_t size, Error& error) {
  if (fd != kInput) {
    error = EBADF;
    return -1;
  }
  return page_read_line(buffer, size);
}

bool write_all(int fd, const char* data, size_t size, Error& error) {
  if (fd != kOutput && fd != kErrorOutput) {
    error = EBADF;
    return false;
  }
  page_write(fd, data, size);
  return true;
}

void show_picture(const char* svg, size_t size) {
  page_show_picture(svg, size);
}

// The page draws its pictures from what they show; it follows no entry.
void tell(const Entry&, std::string_view) {}

void clear_console() {}

// The page gives out one line per read, so nothing is ever read ahead.
bool give_back(size_t) { return false; }

Failure run_in_place(const char* program) {
  if (page_start_after_exit(program, std::strlen(program)) == 0) {
    return {127, "not found"};
  }
  // As exec does: nothing of this program runs on, not even exit handlers.
  std::_Exit(0);
}

// Every program of the page stands beside every other, and the page starts
// the suite's menu for "menu": the hand-over by name is the way back.
std::optional<Failure> run_beside(const char* program) {
  return run_in_place(program);
}

void exit_process(int status) { std::exit(status); }

}  // namespace console::system
