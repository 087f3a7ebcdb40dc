// tutors-assign as a teacher runs it: the real program on class lists of
// each form, its folder read back, and each student's answers file checked
// by the real tutors-check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assign/csv.h"
#include "assign/test_rosters.h"

namespace assign {
namespace {

namespace fs = std::filesystem;

// Two problems: qstar knowing the carrying cost, and buildbuy with a
// break-even usage; then qstar calculating it, with the reorder point.
constexpr char kKey[] =
    "1\n\n\n\n400\n25\nK\n2\nN\nN\n"
    "2\n\n1000\n5\n15\nN\nN\n"
    "1\n\n\n\n1200\n50\nC\n0.25\n40\n1.5\nY\n50\n2\n10\nN\nQ\n";

// A file that can't be opened reads as the empty string rather than failing, so callers check the
// exit status or the file's existence first where that matters. Binary mode keeps "\r\n" and the
// byte order mark as they are on disk.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and a
// program started next sees the whole text. An existing file is replaced, which lets a test swap
// the roster or the key between runs.
void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One run of the program. A status of -1 means that it did not exit by itself, for example because
// a signal ended it, so it can't be confused with the 0 and 2 that the tests expect.
struct Outcome {
  int status = -1;
  std::string err;
};

// Makes one shell word of any text. Nothing is special between single quotes but the quote itself,
// so that one is closed, escaped and reopened: a'b becomes 'a'\''b'. Without this, the spaces,
// quotes and angle brackets in titles would be read by the shell.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Each test gets a new fixture object, and so its own temporary folder with the key and the secret
// already in it. The helpers take output folders as names below dir_, so several runs in one test
// can stand side by side and be compared.
class TutorsAssign : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the folder's real name
    // over the six X's in place.
    char name[] = "/tmp/tutors-assign-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    write(dir_ / "key.txt", kKey);
    secret_ = dir_ / "secret";
    write(secret_, "a teacher's secret of some length");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Goes through the shell, so each argument is quoted on its own. Standard error lands in a file
  // that is read back once the program has ended; standard output is dropped. The file is
  // overwritten by each run, so err holds the messages of this run alone.
  Outcome run(const std::vector<std::string>& args) {
    std::string command = quoted(TUTORS_ASSIGN);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " 2>" + quoted(dir_ / "err") + " >/dev/null";
    Outcome result;
    const int raw = std::system(command.c_str());
    // The value of std::system is a wait status, not an exit code: exit code 2 has to be unpacked
    // from it before it can be compared.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = read(dir_ / "err");
    return result;
  }
  // Assigns the roster `text` into OUTDIR `out`, with the test's secret.
  Outcome assign(const std::string& text, const std::string& out,
                 std::vector<std::string> more = {}) {
    write(dir_ / "roster.csv", text);
    std::vector<std::string> args = {"--roster", dir_ / "roster.csv",
                                     "--key",    dir_ / "key.txt",
                                     "--secret", secret_,
                                     "--title",  "Homework 1"};
    // The extra options follow the defaults, so a second --title in `more` comes after "Homework
    // 1", and the tests that pass one count on the later title taking effect. OUTDIR goes last, as
    // the one argument without an option name.
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(dir_ / out);
    return run(args);
  }
  std::vector<CsvRecord> rows(const std::string& out) {
    const CsvReading reading = read_csv(read(dir_ / out / "assignment.csv"));
    EXPECT_EQ(reading.error, "");
    return reading.records;
  }
  // Every file below `out`, by its path there.
  std::map<std::string, std::string> files(const std::string& out) {
    // A map sorts by path, so two folders compare equal when they hold the same paths with the
    // same bytes, whatever order the directory is walked in. Keys are relative, such as
    // "keys/20260101.txt", so that the folders' own names don't count.
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / out)) {
      if (entry.is_regular_file()) {
        all[fs::relative(entry.path(), dir_ / out).string()] =
            read(entry.path());
      }
    }
    return all;
  }

  // Root of everything a test makes; TearDown deletes it whole.
  fs::path dir_;
  fs::path secret_;
};

