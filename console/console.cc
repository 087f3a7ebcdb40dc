#include "console/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace console {
namespace {

const char* program_name = "console";
bool input_is_terminal = false;
bool output_is_terminal = false;
std::string pending;  // output not yet written
LineReader input(STDIN_FILENO);
std::string line;  // the last line read, reused to keep its capacity

constexpr std::string_view kNotANumber = "Please enter a number, such as 1.4.";

// Messages go straight to the descriptor: there is nothing left to do if
// standard error cannot be written either.
void write_error(std::string_view what, int error) {
  std::string message = program_name;
  message += ": ";
  message += what;
  message += ": ";
  message += std::strerror(error);
  message += '\n';
  const char* data = message.data();
  size_t left = message.size();
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

void flush() {
  const char* data = pending.data();
  size_t left = pending.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Going on would mean talking to no one, and exiting 0 would hide that
      // the user never saw the output.
      write_error("cannot write to standard output", errno);
      std::exit(1);
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  pending.clear();
}

// Reads the next line for a reader, or ends the program at end of input or a
// read error: no question can be asked after it, so no re-asking loop spins.
LineStatus next_line() {
  flush();
  const LineStatus status = input.read_line(line);
  if (status == LineStatus::kEnd || status == LineStatus::kError) {
    pending += '\n';
    flush();
    if (status == LineStatus::kError) {
      write_error("cannot read standard input", input.error());
      std::exit(1);
    }
    std::exit(0);
  }
  if (!input_is_terminal) {
    // A terminal echoes what is typed and the Enter after it; a pipe does not.
    pending += status == LineStatus::kLine ? trim_line(line) : line;
    pending += '\n';
  }
  return status;
}

}  // namespace

void start_console(const char* name) {
  program_name = name;
  input_is_terminal = ::isatty(STDIN_FILENO) == 1;
  output_is_terminal = ::isatty(STDOUT_FILENO) == 1;
}

void clear_screen() { pending += output_is_terminal ? "\x1b[H\x1b[2J" : "\f"; }

void write_line(std::string_view text) {
  pending += text;
  pending += '\n';
}

void write_text(std::string_view text) { pending += text; }

void write_empty_lines(int count) {
  for (int i = 0; i < count; ++i) write_line("");
}

void write_paragraph(std::initializer_list<std::string_view> lines) {
  for (const std::string_view text : lines) {
    write_line(text);
    write_line("");
  }
  write_line("");
}

void write_number(Real value) { pending += number_form(value); }

void read_number(std::string_view prompt, Real& target) {
  for (;;) {
    write_text(prompt);
    if (next_line() == LineStatus::kLine) {
      if (const auto number = parse_number(trim_line(line))) {
        target = *number;
        return;
      }
    }
    write_line(kNotANumber);
  }
}

void read_reply(std::string_view prompt, Reply& target) {
  write_text(prompt);
  if (next_line() == LineStatus::kLine) {
    target = trim_line(line);
  } else {
    target = line;
  }
}

void pause_for_enter(Real& scratch) {
  write_text("Please press ENTER to continue.");
  read_number("", scratch);
}

void hand_over(const char* program) {
  flush();
  // Bytes read ahead belong to the next program; a file can give them back.
  if (const size_t ahead = input.buffered(); ahead > 0) {
    ::lseek(STDIN_FILENO, -static_cast<off_t>(ahead), SEEK_CUR);
  }
  char* const argv[] = {const_cast<char*>(program), nullptr};
  ::execvp(program, argv);
  const int error = errno;
  write_error(std::string("cannot start ") + program, error);
  std::exit(error == ENOENT ? 127 : 126);
}

}  // namespace console
