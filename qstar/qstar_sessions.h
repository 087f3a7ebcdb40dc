// qstar's sessions for the shared checks (testing/session_script.h): the
// walk through every question, one problem, the README's picture, where it
// shows numbers, and the bench's batch.
#ifndef QSTAR_QSTAR_SESSIONS_H_
#define QSTAR_QSTAR_SESSIONS_H_

#include "qstar/qstar_test_screens.h"
#include "testing/session_script.h"

namespace qstar_screens {

inline testing_support::Scripts scripts() {
  using namespace testing_support;  // NOLINT: the script's own words
  Scripts scripts;

  // Every question once, the rate and the weeks asked again, a refused
  // number, both paths and the reorder point: 400 a year at 25 an order and
  // 2 a unit, an order quantity of 100.
  scripts.sessions.push_back(
      {"walk",
       {pause(),       pause(),     pause(),      number("abc"),  number("400"),
        number("25"),  reply("C"),  number("1"),  number("0.25"), number("6"),
        number("0.5"), reply("Y"),  number("53"), number("52"),   number("2"),
        number("0"),   pause(),     reply("Y"),   number("400"),  number("25"),
        reply("K"),    number("2"), reply("N"),   reply("N")},
       [](const Answers& a) {
         return pages(a[0], a[1], a[2]) +
                data_entry(refused_then(kDemandQuestion, {a[3], a[4]}), a[5],
                           a[6]) +
                rate_path({a[7], a[8]}, a[9], a[10]) +
                results(" 100 ", " 200 ", " 4 ", a[11]) +
                // 2 weeks of 400 a year over 52 weeks: 15.38 units.
                reorder({a[12], a[13]}, a[14], a[15], " 15 ", a[16]) +
                repeat(a[17]) + data_entry(a[18], a[19], a[20]) +
                direct_path(a[21]) + results(" 100 ", " 200 ", " 4 ", a[22]) +
                repeat(a[23]);
       }});

  // The textbook case on the direct path, to the hand-over.
  scripts.sessions.push_back(
      {"one_problem",
       {pause(), pause(), pause(), number("400"), number("25"), reply("K"),
        number("2"), reply("N"), reply("N")},
       [](const Answers& a) {
         return pages(a[0], a[1], a[2]) + data_entry(a[3], a[4], a[5]) +
                direct_path(a[6]) + results(" 100 ", " 200 ", " 4 ", a[7]) +
                repeat(a[8]);
       }});

  // The README's picture: a problem worked from a carrying cost rate, with
  // the reorder point, drawn at the pause after it. A rate of 0.3 on a
  // price of 10 is 3 a unit: 400 units, 1200 dollars, 6 orders; 2 weeks of
  // 2400 a year over 50 weeks and 20 of safety stock is 116.
  scripts.sessions.push_back(
      {"picture",
       {pause(), pause(), pause(), number("2400"), number("100"), reply("C"),
        number("0.3"), number("10"), number("0"), reply("Y"), number("50"),
        number("2"), number("20"), pause(), reply("N")},
       [](const Answers& a) {
         return pages(a[0], a[1], a[2]) + data_entry(a[3], a[4], a[5]) +
                rate_path({a[6]}, a[7], a[8]) +
                results(" 400 ", " 1200 ", " 6 ", a[9]) +
                reorder({a[10]}, a[11], a[12], " 116 ", a[13]) + repeat(a[14]);
       },
       13});
  scripts.picture_shows =
      "results: an economic order quantity of 400 units, a total inventory "
      "cost of $1200, 6 orders per year and a reorder point of 116 units";

  // The results screen and the reorder dialogue, each number a placeholder.
  const std::string quantity = "<quantity>", total = "<total>",
                    orders = "<orders>", point = "<point>";
  const std::string shown = results(quantity, total, orders, "");
  const std::string dialogue = reorder({}, "", "", point);
  scripts.number_marks = {
      mark_around(shown, quantity), mark_around(shown, total),
      mark_around(shown, orders), mark_around(dialogue, point),
      // The reorder point is shown twice.
      mark_around(dialogue, point, dialogue.find(point) + point.size())};

  // Half the problems on each path, half with a reorder point.
  scripts.batch = {{"", "", ""},
                   {"400", "25", "K", "2", "N", "Y", "5200", "1", "C", "0.25",
                    "6", "0.5", "Y", "52", "2", "0", "", "Y"},
                   {"400", "25", "K", "2", "N", "N"}};
  return scripts;
}

}  // namespace qstar_screens

#endif  // QSTAR_QSTAR_SESSIONS_H_
