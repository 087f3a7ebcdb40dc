// tutors-check --assignment, run as a teacher runs it on a small class:
// each status, each flag, several hand-ins of one student, a folder with a
// file that is no hand-in, and the grades in both gradebooks' forms.
#include "assign/marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assign/csv.h"
#include "assign/test_rosters.h"
#include "qstar/qstar_table.h"
#include "testing/session.h"
#include "testing/test_support.h"

namespace assign {
namespace {

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// An empty `input` closes standard input instead of opening a pipe with nothing in it. Since
// `folder` is the working directory, arguments such as "hand-ins" may be relative, and the
// programs' messages name the files in that short form, which the tests compare.
Ran run(const std::string& program, const std::string& folder,
        const std::vector<std::string>& args, const std::string& input = "") {
  testing_support::Session session;
  session.input_mode = input.empty() ? testing_support::Input::kClosed
                                     : testing_support::Input::kPipe;
  if (!input.empty()) session.input = {{input}};
  session.arguments = args;
  session.working_directory = folder;
  const testing_support::Result result =
      testing_support::run(testing_support::program_path(program), session);
  return {result.exit_status, result.out, result.err};
}

// Missing parent folders are made first, so a test can write "in/a.txt" without preparing "in".
// Binary mode keeps "\r\n" as given, and the unnamed stream closes at the end of its statement, so
// the file is whole before a program reads it.
void write_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(
      std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The answers to the menu for one qstar problem (K path, no reorder point)
// and one buildbuy problem, then Q.
std::string answers(const std::string& demand, const std::string& order_cost,
                    const std::string& carrying_cost, const std::string& fixed,
                    const std::string& variable, const std::string& price) {
  return "1\n\n\n\n" + demand + "\n" + order_cost + "\nK\n" + carrying_cost +
         "\nN\nN\n2\n\n" + fixed + "\n" + variable + "\n" + price +
         "\nN\nN\nQ\n";
}

// Each student's problems, as tutors-assign gives them: the data, and the
// results as the programs work them (from tutors-check --csv of the
// answers, whose columns after the first four are assignment.csv's).
struct Student {
  std::string id, name, email, answers;
};
// The rows come from a real run, so their results can't drift from what the programs work out.
// Each student's answers go to a file named by the student's index, one tutors-check run reads
// them together, and each record is rewritten with its first four cells replaced by the student,
// the problem's number and the tutor.
std::string assignment_of(const std::string& folder,
                          const std::vector<Student>& students) {
  std::vector<std::string> args = {"--csv"};
  for (size_t i = 0; i < students.size(); ++i) {
    const std::string path = "answers/" + std::to_string(i) + ".txt";
    write_file(folder + "/" + path, students[i].answers);
    args.push_back(path);
  }
  const Ran csv = run("tutors-check", folder, args);
  EXPECT_EQ(csv.status, 0) << csv.out;
  const CsvReading reading = read_csv(csv.out);
  EXPECT_EQ(reading.error, "");
  CsvWriter out;
  std::vector<std::string> header = {"student", "name", "email", "problem",
                                     "tutor"};
  // Record 0 is the heading; at() throws on an empty reading rather than reading past its end.
  const auto& columns = reading.records.at(0).cells;
  header.insert(header.end(), columns.begin() + 4, columns.end());
  out.row(header);
  // Counted per student, so that numbering starts again at 1 for each: the second record of
  // "answers/3.txt" is problem 2 of students[3].
  std::vector<size_t> problems(students.size(), 0);
  for (size_t r = 1; r < reading.records.size(); ++r) {
    const auto& cells = reading.records[r].cells;
    // "answers/" is 8 characters long and stoul() stops at the dot, so "answers/3.txt" gives
    // "3.txt" and then 3.
    const size_t s = static_cast<size_t>(std::stoul(cells[0].substr(8)));
    const Student& student = students[s];
    std::vector<std::string> row = {student.id, student.name, student.email,
                                    std::to_string(++problems[s]), cells[2]};
    row.insert(row.end(), cells.begin() + 4, cells.end());
    out.row(row);
  }
  return out.text();
}

// Tests pick students by position, so the order matters. So does the data: no two share a demand
// or a fixed cost, which lets a worked problem point to one student. The names bring accents, an
// apostrophe and a two-word surname into the matching.
const std::vector<Student> kClass = {
    {"s01", "Amara Okafor", "a.okafor@school.example",
     answers("1200", "50", "3", "10000", "5", "8")},
    {"s02", "Jonas Müller", "", answers("1300", "40", "2", "9000", "4", "7")},
    {"s03", "Lucía Fernández Ruiz", "",
     answers("1100", "60", "4", "12000", "6", "9")},
    {"s04", "Seán O'Connor", "", answers("900", "45", "5", "8000", "3", "6")},
    {"s05", "Zoë Ñúñez", "", answers("1500", "55", "2", "11000", "7", "9")},
    {"s06", "Wei Chen", "", answers("1000", "35", "3", "7000", "2", "5")},
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The index finds a hand-in's problem among a class's rows as the key
// matching does: numbers as numbers, text in any case, the row's data
// alone counting.
TEST(ProblemIndex, FindsTheRowsThatKeyMatchingWould) {
  Assignment assignment;
  const auto add = [&](size_t student, Values data) {
    AssignedProblem row;
    row.student = student;
    row.number = 1;
    row.tutor = "qstar";
    row.data = std::move(data);
    assignment.problems.push_back(std::move(row));
  };
  add(0, {{&qstar::kDemand, "1200"},
          {&qstar::kOrderCost, "50"},
          {&qstar::kKnownOrCalculated, "K"},
          {&qstar::kCarryingCost, "3"}});
  add(1, {{&qstar::kDemand, "1200"},
          {&qstar::kOrderCost, "50"},
          {&qstar::kKnownOrCalculated, "K"},
          {&qstar::kCarryingCost, "0"}});
  // A row that gives fewer data: any problem with those data is it.
  add(2, {{&qstar::kDemand, "900"}, {&qstar::kOrderCost, "45"}});
  const ProblemIndex index(assignment);
  // `rows` holds positions in assignment.problems, from 0. An extra datum in the hand-in does no
  // harm, as K/C for row 2, but one that the row gives and the hand-in lacks rules the row out:
  // demand 1200 and order cost 50 alone find neither row 0 nor row 1.
  struct Case {
    const char* what;
    Values data;
    std::vector<size_t> rows;
  } cases[] = {
      {"the same",
       {{&qstar::kDemand, "1200"},
        {&qstar::kOrderCost, "50"},
        {&qstar::kKnownOrCalculated, "K"},
        {&qstar::kCarryingCost, "3"}},
       {0}},
      {"numbers written otherwise, a letter in another case",
       {{&qstar::kDemand, "1.2e3"},
        {&qstar::kOrderCost, "050.0"},
        {&qstar::kKnownOrCalculated, "k"},
        {&qstar::kCarryingCost, "3."}},
       {0}},
      {"zero of either sign",
       {{&qstar::kDemand, "1200"},
        {&qstar::kOrderCost, "50"},
        {&qstar::kKnownOrCalculated, "K"},
        {&qstar::kCarryingCost, "-0"}},
       {1}},
      {"one datum other",
       {{&qstar::kDemand, "1201"},
        {&qstar::kOrderCost, "50"},
        {&qstar::kKnownOrCalculated, "K"},
        {&qstar::kCarryingCost, "3"}},
       {}},
      {"more data than the row gives",
       {{&qstar::kDemand, "900"},
        {&qstar::kOrderCost, "45"},
        {&qstar::kKnownOrCalculated, "C"}},
       {2}},
      {"a datum the row gives missing",
       {{&qstar::kDemand, "1200"}, {&qstar::kOrderCost, "50"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check::Problem problem;
    problem.tutor = "qstar";
    problem.data = c.data;
    EXPECT_EQ(index.find(problem), c.rows);
    // Each row is made into a key and matched, so rows that must not match are checked as well as
    // those that must.
    for (size_t r = 0; r < assignment.problems.size(); ++r) {
      check::Problem key;
      key.tutor = "qstar";
      key.data = assignment.problems[r].data;
      const bool found =
          std::find(c.rows.begin(), c.rows.end(), r) != c.rows.end();
      EXPECT_EQ(check::matches(key, problem), found) << "row " << r;
    }
  }
  check::Problem other;
  other.tutor = "buildbuy";
  other.data = {{&qstar::kDemand, "1200"}};
  EXPECT_TRUE(index.find(other).empty());
}

// One run marks a folder in which the students meet different outcomes, and the checks then go
// down the report: the summary, the students' details, the files matched to no one and the changed
// row. Who a file belongs to and whose problems it works are separate questions here, and the
// hand-ins are made to tell them apart.
TEST(MarkingProgram, AClassIsMarkedEachStudentOnTheirOwnProblems) {
  const testing_support::ScratchFolder scratch;
  const std::string folder = scratch.path();
  std::string assignment = assignment_of(folder, kClass);
  // Wei Chen's first row changed by hand: another demand, the results left
  // as they were.
  const size_t wei = assignment.find("s06,Wei Chen,,1,qstar,1000,");
  ASSERT_NE(wei, std::string::npos) << assignment;
  assignment.replace(assignment.find("1000", wei), 4, "1600");
  write_file(folder + "/assignment.csv", assignment);

  const std::string h = folder + "/hand-ins/";
  // Amara: genuine, in the folder Moodle's download makes for her.
  write_file(h + "Amara Okafor_11_assignsubmission_file/session.txt",
             kClass[0].answers);
  // Jonas: Lucía's problems, in his own name.
  write_file(h + "Jonas Müller_12_assignsubmission_file_a.txt",
             kClass[2].answers);
  // Lucía: stopped in her second problem.
  const std::string lucia = kClass[2].answers;
  // The text sought is 9 characters long, so adding 10 keeps one more, the 6 of the variable cost.
  // The file ends there with no price, which leaves the first problem whole and the second
  // unfinished: 1 of 2 points.
  write_file(h + "fernandezruizlucia_7003_901_a.txt",
             lucia.substr(0, lucia.find("2\n\n12000\n") + 10));
  // Seán: a session with a result changed, then his first problem and the
  // guide's own numbers.
  const Ran session = run("tutors", folder, {}, kClass[3].answers);
  ASSERT_EQ(session.status, 0);
  std::string edited = session.out;
  const size_t quantity = edited.find("The Economic Order Quantity is");
  ASSERT_NE(quantity, std::string::npos) << edited;
  // Searching from the label on leaves earlier digits, such as the typed data, alone. For 900, 45
  // and 5 the quantity is the square root of 2 * 900 * 45 / 5, about 127, so its 1 becomes a 7.
  edited.replace(edited.find_first_of("0123456789", quantity), 1, "7");
  write_file(h + "s04 first try.txt", edited);
  // Y where answers() has its second N starts another problem in the same tutor. The first problem
  // is Seán's own; the second, with demand 2000, is in no one's rows, hence 1 of 2 points. This
  // file is the one marked, and the first try is only listed.
  write_file(h + "s04 second try.txt",
             "1\n\n\n\n900\n45\nK\n5\nN\nY\n2000\n50\nK\n3\nN\nN\nQ\n");
  // Wei: a name the page does not know, and his own at the top; his
  // problem 1 as the row now has it.
  write_file(h + "tutors-session-2027-01-03-1542.txt",
             "Name: Wei Chen\n" + answers("1600", "35", "3", "7000", "2", "5"));
  // No hand-ins: a note, and a file two students' names fit.
  write_file(h + "notes.md", "Bring the calculators.\n");
  write_file(h + "s01 and s02.txt", kClass[0].answers);

  // The folder is given by name alone; Amara's file lies one level further down and must be found
  // too.
  const Ran marked = run("tutors-check", folder,
                         {"--assignment", "assignment.csv", "hand-ins"});
  EXPECT_EQ(marked.status, 1);
  EXPECT_EQ(marked.err, "");
  const std::vector<std::string> lines = lines_of(marked.out);
  for (const std::string& line : lines) {
    // Width is counted in columns because bytes would overstate it: in UTF-8 "Müller" is 6 letters
    // but 7 bytes.
    EXPECT_LE(check::columns(line), 80u) << line;
  }
  // The summary first, one line per student in the assignment's order.
  ASSERT_GE(lines.size(), 8u) << marked.out;
  EXPECT_EQ(lines[0].substr(0, 32), "Summary: 6 students, 5 with a ha");
  const std::vector<std::string> summary = {
      "Amara Okafor         s01        genuine             2/2",
      // (Cut to the line; the details name them whole.)
      "Jonas Müller         s02        genuine             0/2    works Lucía "
      "Fernán...",
      "Lucía Fernández Ruiz s03        incomplete          1/2",
      "Seán O'Connor        s04        genuine             1/2    not theirs",
      "Zoë Ñúñez            s05        no hand-in          -",
      "Wei Chen             s06        genuine             2/2",
  };
  // The students start at the third line; the check for 8 lines above covers the last index used,
  // 2 + 5 = 7.
  for (size_t i = 0; i < summary.size(); ++i) {
    EXPECT_EQ(lines[2 + i], summary[i]);
  }
  // The details: why, and the others handed in.
  EXPECT_TRUE(
      holds(marked.out,
            "Jonas Müller (s02): genuine, 0 of 2 points\n"
            "  matched: the file name holds the name \"Jonas Müller\"\n"));
  // A genuine session can still score 0: whose problems it works is judged apart from whether its
  // text is unchanged.
  EXPECT_TRUE(
      holds(marked.out,
            "  works another student's problems: its problem 1 is Lucía "
            "Fernández Ruiz\n    (s03)'s problem 1; its problem 2 is "));
  EXPECT_TRUE(holds(marked.out,
                    "  scores 0: it works Lucía Fernández Ruiz (s03)'s problem "
                    "1 and more\n"));
  EXPECT_TRUE(holds(marked.out,
                    "  works problems not set to anyone: its "
                    "problem 2\n"));
  EXPECT_TRUE(holds(marked.out,
                    "  also handed in, not marked: hand-ins/s04 "
                    "first try.txt (differs at line "));
  EXPECT_TRUE(holds(marked.out,
                    "  matched: its line \"Name: Wei Chen\" is "
                    "theirs\n"));
  EXPECT_TRUE(holds(marked.out, "Zoë Ñúñez (s05): no hand-in\n"));
  // Whose problems another hand-in works is said at theirs too.
  EXPECT_TRUE(holds(marked.out,
                    "  their problems are worked in hand-ins/"
                    "Jonas\n    Müller_12_assignsubmission_file_"
                    "a.txt too\n"));
  EXPECT_TRUE(holds(marked.out,
                    "  their problems are worked in hand-ins/s01 "
                    "and s02.txt too\n"));
  // The files that are no one student's, each with why.
  EXPECT_TRUE(holds(marked.out,
                    "Files matched to no one student:\n"
                    "hand-ins/notes.md: unreadable: not a session of the "
                    "tutors, nor an answers file\n"
                    "  the file name holds no student's identifier, login, "
                    "email or name\n"
                    "hand-ins/s01 and s02.txt: genuine\n"
                    "  the file name fits 2 students: \"Amara Okafor\" "));
  // The row changed by hand, with its results as the programs work them.
  EXPECT_TRUE(holds(marked.out,
                    "\nRows of the assignment changed by hand, taken as they "
                    "stand, their results\nas the programs work them:\n"
                    "  line 12, Wei Chen (s06)'s problem 1: " +
                        std::string(qstar::kOrderQuantity.label) + " "));
}

// The same hand-ins are graded three times, with Canvas's roster, Moodle's and none, so the scores
// stay 2, 0, 1 and blank while the columns change. A blank means that nothing was handed in; a 0
// is a hand-in that earned nothing.
TEST(MarkingProgram, GradesInEachGradebooksOwnForm) {
  const testing_support::ScratchFolder scratch;
  const std::string folder = scratch.path();
  const std::vector<Student> four = {
      {"20260101", "Amara Okafor", "a.okafor@school.example",
       answers("1200", "50", "3", "10000", "5", "8")},
      {"20260102", "Jonas Müller", "j.mueller@school.example",
       answers("1300", "40", "2", "9000", "4", "7")},
      {"20260103", "Lucía Fernández Ruiz", "l.fernandez@school.example",
       answers("1100", "60", "4", "12000", "6", "9")},
      {"20260104", "Seán O'Connor", "s.oconnor@school.example",
       answers("900", "45", "5", "8000", "3", "6")},
  };
  write_file(folder + "/assignment.csv", assignment_of(folder, four));
  write_file(folder + "/moodle.csv", kMoodle);
  write_file(folder + "/canvas.csv", kCanvas);
  // As Canvas's download names them: Amara by Canvas's number, Lucía's
  // late and with only her first problem; Jonas hands in Seán's work.
  write_file(folder + "/in/okaforamara_7001_501_session.txt", four[0].answers);
  // Ended by N, N and Q, this session is complete, so it is genuine with 1 of 2 points, not
  // incomplete like the one cut short in the test before.
  write_file(folder + "/in/fernandezruizlucia_LATE_7003_503_s.txt",
             "1\n\n\n\n1100\n60\nK\n4\nN\nN\nQ\n");
  // The file name decides who is graded and the data what it earns: Jonas gets 0, and Seán, whose
  // problems these are, stays without a grade.
  write_file(folder + "/in/mullerjonas_7002_502_s.txt", four[3].answers);

  const Ran canvas =
      run("tutors-check", folder,
          {"--assignment", "assignment.csv", "--roster", "canvas.csv",
           "--grades", "--title", "Homework 2", "in"});
  EXPECT_EQ(canvas.status, 0) << canvas.err;
  // Compared byte for byte: the UTF-8 byte order mark, "\r\n" ends, quotes around names that hold
  // a comma, and --title as the last heading. Seán's line ends in a comma, his empty grade.
  EXPECT_EQ(canvas.out,
            "\xEF\xBB\xBF"
            "Student,ID,SIS User ID,SIS Login ID,Section,Homework 2\r\n"
            "Points Possible,,,,,2\r\n"
            "\"Okafor, Amara\",7001,20260101,aokafor,OM 101 Section A,2\r\n"
            "\"Müller, Jonas\",7002,20260102,jmueller,OM 101 Section A,0\r\n"
            "\"Fernández Ruiz, Lucía\",7003,20260103,lfernandez,"
            "OM 101 Section B,1\r\n"
            "\"O'Connor, Seán\",7004,20260104,soconnor,OM 101 Section B,\r\n");

  // Options are written with "=" here and as separate arguments above, so both spellings are run.
  // Without --title the column is headed "Assignment".
  const Ran moodle = run(
      "tutors-check", folder,
      {"--assignment=assignment.csv", "--roster=moodle.csv", "--grades", "in"});
  EXPECT_EQ(moodle.status, 0) << moodle.err;
  EXPECT_EQ(moodle.out,
            "\xEF\xBB\xBF"
            "First name,Last name,ID number,Email address,Assignment\r\n"
            "Amara,Okafor,20260101,a.okafor@school.example,2\r\n"
            "Jonas,Müller,20260102,j.mueller@school.example,0\r\n"
            "Lucía,Fernández Ruiz,20260103,l.fernandez@school.example,1\r\n"
            "Seán,O'Connor,20260104,s.oconnor@school.example,\r\n");

  // Without a roster, the assignment's own students, in the plain form;
  // Canvas's names match them by the names' words.
  const Ran plain = run("tutors-check", folder,
                        {"--assignment", "assignment.csv", "--grades", "in"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out,
            "\xEF\xBB\xBF"
            "id,name,email,Assignment,status\r\n"
            "20260101,Amara Okafor,a.okafor@school.example,2,genuine\r\n"
            "20260102,Jonas Müller,j.mueller@school.example,0,genuine\r\n"
            "20260103,Lucía Fernández Ruiz,l.fernandez@school.example,1,"
            "genuine\r\n"
            "20260104,Seán O'Connor,s.oconnor@school.example,,no hand-in\r\n");
}

// Each case must stop before a report is begun: status 2, nothing on standard output and the
// reason on standard error.
TEST(MarkingProgram, WhatCannotBeUsedIsOneLineAndStatus2) {
  const testing_support::ScratchFolder scratch;
  const std::string folder = scratch.path();
  std::string assignment = assignment_of(folder, {kClass[0]});
  write_file(folder + "/good.csv", assignment);
  const size_t demand = assignment.find(",1200,");
  // replace() changes `assignment` itself, so good.csv has to be written before this. demand + 1
  // steps over the comma to the 4 digits.
  write_file(folder + "/bad.csv",
             assignment.replace(demand + 1, 4, "twelve hundred"));
  write_file(folder + "/roster.csv", "id,name\r\ns99,Somebody Else\r\n");
  write_file(folder + "/a.txt", kClass[0].answers);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--assignment", "bad.csv", "a.txt"},
       "tutors-check: cannot use the assignment bad.csv: line 2: "
       "\"qstar.demand\" is \"twelve hundred\", not a number\n"},
      {{"--assignment", "missing.csv", "a.txt"},
       "tutors-check: cannot read the assignment missing.csv: "},
      {{"--assignment", "good.csv", "--roster", "roster.csv", "a.txt"},
       "tutors-check: cannot use the roster roster.csv: the assignment's "
       "student \"s01\" (line 2) is not on the roster\n"},
      {{"--assignment", "good.csv", "--grades", "--html", "a.txt"},
       "tutors-check: options '--grades' and '--html' cannot be used "
       "together\n"},
      {{"--assignment", "good.csv", "--key", "a.txt", "a.txt"},
       "tutors-check: option '--key' cannot be used with '--assignment'\n"},
      {{"--roster", "roster.csv", "a.txt"},
       "tutors-check: option '--roster' needs '--assignment'\n"},
      {{"--assignment"},
       "tutors-check: option '--assignment' needs the "
       "assignment's CSV file\n"},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command += " " + arg;
    SCOPED_TRACE(command);
    const Ran ran = run("tutors-check", folder, c.args);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    // Compared only up to the expected text's length: for missing.csv that stops after the colon,
    // leaving the reason that follows open.
    EXPECT_EQ(ran.err.substr(0, c.err.size()), c.err);
  }
}

}  // namespace
}  // namespace assign
