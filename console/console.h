// The console dialogue: every byte the programs show, every line they read,
// and the hand-over to the next program, go through these operations.
//
// Output is held in a buffer and written out before every read, before
// another program is started, before a clear through the Windows console
// API and at exit, so each screen reaches the terminal in one write; a screen
// larger than the buffer goes out in parts as the buffer fills. A descriptor
// left non-blocking is waited for, in both directions. A failed write ends the
// program: "<program>: cannot write to standard output: <reason>" on
// standard error, exit status 1. A broken pipe with SIGPIPE at its default
// action ends the program by the signal, silently, as it ends any filter;
// the message and status 1 come where SIGPIPE is ignored, and on Windows,
// which has no SIGPIPE.
//
// Readers take one line up to Enter. Where standard input neither can seek
// nor is a terminal (a pipe), they read a byte at a time and so no further
// than the line's end, and the program handed over to reads on from there;
// a file is read ahead, and what was read ahead is given back at a
// hand-over; a terminal hands over one line per read. Readers drop the line
// end and blanks and tabs at both ends. When standard input is not a
// terminal, a reader writes the line it read and ends it, so a piped
// session reads like the screen; every byte but printable ASCII is written
// back in a visible form (visible.h), while the line itself is kept as
// typed. On a terminal, which echoes what is typed, a line that end of
// input cut off (Ctrl-D after text) is ended by the reader, so that what
// comes next starts a new line. A line longer than kMaxLineLength bytes
// (line_reader.h) is read to its end in bounded memory and counts as
// matching nothing. End of input at any reader ends the current line and
// the program, with exit status 0 and no hand-over. A failed read does the
// same with "<program>: cannot read standard input: <reason>" on standard
// error and exit status 1.
//
// A UTF-8 byte order mark (EF BB BF) at the very start of the input, as
// Windows editors and PowerShell write one, is no part of the first line.
// The very start is where no program read before: offset 0 of a file
// (a program the menu started from a file reads on at a later offset), and
// for a pipe or a terminal, which cannot say, a program that the suite's
// menu did not start (its mark, system.h): the menu a tutor started on its
// own hands over to, which reads on, takes those bytes at the start of its
// first line for the mark too; on the page, which gives each program the
// lines typed for it, each program's first line. Those three bytes anywhere
// else are part of their line, and written back as \xef\xbb\xbf.
#ifndef CONSOLE_CONSOLE_H_
#define CONSOLE_CONSOLE_H_

#include <string>
#include <string_view>

#include "console/entry.h"
#include "numbers/number.h"

namespace console {

using numbers::Real;

// One line of text typed by the user, compared only whole.
using Reply = std::string;

// Names the program in its messages and decides once how input is echoed
// and how the screen is cleared. Call it first; called again, it starts
// afresh, with nothing buffered and nothing read.
void start_console(const char* program_name);

// Empties the screen; output goes on from the top line. On a terminal this
// is ESC [ H ESC [ 2 J. Where standard output is not a terminal, or TERM is
// unset, empty or "dumb", it is a form feed, to mark where a screen began.
void clear_screen();

// Writes `text` at the cursor, then ends the line.
void write_line(std::string_view text);

// Writes `text` at the cursor and leaves the cursor after it. `text` holds
// no line end: a line is ended by write_line().
void write_text(std::string_view text);

// Writes `value` in the number form of number_form() at the cursor.
void write_number(Real value);

// Writes `prompt`, then reads a line as parse_number() reads it into
// `target`. A line that is not a number gets one line saying a number is
// expected, then the question's line again (all written since the last line
// end, the prompt included) and the reading again; `target` is changed only
// by a number that was read. An empty line is 0.
void read_number(std::string_view prompt, Real& target);

// Writes `prompt`, then reads a line into `target` as text. A line too long
// to keep is stored whole as far as kept, so it matches no short reply.
void read_reply(std::string_view prompt, Reply& target);

// Asks `datum`, a kNumber entry: writes its lead line where it has one,
// then reads its question as read_number() does, and tells the platform
// (system.h: tell()) the line taken, blanks dropped; a refused line tells
// nothing.
void ask(const Entry& datum, Real& target);

// Asks `datum`, a kReply entry, as read_reply() does, and tells the
// platform the line read, blanks dropped.
void ask(const Entry& datum, Reply& target);

// Shows `result`, a kResult entry: its words, `value` in the number form,
// and its words after, which end the line; tells the platform the number
// in its form as shown, the form's blanks around it included.
void show(const Entry& result, Real value);

// Shows `line`, a kVerdict, kBegins or kEnds entry: its lead line where it
// has one, then its line; tells the platform, with a verdict's value.
void show(const Entry& line);

// Writes "Please press ENTER to continue." and reads a line, which holds
// the page until Enter. Any line continues; one that is a number is stored
// in `scratch`, which nothing reads.
void pause_for_enter(Real& scratch);

// Whether anyone shows pictures beside the screen (the web page, a
// checker's in-process run): where no one does, a program need not make
// one, and show_picture() does nothing.
bool pictures_wanted();

// Shows `svg`, a picture of the problem just worked, beside the screen,
// after all output so far, which is written out first. Writes nothing to
// the screen: the screens stay as they are. Does nothing where
// pictures_wanted() is false.
void show_picture(std::string_view svg);

// Writes out all output and ends the program with status 0.
[[noreturn]] void quit();

// Writes out all output, then replaces this process with `program`, with
// no argument. Input that was read ahead is given back first where standard
// input can seek. Where the suite's menu started this program (run_beside()),
// "menu" is that menu, whatever its folder is called and whatever PATH
// holds: on POSIX its program is run by its path; on Windows, where that
// menu waits for this program, this program ends and the menu shows itself
// again. Otherwise `program` is found through PATH as a shell finds a
// command, and "menu", where PATH has none that can be started, is the
// suite's own menu installed beside this program (system.h). If the
// program cannot be started: "<program>: cannot start
// <name>: <reason>" on standard error, with exit status 127 and the reason
// "not found" when nothing runnable by that name was found, 126 and the
// error otherwise.
[[noreturn]] void hand_over(const char* program);

// Writes out all output, then runs the program named `program` that stands
// beside this one, marked so that its hand-over to "menu" comes back to
// this program. Input read ahead is given back as by hand_over(). On POSIX
// the program replaces this one. On Windows this one waits for it: if it
// handed over to "menu", this returns true, and the caller shows its screen
// again as a menu started afresh would; if it ended otherwise, this program
// ends with its exit status. If it cannot be started, "<program>: cannot
// start <name>: <reason>" goes to standard error and this returns false, so
// the caller can ask again.
bool run_beside(const char* program);

}  // namespace console

#endif  // CONSOLE_CONSOLE_H_
