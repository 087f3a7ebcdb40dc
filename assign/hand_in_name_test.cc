/*
 * Checks folded_words() by itself, then HandInMatcher against small rosters in Moodle's form,
 * Canvas's form and two written out here. The matcher tests hand a roster's text and a table of
 * paths to expect_matches(), which reads the roster, builds one matcher and runs the paths through
 * it. Both the students and the exact wording of the reason are compared, so a change to a message
 * in match() or reasons() shows up here.
 */
#include "assign/hand_in_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assign/test_rosters.h"

namespace assign {
namespace {

using Words = std::vector<std::string>;

// Besides accents, the rows cover what is kept: Chinese and Cyrillic letters stay as their bytes,
// capitals included, and so does the stray byte FF. The signs × and ÷ and the no-break space
// U+00A0 cut words, and separators alone give no words. Some literals are split after an escape
// because \x takes in every hex digit that follows: "\x81a" would be read as one number.
TEST(FoldedWords, CaseAccentsAndSeparatorsAsANameIsCompared) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"Zoë Ñúñez", {"zoe", "nunez"}},
      {"Fernández_Ruiz-Lucía", {"fernandez", "ruiz", "lucia"}},
      {"Straße", {"strasse"}},
      {"Œuvre Łódź Ærøskøbing Þór", {"oeuvre", "lodz", "aeroskobing", "thor"}},
      {"ČEŠKA Ğİ", {"ceska", "gi"}},
      // As macOS names files: a letter, then its combining accent.
      {"Luci\xCC\x81"
       "a Ferna\xCC\x81ndez",
       {"lucia", "fernandez"}},
      {"O'Connor, Seán", {"o", "connor", "sean"}},
      {"2×3÷4\xC2\xA0x", {"2", "3", "4", "x"}},
      {"王伟_Ивана", {"王伟", "Ивана"}},
      {"a\xFF"
       "b",
       {"a\xFF"
        "b"}},
      {"  __--..  ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(folded_words(c.text), c.words);
  }
}

// One path and what match() must say of it; empty `ids` means that no student is matched.
struct MatchCase {
  const char* path;
  Words ids;  // the identifiers of the students matched
  const char* why;
};

// The identifiers are compared in roster order, the order in which match() lists students.
void expect_matches(const char* roster_text,
                    const std::vector<MatchCase>& cases) {
  // The matcher keeps a reference to the roster inside `reading`, so `reading` has to live as long
  // as the matcher.
  const RosterReading reading = read_roster(roster_text);
  // A failed ASSERT returns from this helper only, before a matcher is built on a roster that
  // could not be read.
  ASSERT_EQ(reading.error, "");
  const HandInMatcher matcher(reading.roster);
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.path);
    const HandInMatch match = matcher.match(c.path);
    Words ids;
    for (const size_t s : match.students) {
      ids.push_back(reading.roster.students[s].id);
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(match.why, c.why);
  }
}

// The number ahead of "_assignsubmission" is blanked before identifiers are searched, so 20260101
// there does not bring in Amara Okafor. With her name in the rest of Jonas Müller's file, two
// students are found, and submitter() settles it by the name ahead of 512. In the last row no such
// part exists, so both students stay, each with their own reason.
TEST(HandInMatcher, MoodlesDownloadsAndNamesStudentsChoose) {
  expect_matches(
      kMoodle,
      {
          {"Amara Okafor_1234_assignsubmission_file_tutors-session-2027-01-03-"
           "1542.txt",
           {"20260101"},
           "the file name holds the name \"Amara Okafor\""},
          {"Luci\xCC\x81"
           "a Ferna\xCC\x81ndez Ruiz_77_assignsubmission_file_/"
           "answers.txt",
           {"20260103"},
           "the file name holds the name \"Lucía Fernández Ruiz\""},
          {"Seán O'Connor_88_assignsubmission_onlinetext_/onlinetext.html",
           {"20260104"},
           "the file name holds the name \"Seán O'Connor\""},
          // Moodle's participant number is its own, whatever it equals.
          {"Jonas Müller_20260101_assignsubmission_file_x.txt",
           {"20260102"},
           "the file name holds the name \"Jonas Müller\""},
          // The same in Moodle's: the name ahead of its number.
          {"Jonas Müller_512_assignsubmission_file_tutors-session-2027-01-03-"
           "154210-Amara-Okafor.txt",
           {"20260102"},
           "the file name holds the name \"Jonas Müller\""},
          {"JONAS-MULLER.txt",
           {"20260102"},
           "the file name holds the name \"Jonas Müller\""},
          {"okafor amara.txt",
           {"20260101"},
           "the file name holds the name \"Amara Okafor\""},
          {"hw1_20260102.txt",
           {"20260102"},
           "the file name holds the identifier \"20260102\""},
          {"A.Okafor@School.Example.txt",
           {"20260101"},
           "the file name holds the email \"a.okafor@school.example\""},
          {"20260101-Amara_Okafor.txt",
           {"20260101"},
           "the file name holds the identifier \"20260101\" and the name "
           "\"Amara Okafor\""},
          // An identifier inside a longer number, or joined to a letter, is
          // none.
          {"hw1_2026010299.txt",
           {},
           "the file name holds no student's identifier, login, email or "
           "name"},
          {"x20260102.txt",
           {},
           "the file name holds no student's identifier, login, email or "
           "name"},
          {"tutors-session-2027-01-03-1542.txt",
           {},
           "the file name holds no student's identifier, login, email or "
           "name"},
          {"Amara Okaforson.txt",
           {},
           "the file name holds no student's identifier, login, email or "
           "name"},
          {"Amara Okafor and 20260102.txt",
           {"20260101", "20260102"},
           "the file name fits 2 students: \"Amara Okafor\" (\"20260101\") by "
           "the name; \"Jonas Müller\" (\"20260102\") by the identifier"},
      });
}