// The checker's CSV of one answers file: its rows, header first.
std::vector<CsvRecord> checked(const fs::path& file) {
  const std::string command =
      quoted(TUTORS_CHECK) + " --csv " + quoted(file.string());
  FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  size_t got = 0;
  // Reads until the pipe ends, since one fread may return only part of the output. Only the `got`
  // bytes just read are appended, as the rest of the buffer is stale.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    text.append(buffer, got);
  }
  pclose(pipe);
  return read_csv(text).records;
}

// Text with no number at its start gives 0, so a blank cell fails the lower bounds tested below
// instead of passing unnoticed.
double number(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

TEST_F(TutorsAssign, EachFormOfClassListGetsEachStudentTheirOwnWorkedProblems) {
  // The ids are in roster order, which is also the order expected of the rows in assignment.csv;
  // the test finds a student's rows by position.
  struct Form {
    const char* name;
    const char* roster;
    std::vector<std::string> ids;
  };
  const Form forms[] = {
      {"Moodle", kMoodle, {"20260101", "20260102", "20260103", "20260104"}},
      {"Canvas", kCanvas, {"20260101", "20260102", "20260103", "20260104"}},
      {"plain", kPlain, {"s01", "s02"}},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    const Outcome done = assign(form.roster, form.name);
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.err, "");
    const std::string csv = read(dir_ / form.name / "assignment.csv");
    // The first three bytes are the UTF-8 byte order mark. Only the start of the file is compared,
    // so columns added after buildbuy's leave this check standing.
    EXPECT_TRUE(csv.starts_with(
        "\xEF\xBB\xBFstudent,name,email,problem,tutor,qstar.demand,"
        "qstar.order_cost,qstar.k_or_c,qstar.carrying_rate,qstar.unit_price,"
        "qstar.extra_cost,qstar.carrying_cost,qstar.weeks_open,"
        "qstar.lead_time,qstar.safety_stock,qstar.order_quantity,"
        "qstar.total_cost,qstar.orders_per_year,qstar.reorder_point,"
        "buildbuy.fixed_cost,buildbuy.variable_cost,buildbuy.buy_price,"
        "buildbuy.break_even,buildbuy.verdict"));
    const std::vector<CsvRecord> records = rows(form.name);
    // One header, then three rows for each student, one for each problem in the key: four students
    // give 1 + 3 * 4 = 13 records.
    ASSERT_EQ(records.size(), 1 + 3 * form.ids.size());
    const std::vector<std::string>& header = records[0].cells;
    // By name: a tutor added to the list brings columns after these.
    const auto column = [&](std::string_view name) {
      const auto at = std::find(header.begin(), header.end(), name);
      EXPECT_NE(at, header.end()) << name;
      return static_cast<size_t>(at - header.begin());
    };
    for (size_t s = 0; s < form.ids.size(); ++s) {
      const fs::path file = dir_ / form.name / "keys" / (form.ids[s] + ".txt");
      ASSERT_TRUE(fs::exists(file)) << file;
      // The student's answers file is genuine and works the row's problems.
      const std::vector<CsvRecord> check = checked(file);
      ASSERT_EQ(check.size(), 4u);
      for (size_t p = 0; p < 3; ++p) {
        // Rows are grouped by student, then by problem. For the second student (s = 1) and the
        // third problem (p = 2) this is record 1 + 3 + 2 = 6.
        const std::vector<std::string>& row = records[1 + 3 * s + p].cells;
        ASSERT_EQ(row.size(), header.size());
        EXPECT_EQ(row[0], form.ids[s]);
        EXPECT_EQ(row[3], std::to_string(p + 1));
        EXPECT_EQ(row[4], p == 1 ? "buildbuy" : "qstar");
        const std::vector<std::string>& again = check[1 + p].cells;
        EXPECT_EQ(again[1], "genuine");
        // Columns 0 to 4 say who and which problem; the tutors' values start at 5. The checker's
        // rows have one leading column fewer, so its cell c - 1 pairs with cell c here. This ties
        // the teacher's CSV to what the student's own file works out to, results included.
        for (size_t c = 5; c < header.size(); ++c) {
          EXPECT_EQ(row[c], again[c - 1]) << header[c];
        }
      }
      const std::vector<std::string>& first = records[1 + 3 * s].cells;
      EXPECT_EQ(first[7], "K");
      const double demand = number(first[5]);
      // The key's first demand is 400 and no --vary is given, so the bounds are 30 percent either
      // way: 400 * 0.7 = 280 and 400 * 1.3 = 520.
      EXPECT_GE(demand, 280);
      EXPECT_LE(demand, 520);
      const std::vector<std::string>& buy = records[2 + 3 * s].cells;
      // Varying the costs must not turn the problem into another kind: the verdict has to stay the
      // same for each student, with a break-even usage that is a real number above 1.
      EXPECT_EQ(buy[column("buildbuy.verdict")], "make above it");
      EXPECT_GT(number(buy[column("buildbuy.break_even")]), 1);
      // The calculated path, with the reorder point, its weeks whole.
      const std::vector<std::string>& third = records[3 + 3 * s].cells;
      EXPECT_EQ(third[7], "C");
      EXPECT_NE(third[18], "");
      EXPECT_EQ(third[12].find('.'), std::string::npos) << third[12];
    }
    EXPECT_TRUE(fs::exists(dir_ / form.name / "cards.html"));
  }
}

