#include "console/console.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <optional>
#include <string>

#include "console/line_reader.h"
#include "console/system.h"
#include "console/visible.h"

namespace console {
namespace {

using numbers::format_number;
using numbers::kMaxNumberForm;
using numbers::parse_number;

const char* program_name = "console";
bool input_is_terminal = false;
system::Clear clear_mode = system::Clear::kFormFeed;
bool shows_pictures = false;
bool follows_entries = false;  // whoever follows the entries reads them in step

// Room for a line written back in full, and its line end.
constexpr size_t kWrittenBackRoom = kMaxVisibleBytes * kMaxLineLength + 1;
// Room for the largest screen the programs write between two reads.
constexpr size_t kScreenRoom = 8192;

// Output not yet written, in a buffer of its own. It is written out before
// every read, and a read's written-back line goes into the emptied buffer,
// so that line always fits whole. A screen is written out early, in parts,
// only if it fills the buffer.
constexpr size_t kCapacity = std::bit_ceil(kWrittenBackRoom + kScreenRoom);
static_assert(kCapacity >= kWrittenBackRoom + kScreenRoom);
char pending[kCapacity];
size_t pending_size = 0;
// Where the line the cursor stands on starts in `pending`: at 0 when the
// buffer was written out in the middle of that line.
size_t line_start = 0;

std::optional<LineReader> input;
// The last line read: trimmed where it was read whole, as kept where it was
// too long.
std::string_view line;
char question[kCapacity];  // the question's line, to ask it again
size_t question_size = 0;

constexpr std::string_view kNotANumber = "Please enter a number, such as 1.4.";

// A message in one shape on standard error. There is nothing left to do if
// standard error cannot be written either.
void report(std::string_view what, std::string_view reason) {
  std::string message = program_name;
  message += ": ";
  message += what;
  message += ": ";
  message += reason;
  message += '\n';
  system::Error ignored;
  system::write_all(system::kErrorOutput, message.data(), message.size(),
                    ignored);
}

// The one way the programs die: the message, then the status.
[[noreturn]] void fatal(int status, std::string_view what,
                        std::string_view reason) {
  report(what, reason);
  system::exit_process(status);
}

void flush() {
  assert(pending_size <= kCapacity && line_start <= pending_size);
  system::Error error;
  if (!system::write_all(system::kOutput, pending, pending_size, error)) {
    // Going on would mean talking to no one, and exiting 0 would hide that
    // the user never saw the output.
    fatal(1, "cannot write to standard output", system::error_text(error));
  }
  pending_size = 0;
  line_start = 0;
}

// Writes out what the buffer holds when `text` would not fit, then what of
// `text` is still larger than the whole buffer.
[[gnu::noinline]] void append_long(std::string_view text) {
  flush();
  while (text.size() > kCapacity) {
    std::memcpy(pending, text.data(), kCapacity);
    pending_size = kCapacity;
    text.remove_prefix(kCapacity);
    flush();
  }
  std::memcpy(pending, text.data(), text.size());
  pending_size = text.size();
}

inline void append(std::string_view text) {
  assert(pending_size <= kCapacity);
  if (text.size() > kCapacity - pending_size) return append_long(text);
  // An empty view may have no data at all, which memcpy may not be given.
  if (text.empty()) return;
  std::memcpy(pending + pending_size, text.data(), text.size());
  pending_size += text.size();
}

inline void append(char c) {
  if (pending_size == kCapacity) flush();
  pending[pending_size++] = c;
}

void end_line() {
  append('\n');
  line_start = pending_size;
}

// Reads the next line for a reader, or ends the program at end of input or a
// read error: no question can be asked after it, so no re-asking loop spins.
LineStatus next_line() {
  assert(input.has_value());  // REQUIRES: start_console() was called
  flush();
  const LineStatus status = input->read_line(line);
  if (status == LineStatus::kEnd || status == LineStatus::kError) {
    end_line();
    flush();
    if (status == LineStatus::kError) {
      fatal(1, "cannot read standard input",
            system::error_text(input->error()));
    }
    system::exit_process(0);
  }
  if (status == LineStatus::kLine) line = trim_line(line);
  assert(line.size() <= kMaxLineLength);
  if (!input_is_terminal) {
    // A pipe does not echo: the line is written back, into the buffer that
    // was emptied before the read.
    assert(pending_size == 0);
    pending_size += visible_form(line, pending);
    pending[pending_size++] = '\n';
    assert(pending_size <= kWrittenBackRoom);
  } else if (!input->line_ended()) {
    // A terminal echoed the line, but no Enter ended it.
    end_line();
  }
  line_start = pending_size;
  return status;
}

}  // namespace

void start_console(const char* name) {
  program_name = name;
  const system::Start start = system::start();
  input_is_terminal = start.input_is_terminal;
  clear_mode = start.clear;
  shows_pictures = start.shows_pictures;
  follows_entries = start.follows_entries;
  pending_size = 0;
  line_start = 0;
  question_size = 0;
  line = {};
  // A pipe cannot take back what was read past a line's end, and the rest
  // of a piped session belongs to the program handed over to: there each
  // read takes one byte. A file gives back what was read ahead, and a
  // terminal hands over one line per read.
  input.emplace(system::kInput, start.input_is_terminal || start.input_can_seek,
                start.input_at_start);
}

void clear_screen() {
  switch (clear_mode) {
    case system::Clear::kEscape:
      append("\x1b[H\x1b[2J");
      break;
    case system::Clear::kFormFeed:
      append('\f');
      break;
    case system::Clear::kConsoleApi:
      // What stands before the clear must reach the console before it.
      flush();
      system::clear_console();
      break;
  }
  line_start = pending_size;
}

void write_line(std::string_view text) {
  append(text);
  end_line();
}

void write_text(std::string_view text) { append(text); }

void write_number(Real value) {
  char form[kMaxNumberForm];
  append(std::string_view(form, format_number(value, form)));
}

void read_number(std::string_view prompt, Real& target) {
  write_text(prompt);
  // All of the question's line still in the buffer: the whole line, unless
  // the buffer filled while it was written.
  question_size = pending_size - line_start;
  std::memcpy(question, pending + line_start, question_size);
  for (;;) {
    if (next_line() == LineStatus::kLine) {
      if (const auto number = parse_number(line)) {
        target = *number;
        return;
      }
    }
    // The question may have scrolled away; the answer goes where it stood.
    write_line(kNotANumber);
    write_text(std::string_view(question, question_size));
  }
}

void read_reply(std::string_view prompt, Reply& target) {
  write_text(prompt);
  next_line();
  target = line;
}

namespace {

// Told in step with the screen where anyone follows: the checker then
// knows which line of the screen each belongs after.
void tell(const Entry& entry, std::string_view value) {
  if (follows_entries) flush();
  system::tell(entry, value);
}

}  // namespace

void ask(const Entry& datum, Real& target) {
  assert(datum.kind == Entry::kNumber);
  if (!datum.lead.empty()) write_line(datum.lead);
  read_number(datum.text, target);
  tell(datum, line);
}

void ask(const Entry& datum, Reply& target) {
  assert(datum.kind == Entry::kReply);
  if (!datum.lead.empty()) write_line(datum.lead);
  read_reply(datum.text, target);
  tell(datum, line);
}

void show(const Entry& result, Real value) {
  assert(result.kind == Entry::kResult);
  char form[kMaxNumberForm];
  const std::string_view shown(form, format_number(value, form));
  write_text(result.lead);
  append(shown);
  write_line(result.text);
  tell(result, shown);
}

void show(const Entry& line_entry) {
  assert(line_entry.kind == Entry::kVerdict ||
         line_entry.kind == Entry::kBegins || line_entry.kind == Entry::kEnds);
  if (!line_entry.lead.empty()) write_line(line_entry.lead);
  write_line(line_entry.text);
  tell(line_entry, line_entry.value);
}

void pause_for_enter(Real& scratch) {
  write_text("Please press ENTER to continue.");
  // Nothing reads the value, so nothing typed here is refused.
  if (next_line() == LineStatus::kLine) {
    if (const auto number = parse_number(line)) scratch = *number;
  }
}

bool pictures_wanted() { return shows_pictures; }

void show_picture(std::string_view svg) {
  if (!shows_pictures) return;
  // The picture belongs to what was just shown, which goes out before it.
  flush();
  system::show_picture(svg.data(), svg.size());
}

void quit() {
  flush();
  system::exit_process(0);
}

void hand_over(const char* program) {
  assert(input.has_value());  // REQUIRES: start_console() was called
  flush();
  // Bytes read ahead belong to the next program; a file can give them back.
  system::give_back(input->buffered());
  const system::Failure failure = system::run_in_place(program);
  fatal(failure.status, std::string("cannot start ") + program, failure.reason);
}

bool run_beside(const char* program) {
  assert(input.has_value());  // REQUIRES: start_console() was called
  flush();
  const bool given_back = system::give_back(input->buffered());
  const std::optional<system::Failure> failure = system::run_beside(program);
  // This program reads on: what went back to the file is read from it
  // again, from where the program started left it.
  if (given_back) input->forget_buffered();
  if (!failure) return true;
  report(std::string("cannot start ") + program, failure->reason);
  return false;
}

}  // namespace console
