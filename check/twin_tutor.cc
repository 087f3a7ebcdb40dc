#include "check/twin_tutor.h"

#include "console/dialogue.h"

namespace twin {

using namespace console::words;  // NOLINT: the screen script's own words

namespace {

Real fixed_cost = 0;

}  // namespace

void dialogue() {
  clear_screen();
  write_line(kTitle);
  write_line("");
  write_line(kIntroduction);
  write_line("");
  show(kBegins);
  ask(kFixedCost, fixed_cost);
  show(kEnds);
  write_line(kRule);
  hand_over("menu");
}

}  // namespace twin
