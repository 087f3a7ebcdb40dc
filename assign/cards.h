// The cards a teacher prints or posts: one for each student, with the
// problems as the student reads them.
#ifndef ASSIGN_CARDS_H_
#define ASSIGN_CARDS_H_

#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"

namespace assign {

struct Card {
  std::string name;  // as the roster gives it
  std::string id;    // the roster's identifier
  // The student's problems as the programs worked them, in the key's order.
  const std::vector<check::Problem>* problems = nullptr;
};

// `text` with & < > " ' as HTML's character references, so that it is
// text wherever it stands in a page. Takes any bytes.
std::string html_escaped(std::string_view text);

// One HTML page of `cards` under `title`: each card the title, the name
// and identifier, each problem (the tutor to choose on the menu, by its
// number and its title on the menu; each datum's words, value and unit;
// what the tutor works out) and a line on how to hand the work in. Every
// text from the roster, the key and the title is escaped. Two cards fit a
// sheet of A4 or US Letter for a key of a few problems; at a phone's width
// the card takes the width.
std::string cards_html(std::string_view title, const std::vector<Card>& cards);

}  // namespace assign

#endif  // ASSIGN_CARDS_H_
