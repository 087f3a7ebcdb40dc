#include "console/console.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/system.h"
#include "console/visible.h"

namespace console {
namespace {

const char* program_name = "console";
bool input_is_terminal = false;
system::Clear clear_mode = system::Clear::kFormFeed;

// Output not yet written. It is written out only before a read, and every
// read ends a line, so the line the cursor stands on always starts inside
// it, at `line_start`.
std::string pending;
size_t line_start = 0;

LineReader input(system::kInput);
std::string line;      // the last line read, reused to keep its capacity
std::string question;  // the question's line, to ask it again

constexpr std::string_view kNotANumber = "Please enter a number, such as 1.4.";

// The one way the programs die: a message in one shape on standard error,
// then the status. There is nothing left to do if standard error cannot be
// written either.
[[noreturn]] void fatal(int status, std::string_view what,
                        std::string_view reason) {
  std::string message = program_name;
  message += ": ";
  message += what;
  message += ": ";
  message += reason;
  message += '\n';
  system::Error ignored;
  system::write_all(system::kErrorOutput, message.data(), message.size(),
                    ignored);
  std::exit(status);
}

void flush() {
  system::Error error;
  if (!system::write_all(system::kOutput, pending.data(), pending.size(),
                         error)) {
    // Going on would mean talking to no one, and exiting 0 would hide that
    // the user never saw the output.
    fatal(1, "cannot write to standard output", system::error_text(error));
  }
  pending.clear();
  line_start = 0;
}

void end_line() {
  pending += '\n';
  line_start = pending.size();
}

// Reads the next line for a reader, or ends the program at end of input or a
// read error: no question can be asked after it, so no re-asking loop spins.
LineStatus next_line() {
  flush();
  const LineStatus status = input.read_line(line);
  if (status == LineStatus::kEnd || status == LineStatus::kError) {
    end_line();
    flush();
    if (status == LineStatus::kError) {
      fatal(1, "cannot read standard input", system::error_text(input.error()));
    }
    std::exit(0);
  }
  // A terminal echoes what is typed and the Enter after it; a pipe does
  // not. Either way Enter ended the line.
  if (!input_is_terminal) {
    append_visible(pending, status == LineStatus::kLine
                                ? trim_line(line)
                                : std::string_view(line));
    pending += '\n';
  }
  line_start = pending.size();
  return status;
}

}  // namespace

void start_console(const char* name) {
  program_name = name;
  const system::Start start = system::start();
  input_is_terminal = start.input_is_terminal;
  clear_mode = start.clear;
  // Room for the largest screen, so the buffer never grows in a session.
  pending.reserve(8192);
  line.reserve(kMaxLineLength + 1);
}

void clear_screen() {
  switch (clear_mode) {
    case system::Clear::kEscape:
      pending += "\x1b[H\x1b[2J";
      break;
    case system::Clear::kFormFeed:
      pending += '\f';
      break;
    case system::Clear::kConsoleApi:
      // What stands before the clear must reach the console before it.
      flush();
      system::clear_console();
      break;
  }
  line_start = pending.size();
}

void write_line(std::string_view text) {
  pending += text;
  end_line();
}

void write_text(std::string_view text) {
  pending += text;
  const size_t last = text.rfind('\n');
  if (last != std::string_view::npos) {
    line_start = pending.size() - (text.size() - last - 1);
  }
}

void write_empty_lines(int count) {
  for (int i = 0; i < count; ++i) end_line();
}

void write_paragraph(std::initializer_list<std::string_view> lines) {
  for (const std::string_view text : lines) {
    write_line(text);
    end_line();
  }
  end_line();
}

void write_number(Real value) { pending += number_form(value); }

void read_number(std::string_view prompt, Real& target) {
  write_text(prompt);
  question.assign(pending, line_start);
  for (;;) {
    if (next_line() == LineStatus::kLine) {
      if (const auto number = parse_number(trim_line(line))) {
        target = *number;
        return;
      }
    }
    // The question may have scrolled away; the answer goes where it stood.
    write_line(kNotANumber);
    write_text(question);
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
  // Nothing reads the value, so nothing typed here is refused.
  if (next_line() == LineStatus::kLine) {
    if (const auto number = parse_number(trim_line(line))) scratch = *number;
  }
}

void hand_over(const char* program) {
  flush();
  // Bytes read ahead belong to the next program; a file can give them back.
  system::give_back(input.buffered());
  const system::Failure failure = system::run_in_place(program);
  fatal(failure.status, std::string("cannot start ") + program, failure.reason);
}

}  // namespace console