TEST_F(TutorsAssign, NoTwoStudentsAndNoStudentAndTheKeyShareAProblem) {
  std::string roster = "id,name\n";
  for (int i = 0; i < 40; ++i) {
    roster += "s" + std::to_string(i) + ",Student " + std::to_string(i) + "\n";
  }
  ASSERT_EQ(assign(roster, "out").status, 0);
  std::map<std::string, std::string> seen;

  const std::vector<CsvRecord> records = rows("out");
  for (size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& row = records[r].cells;
    // The problem's number and its values make the key, leaving out the student, name and email
    // that would make each row differ anyway. With the number in it, rows are compared only with
    // other students' rows for the same problem.
    std::string problem = row[3];
    for (size_t c = 5; c < row.size(); ++c) problem += " " + row[c];
    // emplace leaves an existing entry alone and returns false, so on a repeat `seen` still names
    // the student who had the problem first. The message is built only on failure.
    EXPECT_TRUE(seen.emplace(problem, row[0]).second)
        << row[0] << " repeats " << seen[problem];
  }
}

TEST_F(TutorsAssign, TheSameInputsMakeTheSameFolderAndANewStudentChangesNoOne) {
  ASSERT_EQ(assign(kMoodle, "first").status, 0);
  ASSERT_EQ(assign(kMoodle, "again").status, 0);
  const std::map<std::string, std::string> first = files("first");
  EXPECT_EQ(files("again"), first);
  EXPECT_EQ(first.size(), 6u);  // the CSV, the cards, four keys

  // A student added at the end, and one in the middle, as a gradebook
  // sorted by name puts them.
  std::string added = kMoodle;
  added += "Zoë,Ñúñez,20260105,,Business,z.nunez@school.example,,,1\r\n";
  // "Lucía" opens her row, so inserting at that offset puts a whole new line before it and moves
  // the later students down. Numbers drawn from a student's position in the list would change
  // here.
  const size_t third = added.find("Lucía");
  added.insert(third,
               "Aiko,Mori,20260099,,Business,a.mori@school.example,,,1\r\n");
  ASSERT_EQ(assign(added, "added").status, 0);
  const std::map<std::string, std::string> later = files("added");
  for (const auto& [path, text] : first) {
    // Only the students' files are compared whole; the CSV and the cards cover the whole class and
    // rightly change when it grows.
    if (path.starts_with("keys/")) {
      EXPECT_EQ(later.at(path), text) << path;
    }
  }
  EXPECT_TRUE(later.contains("keys/20260105.txt"));
  EXPECT_TRUE(later.contains("keys/20260099.txt"));
  // Rows are matched by student and problem, such as "20260101/3", because the inserted student
  // shifts their positions. The header row goes in as an entry too, and is compared like the rest.
  std::map<std::string, std::vector<std::string>> before_rows;
  for (const CsvRecord& record : rows("first")) {
    before_rows[record.cells[0] + "/" + record.cells[3]] = record.cells;
  }
  size_t kept = 0;
  for (const CsvRecord& record : rows("added")) {
    const auto found =
        before_rows.find(record.cells[0] + "/" + record.cells[3]);
    // The six rows of the two new students have no counterpart. Counting the matches then shows
    // that no earlier row went missing, which skipping alone would hide.
    if (found == before_rows.end()) continue;
    EXPECT_EQ(record.cells, found->second);
    ++kept;
  }
  EXPECT_EQ(kept, before_rows.size());

  // Another title, another secret: other numbers.
  ASSERT_EQ(assign(kMoodle, "other", {"--title", "Homework 2"}).status, 0);
  EXPECT_NE(files("other").at("keys/20260101.txt"),
            first.at("keys/20260101.txt"));
}

