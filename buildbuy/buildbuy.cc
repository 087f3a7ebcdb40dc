// buildbuy: the make-or-buy tutor. One page on the question, then problems
// until the user declines another, then the hand-over to "menu".

#include "buildbuy/buildbuy.h"

#include "buildbuy/break_even.h"
#include "buildbuy/buildbuy_table.h"
#include "buildbuy/make_buy_picture.h"
#include "console/dialogue.h"

namespace buildbuy {

using namespace console::words;  // NOLINT: the screen script's own words

namespace {

// Program-wide values: zero or empty at start, never reset between problems.
// Every problem reads or computes each value before it uses it.
Real scratch = 0;  // what the pause reads; nothing looks at it
Real fixed_cost = 0;
Real variable_cost = 0;
Real buy_price = 0;
Real break_even = 0;
Reply change_reply;
Reply repeat_reply;

}  // namespace

void dialogue() {
  clear_screen();
  write_line("                         Make or Buy Decision");
  write_line("");
  write_paragraph({
      "     When an item is used on a regular basis, a prudent manager will",
      "give consideration to the economic question of which is better:  to ",
      "make the item in-house or buy the item from an outside source.  The ",
      "question of make or buy, may be answered by a variation of the ",
      "breakeven analysis method.  If the item is purchased, the total cost",
      "is the unit price times demand.  If the item is made, then ",
      "there is a fixed cost to set up for production and a variable",
      "cost of production which is equal to the unit variable cost",
      "of production times demand.  So the total cost to make the item",
      "is equal to the fixed costs plus the variable costs. ",
  });
  pause_for_enter(scratch);

  do {
    for (;;) {
      clear_screen();
      show(kBegins);
      write_line("");
      write_line("     NOTE:  Variable cost MUST NOT equal price!");
      write_line("");
      ask(kFixedCost, fixed_cost);
      ask(kVariableCost, variable_cost);
      ask(kBuyPrice, buy_price);

      // Equal costs would divide by zero. The data screen comes back at
      // once; its NOTE line is the only explanation.
      if (variable_cost == buy_price) continue;

      write_line("");
      write_line("Do wish to change your data?  Please enter Y for yes");
      read_reply("or N for no.", change_reply);
      if (change_reply != "Y" && change_reply != "y") break;
    }

    // The screen is not cleared from here on: it scrolls as it fills.
    break_even = break_even_usage(fixed_cost, variable_cost, buy_price);
    break_even = whole_number(break_even);

    if (break_even <= Real{1.0}) {
      write_empty_lines(5);
      show(kAlwaysBuy);
    } else {
      // The number form's blanks separate the number from the words.
      write_empty_lines(6);
      write_line(
          "In this situation, if your annual usage of the item is below");
      show(kBreakEven, break_even);
      write_text("usage of the item is above");
      write_number(break_even);
      write_line("units it is more economical for you");
      show(kMakeAbove);
    }

    // Beside the screen, never on it: only where someone shows pictures.
    if (pictures_wanted()) {
      show_picture(
          make_buy_picture(fixed_cost, variable_cost, buy_price, break_even));
    }

    write_empty_lines(5);
    show(kEnds);
    write_text("Please enter Y for yes or N for no.");
    read_reply("", repeat_reply);
  } while (repeat_reply == "Y" || repeat_reply == "y");

  hand_over("menu");
}

}  // namespace buildbuy
