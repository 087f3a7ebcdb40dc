// buildbuy's dialogue, the program's one top-level routine: what main()
// runs once the console is started, and what the in-process tests run on
// the fake platform.
#ifndef BUILDBUY_BUILDBUY_H_
#define BUILDBUY_BUILDBUY_H_

namespace buildbuy {

// Runs the screen script from the explanatory page through the problems to
// the hand-over to "menu". Call console::start_console() first. Never
// returns: the program ends at the hand-over, or where a reader meets the
// end of input or an error, or a write fails (console.h).
[[noreturn]] void dialogue();

}  // namespace buildbuy

#endif  // BUILDBUY_BUILDBUY_H_
