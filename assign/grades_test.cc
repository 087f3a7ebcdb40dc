/*
 * Compares whole grades files byte for byte, one expected text for each roster form and its
 * variations, then feeds the output back to read_roster(). Rosters are parsed from text rather
 * than built by hand, so these tests also depend on the form that read_roster() recognises.
 * Expected texts include the byte order mark and CR LF, so a change to CsvWriter shows up here
 * too.
 */
#include "assign/grades.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assign/test_rosters.h"

namespace assign {
namespace {

// Uses EXPECT_EQ because the ASSERT macros return without a value and do not compile in a function
// that returns one. After a failed reading the test therefore goes on with whatever roster came
// back.
Roster roster_of(const char* text) {
  RosterReading reading = read_roster(text);
  EXPECT_EQ(reading.error, "");
  return reading.roster;
}

// Matched to students by position, so it fits rosters of four. It sets a missing mark beside a
// mark of 0, which must come out differently: an empty cell and "0".
const std::vector<Grade> kFourGrades = {{2, "genuine"},
                                        {std::nullopt, "no hand-in"},
                                        {0, "differs at line 12"},
                                        {1, "incomplete"}};

TEST(GradesCsv, MoodleTakesTheRostersIdentityColumnsAndTheTitle) {
  EXPECT_EQ(grades_csv(roster_of(kMoodle), "Homework 1", kFourGrades, 2),
            "\xEF\xBB\xBF"
            "First name,Last name,ID number,Email address,Homework 1\r\n"
            "Amara,Okafor,20260101,a.okafor@school.example,2\r\n"
            "Jonas,Müller,20260102,j.mueller@school.example,\r\n"
            "Lucía,Fernández Ruiz,20260103,l.fernandez@school.example,0\r\n"
            "Seán,O'Connor,20260104,s.oconnor@school.example,1\r\n");
}

// The roster puts Surname first, but the output starts with "First name"; the heading keeps the
// roster's word "Surname", and the ID number column it lacks is left out altogether. The title is
// quoted for its comma, and the formula in a name is both guarded and quoted.
TEST(GradesCsv, MoodleUnderItsOwnColumnNamesWithThoseItHas) {
  const Roster roster = roster_of(
      "Surname,First name,Email address\n"
      "Okafor,Amara,a.okafor@school.example\n"
      "=HYPERLINK(\"http://x.example\"),Mallory,m@school.example\n");
  EXPECT_EQ(
      grades_csv(roster, "HW, week 2", {{2, "genuine"}, {1, "genuine"}}, 2),
      "\xEF\xBB\xBF"
      "First name,Surname,Email address,\"HW, week 2\"\r\n"
      "Amara,Okafor,a.okafor@school.example,2\r\n"
      "Mallory,\"'=HYPERLINK(\"\"http://x.example\"\")\","
      "m@school.example,1\r\n");
}

// The second row has as many cells as the header: the label, four empty cells, then the points
// under the title.
TEST(GradesCsv, CanvasWithItsPointsPossibleRow) {
  EXPECT_EQ(grades_csv(roster_of(kCanvas), "Homework 2", kFourGrades, 2),
            "\xEF\xBB\xBF"
            "Student,ID,SIS User ID,SIS Login ID,Section,Homework 2\r\n"
            "Points Possible,,,,,2\r\n"
            "\"Okafor, Amara\",7001,20260101,aokafor,OM 101 Section A,2\r\n"
            "\"Müller, Jonas\",7002,20260102,jmueller,OM 101 Section A,\r\n"
            "\"Fernández Ruiz, Lucía\",7003,20260103,lfernandez,"
            "OM 101 Section B,0\r\n"
            "\"O'Connor, Seán\",7004,20260104,soconnor,OM 101 Section B,1\r\n");
}

// Here missing columns stay as empty cells, unlike in the Moodle form: 7001 is followed by three
// empty cells before the mark 3. The roster's own HW column is not copied.
TEST(GradesCsv, CanvasWithoutSisColumnsLeavesThemEmpty) {
  const Roster roster = roster_of("Student,ID,HW\n\"Okafor, Amara\",7001,\n");
  EXPECT_EQ(grades_csv(roster, "HW", {{3, "genuine"}}, 4),
            "\xEF\xBB\xBF"
            "Student,ID,SIS User ID,SIS Login ID,Section,HW\r\n"
            "Points Possible,,,,,4\r\n"
            "\"Okafor, Amara\",7001,,,,3\r\n");
}

// The third student has no id, and the email address stands in as the identifier, so it appears
// twice in that row. The title and the name "-x" are guarded like any other cell.
TEST(GradesCsv, PlainWithTheStatus) {
  const Roster roster = roster_of(
      "name,id,email\n"
      "Amara Okafor,s01,a.okafor@school.example\n"
      "Jonas Müller,s02,\n"
      "-x,,x@school.example\n");
  EXPECT_EQ(grades_csv(roster, "=Homework 1",
                       {{2, "genuine"},
                        {std::nullopt, "no hand-in"},
                        {0, "differs at line 12"}},
                       2),
            "\xEF\xBB\xBF"
            "id,name,email,'=Homework 1,status\r\n"
            "s01,Amara Okafor,a.okafor@school.example,2,genuine\r\n"
            "s02,Jonas Müller,,,no hand-in\r\n"
            "x@school.example,'-x,x@school.example,0,differs at line 12\r\n");
}

// A grades file serves as the class list of the next assignment.
TEST(GradesCsv, ReadsBackAsTheSameRoster) {
  for (const char* text : {kMoodle, kCanvas, kPlain}) {
    const Roster roster = roster_of(text);
    // Sized from the roster, as grades_csv() requires one grade per student.
    const std::vector<Grade> grades(roster.students.size(), {1, "genuine"});
    const RosterReading again =
        read_roster(grades_csv(roster, "Homework 1", grades, 2));
    ASSERT_EQ(again.error, "");
    EXPECT_EQ(again.roster.form, roster.form);
    // Stops the test on a mismatch, since the loop below indexes both lists. An extra student
    // would show here, for instance if the "Points Possible" row were read as one.
    ASSERT_EQ(again.roster.students.size(), roster.students.size());
    for (size_t i = 0; i < roster.students.size(); ++i) {
      EXPECT_EQ(again.roster.students[i].id, roster.students[i].id);
      EXPECT_EQ(again.roster.students[i].name, roster.students[i].name);
    }
  }
}

}  // namespace
}  // namespace assign
