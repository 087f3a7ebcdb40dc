// The menu's dialogue, the program tutors' one top-level routine: what its
// main() runs once the console is started, and what the checker replays in
// process (check/).
#ifndef TUTORS_MENU_H_
#define TUTORS_MENU_H_

namespace tutors {

// Shows the list of tutors and asks for one until the user quits; a chosen
// tutor is started in the menu's place (console::run_beside()). Call
// console::start_console() first. Never returns: the program ends at Q, at
// the start of a tutor, where a reader meets the end of input or an error,
// or where a write fails (console.h).
[[noreturn]] void dialogue();

}  // namespace tutors

#endif  // TUTORS_MENU_H_
