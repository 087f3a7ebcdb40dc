// qstar: the inventory analysis tutor. Three pages on the economic order
// quantity model, then problems until the user declines another, then the
// hand-over to "menu".

#include "qstar/qstar.h"

#include "console/dialogue.h"
#include "qstar/cost_picture.h"
#include "qstar/inventory.h"
#include "qstar/qstar_table.h"

namespace qstar {

using namespace console::words;  // NOLINT: the screen script's own words

namespace {

// Program-wide values: zero or empty at start, never reset between problems.
// Every problem reads or computes each value before it uses it.
Real annual_demand = 0;
Real order_cost = 0;
Real carrying_rate = 0;
Real unit_price = 0;
Real extra_unit_cost = 0;
// Either typed in directly or built from the rate, price and extra cost. The results are worked
// out from this value alone, whichever path set it.
Real unit_carrying_cost = 0;
// This and the next two first hold unrounded results and are then overwritten with whole numbers
// for the screen, so what they mean depends on how far the problem has got.
Real order_quantity = 0;
Real total_cost = 0;
Real orders_per_year = 0;
// Shared by the K or C question, the reorder question and the question about another problem. Each
// reply replaces the last, so it has to be tested before the next one is read.
Reply answer;

// This and the next three are set only when a reorder point is worked out; otherwise they keep
// what an earlier problem left.
Real weeks_open = 0;
Real lead_time = 0;
Real safety_stock = 0;
Real reorder_point = 0;

bool rate_path = false;  // this problem's carrying cost from a rate

Real scratch = 0;  // what a pause reads; nothing looks at it

// Runs once, before the first problem. Each page ends in a pause because the next step clears the
// screen; for the last page that clear is the one at the top of the problem loop.
void show_explanatory_pages() {
  // Page 1 is written below whatever the terminal already shows.
  write_empty_lines(2);
  write_paragraph({"                          Inventory Analysis"});
  write_paragraph({
      "     The purpose of inventory control is to carefully balance the ",
      "need to have inventory on hand with inventory carrying costs.  The",
      "best inventory system is still no guarantee that stock outs will",
      "not occur.  This Economic Order Quantity (QSTAR) model is appropriate",
      "for single-item, single-stage inventory situations.  It is assumed",
      "that both lead time and demand are constant and known.  While this ",
      "does not describe all situations, is still a useful tool.",
  });
  pause_for_enter(scratch);

  clear_screen();
  write_paragraph({
      "     The total cost of holding an item in inventory is composed of",
      "many elements; however, we may examen the situation by looking at",
      "two costs: annual carrying cost and annual holding cost.  From this",
      "information we can derive the total annual cost of carrying an item",
      "in inventory for one year.",
  });
  write_paragraph({
      "     ANNUAL CARRYING COST:  Each item held in inventory has an",
      "associated carrying cost.  This cost will include such things as:",
      "insurance and taxes.  The more units of an item being held in ",
      "inventory the greater the annual carrying cost.",
  });
  pause_for_enter(scratch);

  clear_screen();
  write_paragraph({
      "     ANNUAL ORDERING COSTS:  The annual ordering cost will decrease",
      "as larger size orders are placed.  Larger orders will equate to ",
      "fewer orders being placed each year.",
  });
  write_paragraph({
      "     TOTAL ANNUAL COST:  The total annual cost will be equal to the",
      "sum of annual ordering costs and annual carrying costs.",
  });
  write_paragraph({
      "     ECONOMIC ORDERING QUANTITY: The QSTAR is found by analyzing total",
      "annual costs.  The QSTAR is the minimum point on the total cost curve",
      "and this is where the annual carrying cost curve intersects the ",
      "annual ordering cost curve.",
  });
  pause_for_enter(scratch);
}

// The picture of the problem just worked, with its working.
void show_problem_picture(bool reorder_asked) {
  const CostProblem problem{.annual_demand = annual_demand,
                            .order_cost = order_cost,
                            .rate_path = rate_path,
                            .carrying_rate = carrying_rate,
                            .unit_price = unit_price,
                            .extra_unit_cost = extra_unit_cost,
                            .unit_carrying_cost = unit_carrying_cost,
                            .shown_quantity = order_quantity,
                            .shown_total = total_cost,
                            .shown_orders = orders_per_year,
                            .reorder_asked = reorder_asked,
                            .weeks_open = weeks_open,
                            .lead_time = lead_time,
                            .safety_stock = safety_stock,
                            .shown_reorder_point = reorder_point};
  show_picture(cost_picture(problem));
}

// Goes on below the results; the screen is cleared only after it returns.
void calculate_reorder_point() {
  write_line("");
  do {
    ask(kWeeksOpen, weeks_open);
  } while (weeks_open > Real{kWeeksOpen.most});
  ask(kLeadTime, lead_time);
  write_line("");
  ask(kSafetyStock, safety_stock);

  reorder_point =
      reorder_level(lead_time, annual_demand, weeks_open, safety_stock);
  reorder_point = whole_number(reorder_point);

  write_line("");
  show(kReorderPoint, reorder_point);
  write_text("that when the inventory drops to ");
  write_number(reorder_point);
  write_line(" units you should place");
  write_line("another order.");
  write_empty_lines(2);
  // With the reorder point's working, while the screen shows it.
  if (pictures_wanted()) show_problem_picture(true);
  pause_for_enter(scratch);
}

}  // namespace

void dialogue() {
  show_explanatory_pages();

  do {
    clear_screen();
    write_line("");
    show(kBegins);
    write_line("");
    write_line("     NOTE:  DO NOT USE a dollar sign or comma!");
    write_empty_lines(2);
    ask(kDemand, annual_demand);
    ask(kOrderCost, order_cost);
    write_line("");
    write_line(
        "If you have previously determined the annual carrying cost per unit");
    write_line(
        "you may enter the dollar amount; however, you may determine the ");
    write_line(
        "carrying cost based on the following information:  annual carrying");
    write_line(
        "cost percentage, purchase price of the item, and any additional");
    write_line("per unit charges.");
    write_line("");
    ask(kKnownOrCalculated, answer);

    // "C", "c" and every answer but "K" and "k" take the rate path.
    rate_path = answer != "K" && answer != "k";
    if (rate_path) {
      write_line("");
      write_line(
          "Please enter the annual inventory carrying cost rate.  Typically,");
      write_line(
          "this figure is a constant and considers such factors as insurance,");
      write_line(
          "handling charges, and taxes.  While the inventory carrying cost");
      write_line(
          "rate may vary for different types of items within the same firm,");
      write_line(
          "the inventory carrying cost rate is usually assumed to fall within");
      write_line("the range of 30 to 35 percent.");
      write_line("");
      do {
        ask(kCarryingRate, carrying_rate);
      } while (carrying_rate >= Real{kCarryingRate.below});
      ask(kUnitPrice, unit_price);
      ask(kExtraCost, extra_unit_cost);
      unit_carrying_cost =
          carrying_cost_per_unit(carrying_rate, unit_price, extra_unit_cost);
    } else {
      write_line("");
      ask(kCarryingCost, unit_carrying_cost);
    }

    write_line("");  // the clear below takes it away again
    order_quantity =
        economic_order_quantity(annual_demand, order_cost, unit_carrying_cost);
    total_cost = total_inventory_cost(unit_carrying_cost, order_quantity,
                                      order_cost, annual_demand);
    orders_per_year = orders_in_year(annual_demand, order_quantity);

    clear_screen();
    order_quantity = whole_number(order_quantity);
    total_cost = whole_number(total_cost);
    orders_per_year = whole_number(orders_per_year);
    write_line("");
    show(kOrderQuantity, order_quantity);
    show(kTotalCost, total_cost);
    show(kOrdersPerYear, orders_per_year);
    // Beside the screen, never on it: only where someone shows pictures;
    // drawn again with the reorder point's working once it is worked out.
    if (pictures_wanted()) show_problem_picture(false);
    write_line("");
    write_line("Do you wish to calculate the reorder point?");
    write_text("Please enter Y for yes or N for no.");
    read_reply("", answer);
    if (answer != "N" && answer != "n") {
      calculate_reorder_point();
    }

    clear_screen();
    write_empty_lines(3);
    show(kEnds);
    write_text("Please enter Y for yes or N for no.");
    read_reply("", answer);
  } while (answer == "Y" || answer == "y");

  hand_over("menu");
}

}  // namespace qstar
