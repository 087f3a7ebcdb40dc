// The screens of buildbuy as the screen script gives them, written as a pipe
// carries them: a clear is a form feed, and every answer stands after its
// question, ended by a line end. Shared by the pipe tests and the session
// script (buildbuy_sessions.h), from which the terminal, the page and the
// pictures take theirs.
#ifndef BUILDBUY_BUILDBUY_TEST_SCREENS_H_
#define BUILDBUY_BUILDBUY_TEST_SCREENS_H_

#include <string>

#include "testing/console_screens.h"

namespace buildbuy_screens {

using testing_support::kClear;
using testing_support::kNotANumber;
using testing_support::kPause;
using testing_support::refused_then;

// The page, up to its pause text on the 24th line.
inline const std::string kPage =
    kClear +
    "                         Make or Buy Decision\n"
    "\n"
    "     When an item is used on a regular basis, a prudent manager will\n"
    "\n"
    "give consideration to the economic question of which is better:  to \n"
    "\n"
    "make the item in-house or buy the item from an outside source.  The \n"
    "\n"
    "question of make or buy, may be answered by a variation of the \n"
    "\n"
    "breakeven analysis method.  If the item is purchased, the total cost\n"
    "\n"
    "is the unit price times demand.  If the item is made, then \n"
    "\n"
    "there is a fixed cost to set up for production and a variable\n"
    "\n"
    "cost of production which is equal to the unit variable cost\n"
    "\n"
    "of production times demand.  So the total cost to make the item\n"
    "\n"
    "is equal to the fixed costs plus the variable costs. \n"
    "\n"
    "\n" +
    kPause;

inline const std::string kFixedPrompt =
    "     Fixed cost to make the item:              ";
inline const std::string kVariablePrompt =
    "     Variable cost per unit to make the item:  ";
inline const std::string kPricePrompt =
    "     The unit price to buy the item:           ";

inline std::string data_screen(const std::string& fixed,
                               const std::string& variable,
                               const std::string& price) {
  return kClear +
         "Please enter the following data:\n"
         "\n"
         "     NOTE:  Variable cost MUST NOT equal price!\n"
         "\n" +
         kFixedPrompt + fixed + "\n" + kVariablePrompt + variable + "\n" +
         kPricePrompt + price + "\n";
}

inline std::string change_question(const std::string& reply) {
  return "\n"
         "Do wish to change your data?  Please enter Y for yes\n"
         "or N for no." +
         reply + "\n";
}

inline const std::string kNoLevelVerdict =
    "\n\n\n\n\n"
    "There is no level of usage where it would be economical for you\n"
    "to make the item!\n";

// The usage verdict for a break-even given in number form.
inline std::string usage_verdict(const std::string& break_even) {
  return "\n\n\n\n\n\n"
         "In this situation, if your annual usage of the item is below\n" +
         break_even +
         "units, you should buy the item; or, in other words, if the annual\n"
         "usage of the item is above" +
         break_even +
         "units it is more economical for you\n"
         "to make the item.\n";
}

inline std::string repeat_question(const std::string& reply) {
  return "\n\n\n\n\n"
         "Do you wish to work another Make or Buy Problem?\n"
         "Please enter Y for yes or N for no." +
         reply + "\n";
}

}  // namespace buildbuy_screens

#endif  // BUILDBUY_BUILDBUY_TEST_SCREENS_H_