// A key with its writer's name line at the top, as a student's file may
// have: the students' files start where the menu does, and are the same.
TEST_F(TutorsAssign, AKeysNameLineIsNotHandedOut) {
  ASSERT_EQ(assign(kPlain, "plain").status, 0);
  write(dir_ / "key.txt", std::string("Name: Ms Teacher\n") + kKey);
  const Outcome done = assign(kPlain, "named");
  ASSERT_EQ(done.status, 0) << done.err;
  // The whole folders are compared, so the teacher's name would show up in the CSV or the cards as
  // well as in the students' files.
  EXPECT_EQ(files("named"), files("plain"));
}

TEST_F(TutorsAssign, ANewSecretIsMadeForItsOwnerAloneAndSaidSo) {
  // Calls run directly, because assign passes --secret and the program would then have no reason
  // to make one.
  write(dir_ / "roster.csv", kPlain);
  const Outcome done = run({"--roster", dir_ / "roster.csv", "--key",
                            dir_ / "key.txt", dir_ / "out"});
  ASSERT_EQ(done.status, 0) << done.err;
  const fs::path secret = dir_ / "out" / "secret";
  EXPECT_EQ(done.err, "tutors-assign: made a new secret, \"" + secret.string() +
                          "\": keep it, to make the same problems again, and "
                          "hand it to no one\n");
  EXPECT_EQ(read(secret).size(), 32u);
  // Masked to the permission bits and compared for equality: the owner may read and write, and any
  // right for group or others fails the test.
  EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The folder holding only the secret is taken again, with that secret.
  fs::remove_all(dir_ / "again");
  // A folder that isn't empty is otherwise refused, as the "outdir not empty" case shows; a lone
  // file named "secret" is the exception. The empty error output below shows that the old secret
  // was used and no new one announced.
  fs::create_directory(dir_ / "again");
  fs::copy_file(secret, dir_ / "again" / "secret");
  const Outcome again = run({"--roster", dir_ / "roster.csv", "--key",
                             dir_ / "key.txt", dir_ / "again"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(read(dir_ / "again" / "assignment.csv"),
            read(dir_ / "out" / "assignment.csv"));
}

// Whatever a roster holds stays text: in the cards, in the CSV and in the
// keys' file names.
TEST_F(TutorsAssign, RosterTextIsEscapedGuardedAndMadeSafeAsAFileName) {
  // Each row attacks a different place: a path that climbs out of keys/, markup for the cards, a
  // Windows device name as an identifier, a spreadsheet formula as a name, and two identifiers
  // that differ only in case.
  const std::string roster =
      "id,name,email\n"
      "../../evil,<script>alert(1)</script> & Co,x@y\n"
      "CON,\"=HYPERLINK(\"\"http://x\"\")\",\n"
      "Ab,Case One,\n"
      "aB,Case Two,\n";
  const Outcome done = assign(roster, "out", {"--title", "<b>Week 1</b>"});
  ASSERT_EQ(done.status, 0) << done.err;
  const std::string cards = read(dir_ / "out" / "cards.html");
  EXPECT_EQ(cards.find("<script>"), std::string::npos);
  EXPECT_EQ(cards.find("<b>Week"), std::string::npos);
  EXPECT_NE(cards.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co"),
            std::string::npos);
  EXPECT_NE(read(dir_ / "out" / "assignment.csv")
                .find("CON,\"'=HYPERLINK(\"\"http://x\"\")\""),
            std::string::npos);
  size_t keys = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "out" / "keys")) {
    ++keys;
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
    EXPECT_NE(name, "CON.txt");
  }
  EXPECT_EQ(keys, 4u);
  // Taken literally, out/keys/../../evil.txt is evil.txt in dir_, so this is where an unchanged
  // identifier would have put the file.
  EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
  // The CSV, the cards and four keys: no two students share a file.
  EXPECT_EQ(files("out").size(), 6u);
}

