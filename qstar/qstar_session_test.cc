// Whole sessions of the real qstar binary through pipes, compared in full
// with the screen script written out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qstar/qstar_test_screens.h"
#include "testing/session.h"
#include "testing/test_support.h"

namespace {

using namespace qstar_screens;  // NOLINT: the screens are the vocabulary here

using testing_support::expect_session;
using testing_support::kMaxLineLength;
using testing_support::kMenuStarted;
using testing_support::program_path;
using testing_support::Result;
using testing_support::run_lines;

// The list is taken by value, so the three Enters go into this call's own copy and callers write
// their answers from the demand question on. A test that answers the opening pauses itself, or
// ends the input early, calls run_lines directly.
Result qstar(std::vector<std::string> answers) {
  // Three bare Enters leave the pages.
  answers.insert(answers.begin(), 3, "");
  return run_lines(program_path("qstar"), answers);
}

// After demand 400, order cost 25 and K, the 2 is the carrying cost: the square root of 2 x 400 x
// 25 / 2 is 100 units. That makes 400 / 100 = 4 orders and a cost of 4 x 25 + 100 / 2 x 2 = 200
// dollars. The first N declines the reorder point, the second leads to the menu.
TEST(QstarSession, DirectPathToTheHandOver) {
  expect_session(qstar({"400", "25", "K", "2", "N", "N"}),
                 pages() + data_entry("400", "25", "K") + direct_path("2") +
                     results(" 100 ", " 200 ", " 4 ", "N") + repeat("N") +
                     kMenuStarted);
}

TEST(QstarSession, RatePathAndReorderPointThenAnotherProblem) {
  // An empty string answers the pause that ends a reorder dialogue, so the answer after it goes to
  // the repeat question. In the second problem 53 and 52.5 are above 52 and bring the weeks
  // question back; with 52 accepted, 5200 / 52 x 2 gives 200.
  expect_session(qstar({"400",  "25", "C", "0.25", "6", "0.5", "y",  //
                        "52",   "2",  "0", "",                       //
                        "Y",                                         //
                        "5200", "1",  "k", "1",    "Y", "53",  "52.5",
                        "52",   "2",  "0", "",     "n"}),
                 pages() + data_entry("400", "25", "C") +
                     rate_path({"0.25"}, "6", "0.5") +
                     results(" 100 ", " 200 ", " 4 ", "y") +
                     // 2 weeks of 400 a year over 52 weeks: 15.38 units.
                     reorder({"52"}, "2", "0", " 15 ") + repeat("Y") +
                     // The second problem shows only what it read itself.
                     data_entry("5200", "1", "k") + direct_path("1") +
                     results(" 102 ", " 102 ", " 51 ", "Y") +
                     reorder({"53", "52.5", "52"}, "2", "0", " 200 ") +
                     repeat("n") + kMenuStarted);
}

TEST(QstarSession, OrderQuantityResults) {
  // `carrying` and `path` describe the same dialogue, once as input and once as screen text, so a
  // new row has to keep them in step. In the second row 0.25 x 6 + 0.5 is a carrying cost of 2,
  // which is why its numbers equal the first row's.
  const struct {
    std::vector<std::string> carrying;  // the choice and its answers
    std::string demand, cost;
    std::string path;  // as the screen shows it
    // Written as the program prints them: a blank or a minus sign in front and a blank behind. "-4
    // " therefore has no leading blank, and words such as " infinite " have a blank on both sides.
    std::string quantity, total, orders;
  } cases[] = {
      {{"K", "2"}, "400", "25", direct_path("2"), " 100 ", " 200 ", " 4 "},
      {{"c", "0.25", "6", "0.5"},
       "400",
       "25",
       rate_path({"0.25"}, "6", "0.5"),
       " 100 ",
       " 200 ",
       " 4 "},
      // From the quantity before it is made whole: 2.236 units, 22.36
      // dollars, 11.18 orders (25 / 2 would give 12).
      {{"k", "10"}, "25", "1", direct_path("10"), " 2 ", " 22 ", " 11 "},
      // No demand: nothing to order and a cost with no quantity to share.
      {{"K", "2"},
       "0",
       "25",
       direct_path("2"),
       " 0 ",
       " undefined ",
       " undefined "},
      // No carrying cost: an unbounded quantity.
      {{"K", "0"},
       "400",
       "25",
       direct_path("0"),
       " infinite ",
       " undefined ",
       " 0 "},
      // A negative carrying cost has no square root.
      {{"K", "-2"},
       "400",
       "25",
       direct_path("-2"),
       " undefined ",
       " undefined ",
       " undefined "},
      // A negative demand with a negative order cost has one.
      {{"K", "2"}, "-400", "-25", direct_path("2"), " 100 ", " 200 ", "-4 "},
      {{"K", "1e-30"},
       "3e38",
       "3e38",
       direct_path("1e-30"),
       " infinite ",
       " infinite ",
       " 0 "},
      // A zero rate is below 1 and accepted; the extra cost alone remains.
      {{"x", "0", "6", "2"},
       "400",
       "25",
       rate_path({"0"}, "6", "2"),
       " 100 ",
       " 200 ",
       " 4 "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> answers = {c.demand, c.cost};
    // The choice and its answers belong between the order cost and the two closing replies; in any
    // other order they would reach the wrong questions.
    answers.insert(answers.end(), c.carrying.begin(), c.carrying.end());
    answers.insert(answers.end(), {"N", "N"});
    SCOPED_TRACE(c.demand + " " + c.cost + " " + c.carrying[0]);
    // The choice is expected back as typed, so the row with "x" shows an x although it takes the
    // rate path.
    expect_session(qstar(answers),
                   pages() + data_entry(c.demand, c.cost, c.carrying[0]) +
                       c.path + results(c.quantity, c.total, c.orders, "N") +
                       repeat("N") + kMenuStarted);
  }
}

TEST(QstarSession, RateOfOneOrMoreIsAskedAgain) {
  // 0.99999999 is 1.0 as a Real and refused; 0.9999999 is below it.
  const std::vector<std::string> rates = {"1", "1.5", "0.99999999", "100",
                                          "0.9999999"};
  std::vector<std::string> answers = {"400", "25", "C"};
  // In single precision the values just below 1 are about 0.00000006 apart, so 0.99999999 rounds
  // up to 1 while 0.9999999 does not. The accepted rate has to stand last, since the next answer
  // goes to the price question.
  answers.insert(answers.end(), rates.begin(), rates.end());
  answers.insert(answers.end(), {"2", "0", "N", "N"});
  // 0.9999999 x 2 is a carrying cost of 2: 100, 200 and 4 again.
  expect_session(qstar(answers), pages() + data_entry("400", "25", "C") +
                                     rate_path(rates, "2", "0") +
                                     results(" 100 ", " 200 ", " 4 ", "N") +
                                     repeat("N") + kMenuStarted);

  // With a price of 0 and an extra cost of 2 the carrying cost is 2 whatever the rate, so even
  // -0.5 reaches ordinary results.
  for (const char* accepted : {"0.99", "0", "-0.5"}) {
    SCOPED_TRACE(accepted);
    const Result result =
        qstar({"400", "25", "C", accepted, "0", "2", "N", "N"});
    // The text looked for has the rate question once, with the price question right after it. A
    // rate that was asked for again would break the match.
    EXPECT_NE(result.out.find(rate_path({accepted}, "0", "2")),
              std::string::npos);
  }
}

TEST(QstarSession, ReorderPoints) {
  // The last of `weeks` is the accepted one, and the point is demand / weeks x lead + safety: 1000
  // / 50 x 1.4 + 10 is 38. Values above 52 are asked again, but zero and negative weeks are taken:
  // 5200 / 0 shows as infinite, 0 / 0 as undefined.
  const struct {
    std::string demand;
    std::vector<std::string> weeks;
    std::string lead, safety, point;
  } cases[] = {
      {"5200", {"52"}, "2", "0", " 200 "},
      {"5200", {"52.5", "53", "50"}, "2", "0", " 208 "},
      // 1.4 is not exact as a Real; the stored sum is exactly 38.
      {"1000", {"50"}, "1.4", "10", " 38 "},
      {"1000", {"50"}, "0", "10", " 10 "},
      {"5200", {"-52"}, "2", "0", "-200 "},
      // 52.000001 is the Real 52.0 and passes.
      {"5200", {"52.000001"}, "2", "0", " 200 "},
      {"5200", {"0"}, "2", "0", " infinite "},
      {"0", {"0"}, "2", "0", " undefined "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.demand + " " + c.weeks.back() + " " + c.lead);
    // Order cost and carrying cost stay at 1 because the reorder point does not depend on them; Y
    // opens the dialogue.
    std::vector<std::string> answers = {c.demand, "1", "K", "1", "Y"};
    answers.insert(answers.end(), c.weeks.begin(), c.weeks.end());
    answers.insert(answers.end(), {c.lead, c.safety, "", "N"});
    const Result result = qstar(answers);
    // The results screen varies with the demand, so the match starts at the dialogue's first empty
    // line. It runs on to the menu's line, so a surplus weeks question or a missing hand-over
    // fails it.
    EXPECT_NE(result.out.find(reorder(c.weeks, c.lead, c.safety, c.point) +
                              repeat("N") + kMenuStarted),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.exit_status, 0);
  }
}

// The three questions fall back differently: only K or k takes the direct path, only N or n skips
// the reorder point, and only Y or y starts another problem. An empty or longer reply such as
// "KK", "no" or "yes" is none of these and takes the other branch.
TEST(QstarSession, RepliesTakeTheirBranches) {
  // Both paths come to a carrying cost of 2 (0.25 x 6 + 0.5), so one set of results serves
  // whichever branch is taken.
  const std::string direct = direct_path("2");
  const std::string rate = rate_path({"0.25"}, "6", "0.5");
  const struct {
    std::string reply;
    bool direct;
  } choices[] = {{"K", true},  {"k", true},    {"C", false}, {"c", false},
                 {"x", false}, {"yes", false}, {"", false},  {"KK", false}};
  for (const auto& c : choices) {
    SCOPED_TRACE("carrying-cost choice \"" + c.reply + "\"");
    std::vector<std::string> answers = {"400", "25", c.reply};
    // The answers have to fit the expected branch: one number on the direct path, three on the
    // rate path.
    if (c.direct) {
      answers.push_back("2");
    } else {
      answers.insert(answers.end(), {"0.25", "6", "0.5"});
    }
    answers.insert(answers.end(), {"N", "N"});
    expect_session(qstar(answers), pages() + data_entry("400", "25", c.reply) +
                                       (c.direct ? direct : rate) +
                                       results(" 100 ", " 200 ", " 4 ", "N") +
                                       repeat("N") + kMenuStarted);
  }

  const struct {
    std::string reply;
    bool skips;
  } reorders[] = {{"N", true},  {"n", true},   {"Y", false},
                  {"y", false}, {"no", false}, {"", false}};
  for (const auto& c : reorders) {
    SCOPED_TRACE("reorder question \"" + c.reply + "\"");
    std::vector<std::string> answers = {"5200", "1", "K", "1", c.reply};
    // Weeks, lead time, safety stock and the Enter for the pause are supplied only where the
    // dialogue is expected; otherwise the N below already answers the repeat question.
    if (!c.skips) answers.insert(answers.end(), {"52", "2", "0", ""});
    answers.push_back("N");
    expect_session(qstar(answers),
                   pages() + data_entry("5200", "1", "K") + direct_path("1") +
                       results(" 102 ", " 102 ", " 51 ", c.reply) +
                       (c.skips ? "" : reorder({"52"}, "2", "0", " 200 ")) +
                       repeat("N") + kMenuStarted);
  }

  const struct {
    std::string reply;
    bool again;
  } repeats[] = {{"Y", true},  {"y", true},    {"N", false},
                 {"n", false}, {"yes", false}, {"", false}};
  for (const auto& c : repeats) {
    SCOPED_TRACE("repeat question \"" + c.reply + "\"");
    std::vector<std::string> answers = {"400", "25", "K", "2", "N", c.reply};
    // Another problem needs its own full set of answers, and its last N ends the program.
    if (c.again)
      answers.insert(answers.end(), {"25", "1", "K", "10", "N", "N"});
    const std::string first = data_entry("400", "25", "K") + direct_path("2") +
                              results(" 100 ", " 200 ", " 4 ", "N");
    // The second problem has different numbers from the first, so results left over from the first
    // would show. It carries its own closing question because repeat(c.reply) closes the first
    // problem.
    const std::string second = data_entry("25", "1", "K") + direct_path("10") +
                               results(" 2 ", " 22 ", " 11 ", "N") +
                               repeat("N");
    expect_session(qstar(answers), pages() + first + repeat(c.reply) +
                                       (c.again ? second : "") + kMenuStarted);
  }
}

// data_entry and direct_path write their question once, so the refusals travel inside the answer
// passed to them. {"two", "2"} becomes "two", the message line, the question again and "2".
TEST(QstarSession, RefusedNumberIsAskedForAgain) {
  // Each refused line is written back, then one line, then the question's
  // line again, and the answer goes where it stood.
  expect_session(
      qstar({"1,000", "$25", "400", "25", "K", "two", "2", "N", "N"}),
      pages() +
          data_entry(refused_then(kDemandQuestion, {"1,000", "$25", "400"}),
                     "25", "K") +
          direct_path(refused_then(kCarryingCostQuestion, {"two", "2"})) +
          results(" 100 ", " 200 ", " 4 ", "N") + repeat("N") + kMenuStarted);
  // The weeks question, after its own re-asking for a value above 52.
  const Result result = qstar(
      {"5200", "1", "K", "1", "Y", "53", "many", "52", "2", "0", "", "N"});
  // The two ways of asking again differ: 53 is a number above 52 and brings back the bare
  // question, while "many" is no number and gets the message line first.
  EXPECT_NE(result.out.find(kWeeksQuestion + "53\n" + kWeeksQuestion +
                            refused_then(kWeeksQuestion, {"many", "52"})),
            std::string::npos)
      << result.out;
}

TEST(QstarSession, PausesTakeAnyLine) {
  // Nothing reads what a pause reads: a number, text, a line too long to
  // keep and a value beyond range all leave the page alike.
  const std::string too_long(kMaxLineLength + 1, '9');
  // Started without the helper, whose three Enters would answer the pauses under test. The third
  // line is one byte over the limit, so its echo is expected one byte shorter.
  Result result = run_lines(program_path("qstar"), {"7", "abc", too_long, "400",
                                                    "25", "K", "2", "N", "N"});
  expect_session(result, pages("7", "abc", too_long.substr(0, kMaxLineLength)) +
                             data_entry("400", "25", "K") + direct_path("2") +
                             results(" 100 ", " 200 ", " 4 ", "N") +
                             repeat("N") + kMenuStarted);
  // The same for the pause after the reorder point, where 1e39 is written back as typed with no
  // message after it.
  result = qstar({"5200", "1", "K", "1", "Y", "52", "2", "0", "1e39", "N"});
  expect_session(result, pages() + data_entry("5200", "1", "K") +
                             direct_path("1") +
                             results(" 102 ", " 102 ", " 51 ", "Y") +
                             reorder({"52"}, "2", "0", " 200 ", "1e39") +
                             repeat("N") + kMenuStarted);
}

TEST(QstarSession, AnswersAreTrimmedAndCarriageReturnsDropped) {
  // Both numbers and replies are covered, and the echoes are the trimmed text: "\t25 " comes back
  // as "25". "n\r" must also still count as n, or the reorder dialogue would open.
  expect_session(qstar({" 400\r", "\t25 ", " K\r", "2   ", "n\r", " N "}),
                 pages() + data_entry("400", "25", "K") + direct_path("2") +
                     results(" 100 ", " 200 ", " 4 ", "n") + repeat("N") +
                     kMenuStarted);
}

TEST(QstarSession, EndOfInputEndsTheLineAndTheProgram) {
  // Input stops after the demand, so the program meets the end while it waits for the order cost.
  const Result result = run_lines(program_path("qstar"), {"", "", "", "400"});
  // data_entry always writes the whole screen, so it is cut just behind "order:", whose six
  // characters are the + 6. The added line end closes the open question line, and no menu line
  // follows because nothing is handed over.
  EXPECT_EQ(result.out,
            pages() +
                data_entry("400", "", "")
                    .substr(0, data_entry("400", "", "").find("order:") + 6) +
                "\n");
  // Running out of input is a normal end here: no message and status 0.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
}

}  // namespace
