// A tutor's data and results, each named once: every tutor's folder holds
// one table of them (NAME/NAME_table.h). Its dialogue asks each datum and
// shows each result through its entry (console.h: ask() and show()), so the
// words on the screen and the value read or shown are one thing; the
// console tells the platform each (system.h: tell()), and the checker, its
// CSV and report, the pictures and the assignment cards all take their
// names and words from the same entries.
#ifndef CONSOLE_ENTRY_H_
#define CONSOLE_ENTRY_H_

#include <limits>
#include <span>
#include <string_view>

namespace console {

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

struct Entry {
  enum Kind : unsigned char {
    kNumber,   // a datum read as a number (read_number())
    kReply,    // a datum read as a line of text (read_reply())
    kResult,   // a number the tutor works out and shows
    kVerdict,  // words the tutor shows, standing for the result `value`
    kBegins,   // the line that starts a problem's first screen
    kEnds,     // the line shown once a problem is done
  };
  Kind kind;
  // The CSV's column after the tutor's name ("demand"): unique in its
  // table but for verdicts, which share one. Empty for kBegins and kEnds.
  std::string_view name = {};
  // The value's words in the report, the pictures and the cards, as a
  // phrase that reads after "the" ("annual demand").
  std::string_view label = {};
  // Its unit as a card and a picture name it ("units a year", "dollars"),
  // or empty.
  std::string_view unit = {};
  // What the screen shows, by kind:
  //  kNumber, kReply: `lead`, where not empty, is a whole line
  //    written before the question; `text` the question's line, after
  //    which the answer is typed;
  //  kResult: `lead` the words before the number on its line, `text` the
  //    words after it, which end the line;
  //  kVerdict, kBegins, kEnds: `lead`, where not empty, a line, then
  //    `text`, a line.
  std::string_view lead = {};
  std::string_view text = {};
  // kVerdict: the result it stands for ("always buy").
  std::string_view value = {};
  // kNumber: only a whole number makes sense here (a count of weeks), so
  // a varied problem gives one.
  bool whole = false;
  // kNumber: the tutor asks again while the number read is above `most`,
  // or is `below` or more, and the problem's data screen comes back while
  // it equals the datum `not_equal`'s: a problem with such a number is
  // never worked. (Infinite and null: no such rule.)
  double most = kNoLimit;
  double below = kNoLimit;
  const Entry* not_equal = nullptr;
};

// A tutor's table: its entries, data first, in the order the CSV lists
// their columns.
using Table = std::span<const Entry* const>;

}  // namespace console

#endif  // CONSOLE_ENTRY_H_