// "oconnorsean" is one of the six orders of "o", "connor" and "sean" run together. The submission
// number 20260102 equals another student's identifier but is blanked out, so it adds nobody.
// "session_7002.txt" has only two fields, too few for Canvas's form, and its number is not looked
// up as Canvas's.
TEST(HandInMatcher, CanvassDownloads) {
  expect_matches(
      kCanvas,
      {
          {"okaforamara_7001_5678_tutors-session.txt",
           {"20260101"},
           "the file name holds Canvas's number \"7001\" and the name "
           "\"Amara Okafor\""},
          {"oconnorsean_LATE_7004_9999_answers.txt",
           {"20260104"},
           "the file name holds Canvas's number \"7004\" and the name "
           "\"Seán O'Connor\""},
          {"fernandezruizlucia_7003_20260102_answers.txt",
           {"20260103"},
           "the file name holds Canvas's number \"7003\" and the name "
           "\"Lucía Fernández Ruiz\""},
          {"jmueller.txt",
           {"20260102"},
           "the file name holds the SIS login \"jmueller\""},
          // A classmate's session handed in as it was saved: Canvas's own
          // part of the name says who handed it in.
          {"muellerjonas_7002_502_tutors-session-2027-01-03-154210-Amara-"
           "Okafor.txt",
           {"20260102"},
           "the file name holds Canvas's number \"7002\""},
          {"session_7002.txt",
           {},
           "the file name holds no student's identifier, login, email or "
           "name"},
      });
}

// In the first row the name fits both students, but 7005 gives one of them a stronger reason, and
// counted() drops the other. With the name alone neither has one, so both stay. "aokafor2" does
// not also match the login "aokafor", since 'r' and '2' join.
TEST(HandInMatcher, NamesakesAreToldApartByAnIdentifierAlone) {
  const char roster[] =
      "Student,ID,SIS User ID,SIS Login ID,Section\n"
      "\"Okafor, Amara\",7001,20260101,aokafor,A\n"
      "\"Okafor, Amara\",7005,20260105,aokafor2,B\n"
      "\"Müller, Jonas\",7002,20260102,jmueller,A\n";
  expect_matches(
      roster,
      {
          {"okaforamara_7005_1_x.txt",
           {"20260105"},
           "the file name holds Canvas's number \"7005\" and the name "
           "\"Amara Okafor\""},
          {"okaforamara.txt",
           {"20260101", "20260105"},
           "the file name fits 2 students: \"Amara Okafor\" (\"20260101\") by "
           "the name; \"Amara Okafor\" (\"20260105\") by the name"},
          {"aokafor2.txt",
           {"20260105"},
           "the file name holds the SIS login \"aokafor2\""},
      });
}

// Each of 12 and 34 is also a part of 1234, so only the rule on edges in find_keys() keeps them
// out of "hw_1234_x.txt". A slash is an edge like '_', so "12/34.txt" names two students, one by
// the folder and one by the file.
TEST(HandInMatcher, AShortIdentifierIsNotFoundInsideALongerNumber) {
  const char roster[] = "id,name\n12,Ann Lee\n1234,Bo Chen\n34,Cy Diaz\n";
  expect_matches(
      roster,
      {
          {"hw_1234_x.txt",
           {"1234"},
           "the file name holds the identifier \"1234\""},
          {"hw_12_x.txt", {"12"}, "the file name holds the identifier \"12\""},
          {"12.txt", {"12"}, "the file name holds the identifier \"12\""},
          {"hw12.txt",
           {},
           "the file name holds no student's identifier, login, email or "
           "name"},
          {"joannleeds.txt",
           {},
           "the file name holds no student's identifier, login, email or "
           "name"},
          {"12/34.txt",
           {"12", "34"},
           "the file name fits 2 students: \"Ann Lee\" (\"12\") by the "
           "identifier; \"Cy Diaz\" (\"34\") by the identifier"},
      });
}

}  // namespace
}  // namespace assign
