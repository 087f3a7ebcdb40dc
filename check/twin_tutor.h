// A tutor of the checker's tests alone (check/twin_test.cc): its first line
// is buildbuy's title, and what follows is its own, as a tutor added to
// the list could begin. Its texts are here, so that the test writes the
// session it shows.
#ifndef CHECK_TWIN_TUTOR_H_
#define CHECK_TWIN_TUTOR_H_

#include <string_view>

#include "console/entry.h"

namespace twin {

inline constexpr std::string_view kTitle =
    "                         Make or Buy Decision";
inline constexpr std::string_view kIntroduction =
    "A make-or-buy drill: the fixed cost alone.";
using console::Entry;

inline constexpr Entry kBegins{.kind = Entry::kBegins,
                               .text = "Please enter the following data:"};
inline constexpr Entry kFixedCost{.kind = Entry::kNumber,
                                  .name = "fixed_cost",
                                  .label = "fixed cost",
                                  .unit = "dollars",
                                  .text = "Fixed cost to make the item: "};
inline constexpr Entry kEnds{.kind = Entry::kEnds,
                             .text = "That is all for this drill."};
// A rule the width of the screen under its last line, as a tutor drawing a
// table would: 80 '-', the same as the page's mark of a cleared screen
// without its form feed.
inline constexpr std::string_view kRule =
    "----------------------------------------"
    "----------------------------------------";
inline constexpr const Entry* kTable[] = {&kFixedCost, &kBegins, &kEnds};

// Its title and introduction, one problem, its rule, then the hand-over to
// "menu".
[[noreturn]] void dialogue();

}  // namespace twin

#endif  // CHECK_TWIN_TUTOR_H_
