/*
 * Tests read_roster() and cell() on the three forms of class list and on text that must be
 * refused. The lists from test_rosters.h serve for whole exports, and short ones written in place
 * single out one rule each. Tests of good lists first assert an empty error, so that a refused
 * list stops the test before its students are indexed. The last test runs a table of faults and
 * compares each message in full.
 */
#include "assign/roster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assign/test_rosters.h"

namespace assign {
namespace {

// Keeps the roster's order, so one comparison checks the count, the order and the identifiers
// together.
std::vector<std::string> ids_of(const Roster& roster) {
  std::vector<std::string> ids;
  for (const Student& s : roster.students) ids.push_back(s.id);
  return ids;
}

TEST(ReadRoster, MoodlesExport) {
  const RosterReading reading = read_roster(kMoodle);
  ASSERT_EQ(reading.error, "");
  const Roster& roster = reading.roster;
  EXPECT_EQ(roster.form, RosterForm::kMoodle);
  EXPECT_EQ(ids_of(roster), (std::vector<std::string>{"20260101", "20260102",
                                                      "20260103", "20260104"}));
  const Student& lucia = roster.students[2];
  EXPECT_EQ(lucia.name, "Lucía Fernández Ruiz");
  EXPECT_EQ(lucia.given, "Lucía");
  EXPECT_EQ(lucia.family, "Fernández Ruiz");
  EXPECT_EQ(lucia.email, "l.fernandez@school.example");
  EXPECT_EQ(lucia.login, "");
  EXPECT_EQ(lucia.line, 4u);
  // The cells are kept as read, with the blank Institution, the "-" for no grade and columns that
  // the form has no use for.
  EXPECT_EQ(roster.students[1].cells,
            (std::vector<std::string>{"Jonas", "Müller", "20260102", "",
                                      "Business", "j.mueller@school.example",
                                      "-", "0.00", "1767225600"}));
  EXPECT_EQ(cell(roster.students[0], roster.columns.email),
            "a.okafor@school.example");
  EXPECT_EQ(roster.header.size(), 9u);
}

TEST(ReadRoster, MoodleWithSurnameAndNoIdNumberTakesTheEmail) {
  const RosterReading reading = read_roster(
      "First name,Surname,Email address\n"
      "Amara,Okafor,a.okafor@school.example\n"
      "Jonas,Müller,j.mueller@school.example\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(reading.roster.form, RosterForm::kMoodle);
  EXPECT_EQ(ids_of(reading.roster),
            (std::vector<std::string>{"a.okafor@school.example",
                                      "j.mueller@school.example"}));
  EXPECT_EQ(reading.roster.students[1].name, "Jonas Müller");
}

// Here the column exists but one cell is blank. The fallback is made row by row, so one roster can
// mix ID numbers and emails.
TEST(ReadRoster, MoodleStudentWithoutAnIdNumberIsKnownByTheEmail) {
  const RosterReading reading = read_roster(
      "First name,Last name,ID number,Email address\n"
      "Amara,Okafor,20260101,a.okafor@school.example\n"
      "Jonas,Müller,,j.mueller@school.example\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(ids_of(reading.roster),
            (std::vector<std::string>{"20260101", "j.mueller@school.example"}));
}

TEST(ReadRoster, CanvasExportWithoutItsPointsPossibleRow) {
  const RosterReading reading = read_roster(kCanvas);
  ASSERT_EQ(reading.error, "");
  const Roster& roster = reading.roster;
  EXPECT_EQ(roster.form, RosterForm::kCanvas);
  // The list starts with a byte order mark; left on the first cell, it would keep "Student" from
  // matching and the header would be refused.
  EXPECT_EQ(roster.header[0], "Student");
  EXPECT_EQ(ids_of(roster), (std::vector<std::string>{"20260101", "20260102",
                                                      "20260103", "20260104"}));
  const Student& lucia = roster.students[2];
  EXPECT_EQ(lucia.name, "Lucía Fernández Ruiz");
  EXPECT_EQ(lucia.family, "Fernández Ruiz");
  EXPECT_EQ(lucia.login, "lfernandez");
  EXPECT_EQ(lucia.canvas_id, "7003");
  EXPECT_EQ(lucia.email, "");
  EXPECT_EQ(lucia.line, 5u);
  // The cell keeps the export's "Last, First" although `name` has been turned round.
  EXPECT_EQ(lucia.cells[0], "Fernández Ruiz, Lucía");
  EXPECT_EQ(cell(lucia, roster.columns.section), "OM 101 Section B");
}

// With no SIS columns, cell() gives empty text for them, so the note row is still skipped and the
// students fall through to "ID". "Cher" has no comma and is taken whole as the name.
TEST(ReadRoster, CanvasWithoutSisColumnsIsKnownByCanvasId) {
  const RosterReading reading = read_roster(
      "Student,ID,Section,Homework 1 (48213)\n"
      "    Points Possible,,,10\n"
      "\"Okafor, Amara\",7001,A,8\n"
      "Cher,7002,A,9\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(ids_of(reading.roster), (std::vector<std::string>{"7001", "7002"}));
  EXPECT_EQ(reading.roster.students[1].name, "Cher");
}

TEST(ReadRoster, APlainListAndItsHeaderInAnyCase) {
  RosterReading reading = read_roster(kPlain);
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(reading.roster.form, RosterForm::kPlain);
  EXPECT_EQ(ids_of(reading.roster), (std::vector<std::string>{"s01", "s02"}));
  EXPECT_EQ(reading.roster.students[0].email, "a.okafor@school.example");
  EXPECT_EQ(reading.roster.students[1].name, "Jonas Müller");

  // By lines: 1 the header, 2 Amara, 3 empty, 4 a lone comma, 5 and 6 the quoted name with a line
  // break in it, 7 Zoë. The two blank rows are skipped but counted, and a row's line is the one it
  // starts on.
  reading = read_roster(
      " Name , ID \n Amara Okafor , s01 \n\n,\n\"Jonas\nM\","
      "s02\nZoë,s03\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(ids_of(reading.roster),
            (std::vector<std::string>{"s01", "s02", "s03"}));
  EXPECT_EQ(reading.roster.students[0].name, "Amara Okafor");
  // Trimming touches the values taken, not the cells.
  EXPECT_EQ(reading.roster.students[0].cells[0], " Amara Okafor ");
  EXPECT_EQ(reading.roster.students[1].line, 5u);
  EXPECT_EQ(reading.roster.students[2].line, 7u);
}

TEST(ReadRoster, EachFaultIsOneLineNamingTheLine) {
  // A form's message lists just what is missing: "name,mail" has a plain list's "name", so "id"
  // alone is named there. "ID number" does not count as "ID", as whole names are compared. Where
  // no student is left, the line given is the header's. The identifier with control characters
  // must come back with "?" in their place.
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"no form", "name,mail\nAmara,a@x\n",
       "line 1: the header is of no class list: it lacks \"First name\", "
       "\"Last name\" (or \"Surname\") and \"ID number\" (or \"Email "
       "address\") of Moodle's, \"Student\" and \"ID\" of Canvas's, and "
       "\"id\" of a plain list's"},
      {"Moodle short of one", "First name,ID number\nA,1\n",
       "line 1: the header is of no class list: it lacks \"Last name\" (or "
       "\"Surname\") of Moodle's, \"Student\" and \"ID\" of Canvas's, and "
       "\"id\" and \"name\" of a plain list's"},
      {"blank identifier", "id,name\ns01,Amara\n  ,Jonas\n",
       "line 3: the student has no identifier: \"id\" and \"email\" are "
       "blank"},
      {"blank Moodle identifier",
       "First name,Last name,ID number,Email address\nAmara,Okafor,,\n",
       "line 2: the student has no identifier: \"ID number\" and \"Email "
       "address\" are blank"},
      {"blank Canvas identifier",
       "Student,ID,SIS User ID,SIS Login ID,Section\n\"Okafor, Amara\",,,,A\n",
       "line 2: the student has no identifier: \"SIS User ID\", \"SIS Login "
       "ID\" and \"ID\" are blank"},
      {"repeated identifier", "id,name\ns01,Amara\ns02,Jonas\n s01 ,Zo\n",
       "line 4: the identifier \"s01\" is also on line 2"},
      {"a repeated identifier shown safely",
       "id,name\n\x1b]0;x\x07,A\n\x1b]0;x\x07,B\n",
       "line 3: the identifier \"?]0;x?\" is also on line 2"},
      {"broken quoted field", "id,name\ns01,\"Amara\ns02,Jonas\n",
       "line 2: a quoted field is never closed"},
      {"empty", "", "the class list is empty"},
      {"a byte order mark alone", "\xEF\xBB\xBF\r\n",
       "the class list is empty"},
      {"a header alone", "id,name\r\n",
       "line 1: the class list has no student"},
      {"blank rows alone", "id,name\r\n,\r\n , \r\n",
       "line 1: the class list has no student"},
      {"Points Possible alone",
       "Student,ID,SIS User ID,SIS Login ID,Section,HW\n"
       "    Points Possible,,,,,10\n",
       "line 1: the class list has no student"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RosterReading reading = read_roster(c.text);
    EXPECT_EQ(reading.error, c.error);
    EXPECT_TRUE(reading.roster.students.empty());
  }
}

}  // namespace
}  // namespace assign
