// qstar's dialogue, the program's one top-level routine: what main() runs
// once the console is started, and what the in-process tests run on the
// fake platform.
#ifndef QSTAR_QSTAR_H_
#define QSTAR_QSTAR_H_

namespace qstar {

// Runs the screen script from the first explanatory page through the
// problems to the hand-over to "menu". Call console::start_console() first.
// Never returns: the program ends at the hand-over, or where a reader meets
// the end of input or an error, or a write fails (console.h).
[[noreturn]] void dialogue();

}  // namespace qstar

#endif  // QSTAR_QSTAR_H_
