// buildbuy's problems as the checker reads them from its screens
// (check/record.h).
#ifndef BUILDBUY_BUILDBUY_RECORD_H_
#define BUILDBUY_BUILDBUY_RECORD_H_

#include "check/record.h"

namespace buildbuy {

// The labels repeat those dialogue() writes before each answer, so a change to one there needs the
// same change here.
inline constexpr check::Value kData[] = {
    {"fixed_cost", "fixed cost", "Fixed cost to make the item:"},
    {"variable_cost", "variable cost",
     "Variable cost per unit to make the item:"},
    {"buy_price", "buy price", "The unit price to buy the item:"},
};

// A problem shows one verdict, so both entries share a name; the full stop tells "to make the
// item." from the other verdict's "to make the item!".
inline constexpr check::Value kResults[] = {
    {"break_even", "break-even usage", "",
     "units, you should buy the item; or, in other words, if the annual"},
    {"verdict", "verdict", "to make the item.", "", "make above it"},
    {"verdict", "verdict",
     "There is no level of usage where it would be economical for you", "",
     "always buy"},
};

inline constexpr check::ProblemRecord kRecord{
    "Please enter the following data:",
    "Do you wish to work another Make or Buy Problem?",
    kData,
    kResults,
};

}  // namespace buildbuy

#endif  // BUILDBUY_BUILDBUY_RECORD_H_
