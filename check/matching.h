// The text matching: the programs' lines, as they write them, compared with
// the file's next ones (source.h), and the answers the file's screens show
// given to the programs' reads. A read whose answer may be the input's end
// or be followed by answers typed ahead is undecided until the programs'
// next read shows which: the lines after it are held back till then.
#ifndef CHECK_MATCHING_H_
#define CHECK_MATCHING_H_

#include <cstddef>
#include <string>

#include "check/replay.h"
#include "check/text.h"

namespace check {

// Whether the item shows nothing: a clear or a blank line.
inline bool blank(const Item& item) {
  return item.clear || trim(item.text).empty();
}

// Whether the file's item shows nothing where the programs clear the screen
// or show a blank line: blank, or a bare rule line (the older saved form's
// mark of a clear).
inline bool file_blank(const Item& item) { return item.rule || blank(item); }

// Takes the programs' complete lines: each, in a session, is held to be
// compared with the file's next line, at once unless a read is undecided;
// in a probe, the first line shown is the program's first line.
void compare(Replay& replay);

// The next answer, at a program's read, put in replay.pending: an answers
// file's next line; or the rest of the file's line after the question, or
// an answer typed ahead. First the lines written before the read are
// compared and an undecided read is settled (where it met the input's end,
// the program ends there: this does not return). False where the input
// ends here, or where the replay has stopped.
bool next_answer(Replay& replay);

// Settles the undecided read, at the program's next read (`at_read`) or
// where the programs ended. Its answer stands where the held lines follow
// it in the file; else, in a recording, the lines after it are answers
// typed ahead, where the held lines follow those; else, where the answer
// was empty, the read met the input's end, where the file goes on as it
// would after the program's end. Returns false for the last: the held
// lines are no screen's, and what they made of the problems is taken back.
bool resolve(Replay& replay, bool at_read);

// A difference at the file's `line`, where the programs show `shown`, in
// problem `problem` (from 1; 0 for none): the first one is the file's, and
// makes the matching lenient (each later line found again a little way
// ahead). Nothing once the replay has stopped.
void differs(Replay& replay, size_t line, std::string shown, size_t problem);

// Where the menu has ended, the page's own line, which the file may show
// next (blank lines before it): passed over. Returns whether the menu was
// started again after it, as the file then shows more than blank lines.
// False at once in a recording, or where the last program was a tutor.
bool page_goes_on(Replay& replay);

// In a recording, where the programs have ended: the shell's lines,
// passed over, and the menu run again from the shell (a problem remembered
// late, or one given up with Ctrl-D and started over, which is then no
// longer open). Returns whether the menu's cleared screen and first line
// follow them; the shell line before it is the one its end may show a
// prompt like. Not where answers typed ahead are left over: the shell took
// some of them, and which is not known, so the rest is passed over.
bool recording_goes_on(Replay& replay);

}  // namespace check

#endif  // CHECK_MATCHING_H_
