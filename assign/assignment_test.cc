#include "assign/assignment.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "buildbuy/buildbuy_table.h"
#include "qstar/qstar_table.h"

namespace assign {
namespace {

// Stands above the row constants because their initialisers call row(), which walks this array.
// Its order shows in the expected messages too: the known tutors are listed as "qstar, buildbuy",
// and qstar's columns are the first to be reported missing.
const Tutor kTutors[] = {{"qstar", qstar::kTable},
                         {"buildbuy", buildbuy::kTable}};

// The data and results columns, as tutors-check --csv names them.
std::vector<std::string> tutor_columns() {
  std::vector<std::string> names;
  for (const Tutor& tutor : kTutors) {
    // Entries that share a name, as a verdict's do, get one column, and entries without a name get
    // none. header_of() skips by the same rule, so the two must change together.
    std::set<std::string_view> seen;
    for (const console::Entry* entry : tutor.table) {
      if (!entry->name.empty() && seen.insert(entry->name).second) {
        names.push_back(std::string(tutor.name) + "." +
                        std::string(entry->name));
      }
    }
  }
  return names;
}

// The five fixed columns come first, so the `start` given to row() must hold exactly five cells or
// the values after it shift under the wrong headings.
std::string header() {
  std::string text = "student,name,email,problem,tutor";
  for (const std::string& name : tutor_columns()) text += "," + name;
  return text + "\r\n";
}

// A row: the student's cells, the problem, the tutor, then `values` by
// column name; every other cell empty.
std::string row(
    const std::string& start,
    const std::vector<std::pair<std::string, std::string>>& values) {
  // Cells are joined as they are, without quoting, so a comma in `start` or in a value would begin
  // a new cell.
  std::string text = start;
  for (const std::string& name : tutor_columns()) {
    std::string cell;
    for (const auto& [column, value] : values) {
      // A name that matches no column is dropped without a failure, so a misspelt one shows up
      // only as an empty cell.
      if (column == name) cell = value;
    }
    text += "," + cell;
  }
  return text + "\r\n";
}

const std::string kAmaraOne =
    row("20260101,Amara Okafor,a.okafor@school.example,1,qstar",
        {{"qstar.demand", "1200"},
         {"qstar.order_cost", "50"},
         {"qstar.k_or_c", "K"},
         {"qstar.carrying_cost", "3"},
         {"qstar.order_quantity", "200"},
         {"qstar.total_cost", "600"},
         {"qstar.orders_per_year", "6"}});
const std::string kAmaraTwo =
    row("20260101,Amara Okafor,a.okafor@school.example,2,buildbuy",
        {{"buildbuy.fixed_cost", "10000"},
         {"buildbuy.variable_cost", "5"},
         {"buildbuy.buy_price", "8"},
         {"buildbuy.break_even", "3333"},
         {"buildbuy.verdict", "make above it"}});
// The blanks around 9000 are there to be dropped by the reader, and the empty third cell is an
// email that was not given.
const std::string kJonasOne = row("20260102,Jonas Müller,,1,buildbuy",
                                  {{"buildbuy.fixed_cost", " 9000 "},
                                   {"buildbuy.variable_cost", "4"},
                                   {"buildbuy.buy_price", "7"},
                                   {"buildbuy.verdict", "always buy"}});

TEST(Assignment, RowsAreEachStudentsProblems) {
  const AssignmentReading reading = read_assignment(
      "\xEF\xBB\xBF" + header() + kAmaraOne + kJonasOne + kAmaraTwo, kTutors);
  ASSERT_EQ(reading.error, "");
  const Assignment& a = reading.assignment;
  // The ASSERT on a size ends the test before an index could run past the end of the vector.
  ASSERT_EQ(a.students.size(), 2u);
  EXPECT_EQ(a.students[0].id, "20260101");
  EXPECT_EQ(a.students[0].name, "Amara Okafor");
  EXPECT_EQ(a.students[0].rows, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(a.students[1].name, "Jonas Müller");
  EXPECT_EQ(a.students[1].line, 3u);
  ASSERT_EQ(a.problems.size(), 3u);
  const AssignedProblem& first = a.problems[0];
  EXPECT_EQ(first.tutor, "qstar");
  EXPECT_EQ(first.number, 1u);
  ASSERT_EQ(first.data.size(), 4u);  // in the table's order
  EXPECT_EQ(first.data[0].first, &qstar::kDemand);
  // A kReply entry such as K or C counts as a datum beside the numbers, which is why four data and
  // three results are expected from Amara's seven values.
  EXPECT_EQ(first.data[2].first, &qstar::kKnownOrCalculated);
  EXPECT_EQ(first.data[2].second, "K");
  EXPECT_EQ(first.results.size(), 3u);
  // Blanks around a value are the teacher's, not the value's; a verdict is
  // the entry whose words it is.
  const AssignedProblem& jonas = a.problems[1];
  EXPECT_EQ(jonas.data[0].second, "9000");
  ASSERT_EQ(jonas.results.size(), 1u);
  // The header holds one column for all the verdicts, so the reader must pick the entry by its
  // words; comparing addresses shows that it picked this one and not merely an entry of the same
  // name.
  EXPECT_EQ(jonas.results[0].first, &buildbuy::kAlwaysBuy);

  const Roster roster = roster_of(a);
  ASSERT_EQ(roster.students.size(), 2u);
  EXPECT_EQ(roster.students[0].email, "a.okafor@school.example");
  EXPECT_EQ(cell(roster.students[1], roster.columns.name), "Jonas Müller");
}

TEST(Assignment, ARowThatCannotBeUsedIsNamedByItsLine) {
  std::string no_demand = header();
  // 13 is the length of ",qstar.demand" with its comma, so the heading goes without leaving an
  // empty one behind. The header is refused before a row is read, so the row after it may keep its
  // full width.
  no_demand.replace(no_demand.find(",qstar.demand"), 13, "");
  // Five cells and the two empty ones made by the trailing commas give the 7 that the message
  // reports.
  const std::string short_row = "20260102,Jonas,,1,buildbuy,,\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"a datum that is not a number",
       header() + kAmaraOne +
           row("20260102,Jonas,,1,buildbuy", {{"buildbuy.fixed_cost", "9k"}}),
       "line 3: \"buildbuy.fixed_cost\" is \"9k\", not a number"},
      // Numbers the tutors ask again, so that the problem is never worked;
      // at the limits, they are taken.
      {"weeks open above 52",
       header() + row("20260102,Jonas,,1,qstar",
                      {{"qstar.demand", "400"}, {"qstar.weeks_open", "53"}}),
       "line 2: \"qstar.weeks_open\" is \"53\", above 52, which the tutor "
       "asks again"},
      {"a carrying rate of 1",
       header() +
           row("20260102,Jonas,,1,qstar",
               {{"qstar.demand", "400"}, {"qstar.carrying_rate", "1.0"}}),
       "line 2: \"qstar.carrying_rate\" is \"1.0\", not below 1, which the "
       "tutor asks again"},
      {"equal costs",
       header() +
           row("20260102,Jonas,,1,buildbuy", {{"buildbuy.fixed_cost", "10"},
                                              {"buildbuy.variable_cost", "8"},
                                              {"buildbuy.buy_price", "8.0"}}),
       "line 2: \"buildbuy.variable_cost\" is \"8\", the same as "
       "\"buildbuy.buy_price\", which the tutor asks again"},
      {"a tutor not in the list",
       header() + row("20260102,Jonas,,1,chess", {{"qstar.demand", "1"}}),
       "line 2: the tutor \"chess\" is not one of qstar, buildbuy"},
      {"a missing column", no_demand + kAmaraOne,
       "line 1: no column \"qstar.demand\""},
      {"the student's columns missing", "problem,tutor\r\n",
       "line 1: no columns \"student\", \"name\", \"email\", \"qstar.demand\""},
      {"a row short of the header", header() + short_row,
       "line 2: it has 7 cells where the header has 24"},
      {"no student", header() + row(",Jonas,,1,qstar", {{"qstar.demand", "1"}}),
       "line 2: no student"},
      {"a problem not a number",
       header() + row("20260102,Jonas,,first,qstar", {{"qstar.demand", "1"}}),
       "line 2: the problem \"first\" is not a whole number from 1"},
      {"a problem 0",
       header() + row("20260102,Jonas,,0,qstar", {{"qstar.demand", "1"}}),
       "line 2: the problem \"0\" is not a whole number from 1"},
      {"a student's problem twice",
       header() + kAmaraOne + kJonasOne + kAmaraOne,
       "line 4: the student \"20260101\"'s problem 1 again (first on line 2)"},
      {"a row with no data",
       header() + row("20260102,Jonas,,1,qstar", {{"qstar.total_cost", "1"}}),
       "line 2: no datum of the problem is given"},
      {"no row", header(), "no student in it"},
      {"nothing", "", "it is empty"},
      {"a quoted cell never closed", header() + "\"20260102,Jonas\r\n",
       "line 2: a quoted field is never closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AssignmentReading reading = read_assignment(c.text, kTutors);
    // The error's start, where a long list of columns follows.
    EXPECT_EQ(reading.error.substr(0, c.error.size()), c.error);
    EXPECT_TRUE(reading.assignment.problems.empty());
  }
}

// The upper limits differ in kind: 52 weeks passes because only a value above `most` is refused,
// while a rate must stay under `below`, so 0.99 passes where 1.0 does not. One datum is enough for
// a row, so the costs left out here are no error.
TEST(Assignment, NumbersAtTheTutorsLimitsAreTaken) {
  const AssignmentReading reading =
      read_assignment(header() + row("20260102,Jonas,,1,qstar",
                                     {{"qstar.demand", "400"},
                                      {"qstar.weeks_open", "52"},
                                      {"qstar.carrying_rate", "0.99"}}),
                      kTutors);
  EXPECT_EQ(reading.error, "");
  EXPECT_EQ(reading.assignment.problems.size(), 1u);
}

// The leading quote comes off only where the rest would itself need a guard, as "=cmd" and "-Zoë"
// do. The demand -3 has no quote to lose and must keep its minus sign.
TEST(Assignment, CellsTheWriterGuardedAreReadBack) {
  // A name that would be a formula was written with a leading quote.
  const AssignmentReading reading = read_assignment(
      header() + row("'=cmd,'-Zoë,,1,qstar", {{"qstar.demand", "-3"}}),
      kTutors);
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(reading.assignment.students[0].id, "=cmd");
  EXPECT_EQ(reading.assignment.students[0].name, "-Zoë");
  EXPECT_EQ(reading.assignment.problems[0].data[0].second, "-3");
}

}  // namespace
}  // namespace assign
