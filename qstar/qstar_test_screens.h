// The screens of qstar as the screen script gives them, written as a pipe
// carries them: a clear is a form feed, and every answer stands after its
// question, ended by a line end. Shared by the pipe tests and the session
// script (qstar_sessions.h), from which the terminal, the page and the
// pictures take theirs.
#ifndef QSTAR_QSTAR_TEST_SCREENS_H_
#define QSTAR_QSTAR_TEST_SCREENS_H_

#include <string>
#include <vector>

#include "testing/console_screens.h"

namespace qstar_screens {

using testing_support::kClear;
using testing_support::kNotANumber;
using testing_support::kPause;
using testing_support::refused_then;

// Kept apart from data_entry because a refused number brings this line back, and refused_then
// needs the same text. There is no blank after the colon; the answer follows directly.
inline const std::string kDemandQuestion =
    "Please enter the annual demand for the item:";
// Shared by direct_path and the tests that have a carrying cost refused, so both expect the same
// wording.
inline const std::string kCarryingCostQuestion =
    "Please enter the annual carrying cost per unit:";

inline const std::string kPage1 =
    "\n"
    "\n"
    "                          Inventory Analysis\n"
    "\n"
    "\n"
    "     The purpose of inventory control is to carefully balance the \n"
    "\n"
    "need to have inventory on hand with inventory carrying costs.  The\n"
    "\n"
    "best inventory system is still no guarantee that stock outs will\n"
    "\n"
    "not occur.  This Economic Order Quantity (QSTAR) model is appropriate\n"
    "\n"
    "for single-item, single-stage inventory situations.  It is assumed\n"
    "\n"
    "that both lead time and demand are constant and known.  While this \n"
    "\n"
    "does not describe all situations, is still a useful tool.\n"
    "\n"
    "\n";

inline const std::string kPage2 =
    "     The total cost of holding an item in inventory is composed of\n"
    "\n"
    "many elements; however, we may examen the situation by looking at\n"
    "\n"
    "two costs: annual carrying cost and annual holding cost.  From this\n"
    "\n"
    "information we can derive the total annual cost of carrying an item\n"
    "\n"
    "in inventory for one year.\n"
    "\n"
    "\n"
    "     ANNUAL CARRYING COST:  Each item held in inventory has an\n"
    "\n"
    "associated carrying cost.  This cost will include such things as:\n"
    "\n"
    "insurance and taxes.  The more units of an item being held in \n"
    "\n"
    "inventory the greater the annual carrying cost.\n"
    "\n"
    "\n";

inline const std::string kPage3 =
    "     ANNUAL ORDERING COSTS:  The annual ordering cost will decrease\n"
    "\n"
    "as larger size orders are placed.  Larger orders will equate to \n"
    "\n"
    "fewer orders being placed each year.\n"
    "\n"
    "\n"
    "     TOTAL ANNUAL COST:  The total annual cost will be equal to the\n"
    "\n"
    "sum of annual ordering costs and annual carrying costs.\n"
    "\n"
    "\n"
    "     ECONOMIC ORDERING QUANTITY: The QSTAR is found by analyzing total\n"
    "\n"
    "annual costs.  The QSTAR is the minimum point on the total cost curve\n"
    "\n"
    "and this is where the annual carrying cost curve intersects the \n"
    "\n"
    "annual ordering cost curve.\n"
    "\n"
    "\n";

// The three pages, each left with its answer: a bare Enter unless given.
inline std::string pages(const std::string& first = "",
                         const std::string& second = "",
                         const std::string& third = "") {
  // A clear stands before pages 2 and 3 but not before page 1. The line end after an answer comes
  // before the clear, because the answer finishes its line first.
  return kPage1 + kPause + first + "\n" + kClear + kPage2 + kPause + second +
         "\n" + kClear + kPage3 + kPause + third + "\n";
}

// Builds the screen from its clear to the line end after the choice. An answer may itself be the
// text from refused_then, since it is placed right behind its question. Empty answers still
// produce the complete screen, so a test that stops halfway has to cut the text at the question it
// wants.
inline std::string data_entry(const std::string& demand,
                              const std::string& cost,
                              const std::string& choice) {
  return kClear +
         "\n"
         "Please enter the following data:\n"
         "\n"
         "     NOTE:  DO NOT USE a dollar sign or comma!\n"
         "\n"
         "\n" +
         kDemandQuestion + demand +
         "\n"
         "Please enter the cost of placing an order:" +
         cost +
         "\n"
         "\n"
         "If you have previously determined the annual carrying cost per "
         "unit\n"
         "you may enter the dollar amount; however, you may determine the \n"
         "carrying cost based on the following information:  annual "
         "carrying\n"
         "cost percentage, purchase price of the item, and any additional\n"
         "per unit charges.\n"
         "\n"
         "Please enter K if you know the carrying cost per unit or C to\n"
         "to calculate the annual carrying cost:" +
         choice + "\n";
}

// The line ends in "decimal" with no colon or blank, and the answer follows at once. It is a
// constant of its own because rate_path repeats it and the terminal test searches for it.
inline const std::string kRateQuestion =
    "Please enter the inventory carrying cost rate as a decimal";

// The rate path; `rates` are every answer to the rate question, the last
// one accepted.
inline std::string rate_path(const std::vector<std::string>& rates,
                             const std::string& price,
                             const std::string& extra) {
  // The explanation is shown once, however many rates are tried; only the question below it
  // repeats.
  std::string text =
      "\n"
      "Please enter the annual inventory carrying cost rate.  Typically,\n"
      "this figure is a constant and considers such factors as insurance,\n"
      "handling charges, and taxes.  While the inventory carrying cost\n"
      "rate may vary for different types of items within the same firm,\n"
      "the inventory carrying cost rate is usually assumed to fall within\n"
      "the range of 30 to 35 percent.\n"
      "\n";
  // A rate of 1 or more gets no message: {"1", "0.5"} gives two question lines in a row. The
  // vector's order is the order of typing, and an empty vector leaves the question out.
  for (const std::string& rate : rates) text += kRateQuestion + rate + "\n";
  return text + "Please enter the per unit price of the item:" + price +
         "\n"
         "Please enter the total of any additional per unit costs such as:\n"
         "rent, insurance, or taxes." +
         extra + "\n";
}

// The argument may hold refusals as well as the final number, built with refused_then from
// kCarryingCostQuestion. The leading line end leaves an empty line under the choice.
inline std::string direct_path(const std::string& carrying_cost) {
  return "\n" + kCarryingCostQuestion + carrying_cost + "\n";
}

// The results screen, from the empty line that the clear takes away, to the
// answer to the reorder question. The numbers are given in number form.
inline std::string results(const std::string& quantity,
                           const std::string& total, const std::string& orders,
                           const std::string& reply) {
  // The numbers must bring their own blanks. With " 4 " the line reads "You will have  4 orders
  // per year.", and without the trailing blank the number would run into "orders". A total of "
  // 200 " likewise stands between the dollar sign and the full stop with a blank on each side.
  return "\n" + kClear +
         "\n"
         "The Economic Order Quantity is " +
         quantity +
         " units.\n"
         "The total inventory cost is $" +
         total +
         ".\n"
         "You will have " +
         orders +
         "orders per year.\n"
         "\n"
         "Do you wish to calculate the reorder point?\n"
         "Please enter Y for yes or N for no." +
         reply + "\n";
}

// Used for the first asking and for every repeat, whether the value was above 52 or not a number.
inline const std::string kWeeksQuestion =
    "Please enter the number of weeks per year the company is open:";

// The reorder dialogue; `weeks` are every answer to the weeks question,
// `pause` the answer to its pause.
inline std::string reorder(const std::vector<std::string>& weeks,
                           const std::string& lead, const std::string& safety,
                           const std::string& point,
                           const std::string& pause = "") {
  std::string text = "\n";
  // Weeks above 52 bring back the question alone, so {"53", "52"} gives two question lines and no
  // message. With an empty vector the dialogue goes straight to the lead time, which the session
  // script uses when it needs only the place of the number.
  for (const std::string& answer : weeks) {
    text += kWeeksQuestion + answer + "\n";
  }
  // The point appears twice and both places take the same text, so a search for the second has to
  // start behind the first. No clear opens this dialogue: it continues below the results, and the
  // screen stays until the pause is answered.
  return text +
         "Please enter the order lead time (in weeks).\n"
         "EXAMPLE: 10 days would be 10/7 =1.4 weeks." +
         lead +
         "\n"
         "\n"
         "Please enter the desired level of safety stock (in units).  If no\n"
         "safety stock is required, then enter a zero." +
         safety +
         "\n"
         "\n"
         "The reorder point for this situation is " +
         point +
         " units.  This means\n"
         "that when the inventory drops to " +
         point +
         " units you should place\n"
         "another order.\n"
         "\n"
         "\n" +
         kPause + pause + "\n";
}

// Begins with a clear, whether it follows the results or the reorder dialogue's pause. It stops
// after the reply, so the caller adds what comes next: data_entry for another problem, or the
// menu's line.
inline std::string repeat(const std::string& reply) {
  return kClear +
         "\n"
         "\n"
         "\n"
         "Would you like to work another inventory analysis problem?\n"
         "Please enter Y for yes or N for no." +
         reply + "\n";
}

}  // namespace qstar_screens

#endif  // QSTAR_QSTAR_TEST_SCREENS_H_