// Each input that cannot be used: one line, status 2, and nothing made.
TEST_F(TutorsAssign, InputThatCannotBeUsedIsOneLineAndLeavesNothing) {
  struct Case {
    const char* what;
    std::string roster;
    std::string key;
    std::string secret;  // its bytes; "-" for a folder
    bool outdir_file = false;
    bool outdir_full = false;
    std::string line;
  };
  const std::string plain = kPlain;
  const std::string good = kKey;
  const std::string secret = "a teacher's secret of some length";
  const Case cases[] = {
      {"no form", "given,family\na,b\n", good, secret, false, false,
       "the class list \"R\": line 1: the header is of no class list: it "
       "lacks \"First name\", \"Last name\" (or \"Surname\") and \"ID "
       "number\" (or \"Email address\") of Moodle's, \"Student\" and \"ID\" "
       "of Canvas's, and \"id\" and \"name\" of a plain list's"},
      {"blank id", "id,name\ns1,A\n,B\n", good, secret, false, false,
       "the class list \"R\": line 3: the student has no identifier: \"id\" "
       "and \"email\" are blank"},
      {"repeated id", "id,name\ns1,A\ns2,B\ns1,C\n", good, secret, false, false,
       "the class list \"R\": line 4: the identifier \"s1\" is also on line "
       "2"},
      {"broken quote", "id,name\ns1,\"A\ns2,B\n", good, secret, false, false,
       "the class list \"R\": line 2: a quoted field is never closed"},
      {"empty roster", "id,name\n", good, secret, false, false,
       "the class list \"R\": line 1: the class list has no student"},
      {"no problem", plain, "Q\n", secret, false, false,
       "cannot use the key \"K\": no problem worked in it"},
      {"re-asked", plain, "2\n\n1000\n5\n15\nY\n1000\n5\n16\nN\nN\nQ\n", secret,
       false, false,
       "cannot use the key \"K\": problem 1 is asked again by the tutor; give "
       "its data once"},
      {"refused value", plain,
       "1\n\n\n\n400\n25\nC\n1.5\n0.3\n40\n1\nN\nN\nQ\n", secret, false, false,
       "cannot use the key \"K\": problem 1 is asked again by the tutor; give "
       "its data once"},
      // Two answers files joined: the second session's problems would be
      // dropped, and handed out with the key's own numbers.
      {"two sessions", plain,
       "1\n\n\n\n432\n25\nF\n7\nE\nA\nD\n5\n\n2951\n7\n20\nI\nP\nA\n", secret,
       false, false,
       "cannot use the key \"K\": a second session starts on line 12, after "
       "the menu's Q: work all the problems in one session, typing the next "
       "tutor's number in place of Q"},
      {"short secret", plain, good, "short", false, false,
       "the secret \"S\" is too short: 5 bytes, under 16"},
      {"secret a folder", plain, good, "-", false, false,
       "cannot read the secret \"S\": it is a folder"},
      {"outdir a file", plain, good, secret, true, false,
       "\"O\" is a file, not a folder"},
      {"outdir not empty", plain, good, secret, false, true,
       "\"O\" is not empty: it holds \"notes.txt\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / "case";
    // Starts each case from an empty folder, so that output left by one case can't make the next
    // pass or fail.
    fs::remove_all(folder);
    fs::create_directory(folder);
    write(folder / "roster.csv", c.roster);
    write(folder / "key.txt", c.key);
    const fs::path secret_path = folder / "my.secret";
    if (c.secret == "-") {
      fs::create_directory(secret_path);
    } else {
      write(secret_path, c.secret);
    }
    const fs::path out = folder / "out";
    if (c.outdir_file) write(out, "a file\n");
    if (c.outdir_full) {
      fs::create_directory(out);
      write(out / "notes.txt", "mine\n");
    }
    const Outcome done =
        run({"--roster", folder / "roster.csv", "--key", folder / "key.txt",
             "--secret", secret_path, out});
    std::string line = c.line;
    for (const auto& [mark, path] :
         {std::pair<std::string, fs::path>{"\"R\"", folder / "roster.csv"},
          {"\"K\"", folder / "key.txt"},
          {"\"S\"", secret_path},
          {"\"O\"", out}}) {
      // The mark includes its quotes, so a plain capital R or S elsewhere in the message is left
      // alone. A case that doesn't mention a path simply has no match.
      const size_t at = line.find(mark);
      if (at != std::string::npos) {
        line.replace(at, mark.size(), "\"" + path.string() + "\"");
      }
    }
    EXPECT_EQ(done.err, "tutors-assign: " + line + "\n");
    EXPECT_EQ(done.status, 2);
    // "Nothing made" depends on what was there: a full folder must still hold just notes.txt, and
    // an OUTDIR that did not exist must still not exist.
    if (c.outdir_full) {
      EXPECT_EQ(files("case/out").size(), 1u);
    } else if (!c.outdir_file) {
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

TEST_F(TutorsAssign, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The names k, r and out are not files made by the test, yet the errors speak of the options:
  // these mistakes have to be found before any input is opened.
  const Case cases[] = {
      {{"--key", "k", "out"}, "no class list: give --roster ROSTER"},
      {{"--roster", "r", "out"}, "no key: give --key KEY"},
      {{"--roster", "r", "--key", "k"}, "no OUTDIR to make"},
      {{"--roster", "r", "--key", "k", "--vary", "100", "out"},
       "option '--vary' needs a percent from 0 to under 100, not \"100\""},
      {{"--roster", "r", "--key", "k", "--colour", "out"},
       "unrecognized option '--colour'"},
      {{"--roster"}, "option '--roster' needs a value"},
  };
  for (const Case& c : cases) {
    const Outcome done = run(c.args);
    EXPECT_EQ(done.status, 2);
    // Unlike unusable input, a usage error adds a second line pointing to --help; both exit with
    // status 2.
    EXPECT_EQ(done.err, "tutors-assign: " + c.line +
                            "\nTry 'tutors-assign --help' for more "
                            "information.\n");
  }
  // Both must succeed by themselves, without the otherwise required roster, key and OUTDIR.
  EXPECT_EQ(run({"--help"}).status, 0);
  EXPECT_EQ(run({"--version"}).status, 0);
}

}  // namespace
}  // namespace assign
