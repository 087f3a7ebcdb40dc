/*
 * Checks how a key's problem becomes a student's variant and how problems are shown on a card. Two
 * problems built by hand serve as re-checks, so no tutor is run: most tests copy one, change a
 * single thing and see whether the function under test notices. Their data, results and
 * answer_lines therefore have to agree with one another, and the order of the number data is the
 * order in which Numbers are written below.
 */
#include "assign/problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assign/cards.h"
#include "buildbuy/buildbuy_table.h"
#include "qstar/qstar_table.h"

namespace assign {
namespace {

// qstar knowing the carrying cost, as an answers file reads it: the menu's
// choice on line 1, the data on lines 5 to 8.
check::Problem qstar_problem() {
  check::Problem problem;
  problem.tutor = "qstar";
  problem.data = {{&qstar::kDemand, "400"},
                  {&qstar::kOrderCost, "25"},
                  {&qstar::kKnownOrCalculated, "K"},
                  {&qstar::kCarryingCost, "2"}};
  // The values fit the data: the square root of 2 * 400 * 25 / 2 is 100, 400 / 100 gives 4 orders
  // a year, and ordering at 4 * 25 plus carrying at 100 / 2 * 2 comes to 200.
  problem.results = {{&qstar::kOrderQuantity, "100"},
                     {&qstar::kTotalCost, "200"},
                     {&qstar::kOrdersPerYear, "4"}};
  problem.answer_lines = {{&qstar::kDemand, 5},
                          {&qstar::kOrderCost, 6},
                          {&qstar::kKnownOrCalculated, 7},
                          {&qstar::kCarryingCost, 8}};
  return problem;
}

// The break-even usage follows from the data: 1000 / (15 - 5) = 100.
check::Problem buildbuy_problem() {
  check::Problem problem;
  problem.tutor = "buildbuy";
  problem.data = {{&buildbuy::kFixedCost, "1000"},
                  {&buildbuy::kVariableCost, "5"},
                  {&buildbuy::kBuyPrice, "15"}};
  problem.results = {{&buildbuy::kBreakEven, "100"},
                     {&buildbuy::kMakeAbove, "make above it"}};
  problem.answer_lines = {{&buildbuy::kFixedCost, 3},
                          {&buildbuy::kVariableCost, 4},
                          {&buildbuy::kBuyPrice, 5}};
  return problem;
}

TEST(Problems, TheNumberDataAreTheAnswerLinesNumbers) {
  const check::Problem problem = qstar_problem();
  EXPECT_EQ(number_data(problem).size(), 3u);  // not K/C
  EXPECT_EQ(key_numbers(problem), (Numbers{"400", "25", "2"}));
}

TEST(Problems, TheAnswersAreTheKeysLinesWithTheNumbersInPlace) {
  const std::vector<std::string> lines = {"1", "",    "",  "",  "400", "25",
                                          "K", "2\r", "N", "N", "Q"};
  const std::vector<check::Problem> key = {qstar_problem()};
  EXPECT_EQ(answers_text(lines, true, key, {{"510", "27", "1.5"}}),
            "1\n\n\n\n510\n27\nK\n1.5\r\nN\nN\nQ\n");
  EXPECT_EQ(answers_text(lines, false, key, {{"510", "27", "1.5"}}),
            "1\n\n\n\n510\n27\nK\n1.5\r\nN\nN\nQ");
}

TEST(Problems, AVariantIsWorkedAlikeOnlyOnTheKeysPathWithItsOwnNumbers) {
  const check::Problem key = qstar_problem();
  const Numbers numbers = {"510", "27", "1.5"};
  // A copy of the key, so tutor, answer lines and results agree from the start. The results keep
  // the key's values although the data change below, which does no harm since only their entries
  // are compared.
  check::Problem worked = key;
  worked.data = {{&qstar::kDemand, "510"},
                 {&qstar::kOrderCost, "27"},
                 {&qstar::kKnownOrCalculated, "K"},
                 {&qstar::kCarryingCost, "1.5"}};
  EXPECT_TRUE(worked_alike(key, worked, numbers));

  check::Problem asked_again = worked;  // a line further on: asked twice
  asked_again.answer_lines[3].second = 9;
  EXPECT_FALSE(worked_alike(key, asked_again, numbers));
  check::Problem other_number = worked;
  other_number.data[1].second = "28";
  EXPECT_FALSE(worked_alike(key, other_number, numbers));
  check::Problem other_tutor = worked;
  other_tutor.tutor = "buildbuy";
  EXPECT_FALSE(worked_alike(key, other_tutor, numbers));
  check::Problem more_results = worked;
  more_results.results.push_back({&qstar::kReorderPoint, "20"});
  EXPECT_FALSE(worked_alike(key, more_results, numbers));

  // A break-even usage that becomes "always buy" is another kind.
  const check::Problem buy = buildbuy_problem();
  check::Problem always = buy;
  // At 5.5 the price is below the variable cost of 6, so buying is cheaper at any usage and there
  // is no break-even to show: one result where the key has two.
  always.data = {{&buildbuy::kFixedCost, "1100"},
                 {&buildbuy::kVariableCost, "6"},
                 {&buildbuy::kBuyPrice, "5.5"}};
  always.results = {{&buildbuy::kAlwaysBuy, "always buy"}};
  EXPECT_FALSE(worked_alike(buy, always, {"1100", "6", "5.5"}));
  check::Problem above = always;
  // With a price of 16 the path is the key's again: 1100 / (16 - 6) = 110.
  above.data[2].second = "16";
  above.results = {{&buildbuy::kBreakEven, "110"},
                   {&buildbuy::kMakeAbove, "make above it"}};
  EXPECT_TRUE(worked_alike(buy, above, {"1100", "6", "16"}));
}

TEST(Problems, VariantsAreFixedByTheirSeedAndWholeWhereOnlyWholeFits) {
  check::Problem key = qstar_problem();
  // Added last in both lists, so that back() of the varied numbers is this entry, the one that has
  // to stay whole.
  key.data.push_back({&qstar::kWeeksOpen, "5"});
  key.answer_lines.push_back({&qstar::kWeeksOpen, 9});
  const auto first = varied_numbers(key, "secret", "HW", "s1", 1, 0, 30);
  ASSERT_TRUE(first);
  // The same arguments must give the same numbers; the next two calls change only the student and
  // only the draw, and each must give others.
  EXPECT_EQ(varied_numbers(key, "secret", "HW", "s1", 1, 0, 30), first);
  EXPECT_NE(varied_numbers(key, "secret", "HW", "s2", 1, 0, 30), first);
  EXPECT_NE(varied_numbers(key, "secret", "HW", "s1", 1, 1, 30), first);
  for (int draw = 0; draw < 20; ++draw) {
    const auto numbers = varied_numbers(key, "secret", "HW", "s1", 1, draw, 30);
    ASSERT_TRUE(numbers);
    // "5" varies to two digits, such as "4.3"; weeks stay whole.
    EXPECT_EQ(numbers->back().find('.'), std::string::npos) << numbers->back();
  }
  // One value that can't be read as a number is enough to leave the whole problem without a
  // variant.
  key.data[0].second = "lots";
  EXPECT_FALSE(varied_numbers(key, "secret", "HW", "s1", 1, 0, 30));
}

TEST(Problems, ADatumReadBeforeItsOwnLineIsAskedAgain) {
  const std::vector<check::Problem> key = {buildbuy_problem()};
  check::FileReport nothing_yet;
  check::FileReport begun;  // the problem started, no datum yet
  begun.problems.push_back(buildbuy_problem());
  begun.problems[0].data.clear();
  check::FileReport asked;  // the fixed cost read before its line
  asked.problems.push_back(buildbuy_problem());
  asked.problems[0].data.resize(1);
  EXPECT_EQ(problem_asked_again(key, {{&nothing_yet, &begun, &begun}}), 0u);
  EXPECT_EQ(problem_asked_again(key, {{&asked, &begun, &begun}}), 1u);
}

TEST(Cards, EachProblemAsTheStudentReadsItAndEveryTextEscaped) {
  const std::vector<check::Problem> problems = {qstar_problem(),
                                                buildbuy_problem()};
  const std::string page = cards_html(
      "Week <1> & \"2\"", {{"<script>x</script>", "id'1", &problems}});
  // The student's name is the only source of this tag, so finding it unescaped anywhere would mean
  // a text went into the page as it was.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("<title>Week &lt;1&gt; &amp; &quot;2&quot;</title>"),
            std::string::npos);
  EXPECT_NE(page.find("<b>&lt;script&gt;x&lt;/script&gt;</b> (id&#39;1)"),
            std::string::npos);
  EXPECT_NE(page.find("On the menu choose <b>1</b>, Inventory analysis: the "
                      "economic order quantity (qstar)"),
            std::string::npos);
  EXPECT_NE(page.find("<li>demand: <b>400</b> units a year</li>"),
            std::string::npos);
  EXPECT_NE(page.find("<li>K/C: <b>K</b></li>"), std::string::npos);
  // The path's results, and the one it leaves out.
  EXPECT_NE(page.find("It works out the economic order quantity, the total "
                      "cost and the orders per year, not the reorder point."),
            std::string::npos);
  // Beside a verdict, nothing that would give its kind away.
  EXPECT_NE(page.find("It works out the break-even usage and the verdict."),
            std::string::npos);
  // The "&" that begins each replacement must not be replaced in its turn: "<" gives "&lt;", not
  // "&amp;lt;".
  EXPECT_EQ(html_escaped("a&b<c>\"'"), "a&amp;b&lt;c&gt;&quot;&#39;");
}

}  // namespace
}  // namespace assign
