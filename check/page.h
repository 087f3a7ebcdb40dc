// What the web page writes of its own between the programs, as its saved
// session shows it (web/program_host.js writes it): the checker takes it
// where the page writes it, and nowhere else.
#ifndef CHECK_PAGE_H_
#define CHECK_PAGE_H_

#include <string_view>

namespace check {

// The page's line once the menu has ended (Q, or end of input at its
// question). The next line typed starts the menu again: its first screen
// follows, after the saved session's rule line.
inline constexpr std::string_view kPageMenuEnded =
    "The menu has ended. Press Enter to start it again.";

// A tutor that ends without a hand-over (end of input at a question) brings
// the menu back on the page, with no line of the page's before it.

}  // namespace check

#endif  // CHECK_PAGE_H_
