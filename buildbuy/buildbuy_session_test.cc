// Whole sessions of the real buildbuy binary through pipes, compared in full
// with the screen script written out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildbuy/buildbuy_test_screens.h"
#include "testing/session.h"
#include "testing/test_support.h"

namespace {

using namespace buildbuy_screens;  // NOLINT: the screens are the vocabulary
using testing_support::expect_session;
using testing_support::kMenuStarted;
using testing_support::program_path;
using testing_support::Result;
using testing_support::run_lines;

Result buildbuy(std::vector<std::string> answers) {
  answers.insert(answers.begin(), "");  // Enter leaves the page
  return run_lines(program_path("buildbuy"), answers);
}

TEST(BuildbuySession, Verdicts) {
  const struct {
    std::string fixed, variable, price;
    std::string verdict;
  } cases[] = {
      {"1000", "5", "15", usage_verdict(" 100 ")},
      // 333.33 made whole.
      {"1000", "5", "8", usage_verdict(" 333 ")},
      // Exactly 1 is not above the threshold; exactly 2 is.
      {"10", "5", "15", kNoLevelVerdict},
      {"20", "5", "15", usage_verdict(" 2 ")},
      // 1.4 is made whole to 1, 1.5 to 2.
      {"14", "5", "15", kNoLevelVerdict},
      {"15", "5", "15", usage_verdict(" 2 ")},
      // 0.5 is made whole to 1, halves away from zero.
      {"5", "10", "20", kNoLevelVerdict},
      {"0", "5", "15", kNoLevelVerdict},
      {"1000", "20", "15", kNoLevelVerdict},
      // 3.3 and 3.7 as the nearest Reals: 15 / 0.4000001 is 37.49999.
      {"15", "3.3", "3.7", usage_verdict(" 37 ")},
      // Negative data is not refused.
      {"-1000", "20", "15", usage_verdict(" 200 ")},
      // A quotient beyond the range of a Real, either way.
      {"3e38", "1", "1.0000001", usage_verdict(" infinite ")},
      {"-3e38", "1", "1.0000001", kNoLevelVerdict},
      // A large one in full: the Real nearest to 1e30.
      {"1e30", "0", "1", usage_verdict(" 1000000015047466219876688855040 ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixed + " " + c.variable + " " + c.price);
    expect_session(buildbuy({c.fixed, c.variable, c.price, "N", "N"}),
                   kPage + "\n" + data_screen(c.fixed, c.variable, c.price) +
                       change_question("N") + c.verdict + repeat_question("N") +
                       kMenuStarted);
  }
}

TEST(BuildbuySession, EqualCostsBringTheDataScreenBackAtOnce) {
  // Compared as stored Reals: "5" and "5.0" are equal.
  expect_session(buildbuy({"1000", "12", "12", "1000", "5", "5.0", "1000", "5",
                           "15", "n", "n"}),
                 kPage + "\n" + data_screen("1000", "12", "12") +
                     data_screen("1000", "5", "5.0") +
                     data_screen("1000", "5", "15") + change_question("n") +
                     usage_verdict(" 100 ") + repeat_question("n") +
                     kMenuStarted);
}

TEST(BuildbuySession, ChangeQuestion) {
  const struct {
    std::string reply;
    bool again;
  } cases[] = {{"y", true},  {"Y", true}, {"N", false},
               {"n", false}, {"", false}, {"yes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.reply + "\"");
    std::vector<std::string> answers = {"10", "5", "15", c.reply};
    if (c.again) answers.insert(answers.end(), {"1000", "5", "15", "N"});
    answers.push_back("N");
    expect_session(
        buildbuy(answers),
        kPage + "\n" + data_screen("10", "5", "15") + change_question(c.reply) +
            (c.again ? data_screen("1000", "5", "15") + change_question("N") +
                           usage_verdict(" 100 ")
                     : kNoLevelVerdict) +
            repeat_question("N") + kMenuStarted);
  }
}

TEST(BuildbuySession, RepeatQuestion) {
  const struct {
    std::string reply;
    bool again;
  } cases[] = {{"Y", true},  {"y", true}, {"N", false},
               {"n", false}, {"", false}, {"yes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.reply + "\"");
    std::vector<std::string> answers = {"1000", "5", "15", "N", c.reply};
    if (c.again) answers.insert(answers.end(), {"1000", "5", "8", "N", "N"});
    // Another problem starts at the data screen, without the page.
    expect_session(
        buildbuy(answers),
        kPage + "\n" + data_screen("1000", "5", "15") + change_question("N") +
            usage_verdict(" 100 ") + repeat_question(c.reply) +
            (c.again ? data_screen("1000", "5", "8") + change_question("N") +
                           usage_verdict(" 333 ") + repeat_question("N")
                     : "") +
            kMenuStarted);
  }
}

TEST(BuildbuySession, RefusedNumberIsAskedForAgain) {
  // The label comes again, so the answer stands in the column of the others.
  expect_session(
      buildbuy({"$1000", "1000", "5", "fifteen", "15", "N", "N"}),
      kPage + "\n" +
          data_screen(refused_then(kFixedPrompt, {"$1000", "1000"}), "5",
                      refused_then(kPricePrompt, {"fifteen", "15"})) +
          change_question("N") + usage_verdict(" 100 ") + repeat_question("N") +
          kMenuStarted);
}

TEST(BuildbuySession, PauseTakesAnyLine) {
  expect_session(
      run_lines(program_path("buildbuy"), {"go", "1000", "5", "15", "N", "N"}),
      kPage + "go\n" + data_screen("1000", "5", "15") + change_question("N") +
          usage_verdict(" 100 ") + repeat_question("N") + kMenuStarted);
}

}  // namespace
