// buildbuy's sessions for the shared checks (testing/session_script.h):
// the walk through every question, one problem, the README's picture,
// where it shows numbers, and the bench's batch.
#ifndef BUILDBUY_BUILDBUY_SESSIONS_H_
#define BUILDBUY_BUILDBUY_SESSIONS_H_

#include <optional>
#include <string>

#include "buildbuy/buildbuy_test_screens.h"
#include "testing/session_script.h"

namespace buildbuy_screens {

inline testing_support::Scripts scripts() {
  using namespace testing_support;  // NOLINT: the script's own words
  Scripts scripts;

  // Every question once: a refused number, equal costs, the data changed,
  // both verdicts and another problem.
  scripts.sessions.push_back(
      {"walk",
       {pause(), number("x"), number("1000"), number("5"), number("5"),
        number("1000"), number("5"), number("15"), reply("Y"), number("1000"),
        number("5"), number("15"), reply("N"), reply("Y"), number("10"),
        number("5"), number("15"), reply("N"), reply("N")},
       [](const Answers& a) {
         return kPage + a[0] + "\n" +
                data_screen(refused_then(kFixedPrompt, {a[1], a[2]}), a[3],
                            a[4]) +
                data_screen(a[5], a[6], a[7]) + change_question(a[8]) +
                data_screen(a[9], a[10], a[11]) + change_question(a[12]) +
                usage_verdict(" 100 ") + repeat_question(a[13]) +
                data_screen(a[14], a[15], a[16]) + change_question(a[17]) +
                kNoLevelVerdict + repeat_question(a[18]);
       }});

  // One problem with a usage verdict, to the hand-over.
  const auto usage_problem = [](const char* name, const char* fixed,
                                const char* variable, const char* price,
                                const std::string& break_even,
                                std::optional<size_t> picture) {
    return SessionScript(
        name,
        {pause(), number(fixed), number(variable), number(price), reply("N"),
         reply("N")},
        [break_even](const Answers& a) {
          return kPage + a[0] + "\n" + data_screen(a[1], a[2], a[3]) +
                 change_question(a[4]) + usage_verdict(break_even) +
                 repeat_question(a[5]);
        },
        picture);
  };
  // The textbook case: a break-even of 100.
  scripts.sessions.push_back(
      usage_problem("one_problem", "1000", "5", "15", " 100 ", std::nullopt));
  // The README's picture: 5000 over 5.5 - 3 is a break-even of 2000, drawn
  // at the repeat question below it.
  scripts.sessions.push_back(
      usage_problem("picture", "5000", "3", "5.5", " 2000 ", 5));
  scripts.picture_shows =
      "verdict: below 2000 units a year buy the item, above it make it";

  // The usage verdict shows the break-even twice.
  const std::string break_even = "<break-even>";
  const std::string verdict = usage_verdict(break_even);
  scripts.number_marks = {
      mark_around(verdict, break_even),
      mark_around(verdict, break_even,
                  verdict.find(break_even) + break_even.size())};

  // Half the problems with each verdict.
  scripts.batch = {{""},
                   {"1000", "5", "15", "N", "Y", "10", "5", "15", "N", "Y"},
                   {"1000", "5", "8", "N", "N"}};
  return scripts;
}

}  // namespace buildbuy_screens

#endif  // BUILDBUY_BUILDBUY_SESSIONS_H_
