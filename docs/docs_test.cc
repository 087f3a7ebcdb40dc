// What the docs promise, run as they say it: the teachers' answer key
// against the real programs, and the README's tarball steps into empty
// prefixes, followed by a whole round of the menu from there. (That the
// students' guide prints on one page is measured by printing it:
// web/test/print.test.mjs.)
//
// The answer key's form, read out of docs/teachers.md: each problem is a
// fenced block whose info string is "answers", an answers file for tutors
// (one answer a line, an empty line being Enter alone, from the menu's
// first question to its Q), and the next fenced block, whose info string
// is "results", holds lines the session shows, each a whole line as
// printed, in the order they are shown.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "qstar/qstar_test_screens.h"
#include "testing/registry.h"
#include "testing/session.h"
#include "testing/session_script.h"
#include "testing/test_support.h"
#include "tutors/tutors_test_screens.h"

namespace {

using testing_support::expect_session;
using testing_support::Input;
using testing_support::program_path;
using testing_support::Result;
using testing_support::ScratchFolder;
using testing_support::Session;

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  EXPECT_TRUE(file) << "cannot write " << path;
}

// A fenced block of a Markdown text, its fences at the start of a line.
struct Block {
  std::string info;     // what follows the opening fence
  std::string text;     // its lines, each ended by a line end
  std::string heading;  // the last heading before it
  size_t line = 0;      // the opening fence's line, from 1
};

std::vector<Block> fenced_blocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream lines(markdown);
  std::string line, heading;
  size_t number = 0;
  Block* open = nullptr;
  while (std::getline(lines, line)) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (open != nullptr) {
        open = nullptr;
      } else {
        blocks.push_back({line.substr(3), "", heading, number});
        open = &blocks.back();
      }
    } else if (open != nullptr) {
      open->text += line + "\n";
    } else if (line.rfind("#", 0) == 0) {
      heading = line;
    }
  }
  EXPECT_EQ(open, nullptr) << "a fence is left open";
  return blocks;
}

// Where `line` stands in `shown` as a whole line at or after `from`, or
// npos.
size_t find_line(const std::string& shown, const std::string& line,
                 size_t from) {
  for (size_t at = shown.find(line + "\n", from); at != std::string::npos;
       at = shown.find(line + "\n", at + 1)) {
    if (at == 0 || shown[at - 1] == '\n' || shown[at - 1] == '\f') return at;
  }
  return std::string::npos;
}

// Runs `program` with standard input from a file of `answers`, as a
// teacher re-runs a student's answers (`tutors < answers.txt`), or through
// a pipe in one piece (`cat answers.txt | tutors`); with `only_on_path`
// PATH is that folder alone, with no stand-in menu.
Result run_answers(const std::string& program, const std::string& answers,
                   const std::string& only_on_path = "",
                   Input mode = Input::kPath) {
  const ScratchFolder scratch;
  const std::string path = scratch.path() + "/answers.txt";
  write_file(path, answers);
  Session session;
  session.input_mode = mode;
  session.input_path = path;
  if (mode == Input::kPipe) session.input = {{answers}};
  session.path_first = only_on_path;
  session.path_only = !only_on_path.empty();
  return testing_support::run(program, session);
}

TEST(TeachersGuide, AnswerKeyIsWhatTheProgramsShow) {
  const std::vector<Block> blocks =
      fenced_blocks(read_file(TUTORS_SOURCE_DIR "/docs/teachers.md"));
  size_t problems = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].info != "answers") continue;
    ++problems;
    SCOPED_TRACE("docs/teachers.md:" + std::to_string(blocks[i].line) + ": " +
                 blocks[i].heading);
    ASSERT_TRUE(i + 1 < blocks.size() && blocks[i + 1].info == "results")
        << "an answers block with no results block after it";
    const Result result = run_answers(program_path("tutors"), blocks[i].text);
    // Through a pipe, each program reads no further than its own answers,
    // so the same session shows the same screens.
    EXPECT_EQ(
        run_answers(program_path("tutors"), blocks[i].text, "", Input::kPipe)
            .out,
        result.out)
        << "through a pipe";
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    // The session ends at the menu, by its Q: the answers kept in step
    // with the questions to the end.
    const std::string end = tutors_screens::kQuestion + "Q\n";
    EXPECT_TRUE(result.out.size() >= end.size() &&
                result.out.compare(result.out.size() - end.size(), end.size(),
                                   end) == 0)
        << "the session does not end at the menu's Q:\n"
        << result.out;
    std::istringstream expected(blocks[i + 1].text);
    size_t at = 0;
    for (std::string line; std::getline(expected, line);) {
      const size_t found = find_line(result.out, line, at);
      EXPECT_NE(found, std::string::npos)
          << "not shown, or not in this order: \"" << line << "\"\n"
          << "the session showed:\n"
          << result.out;
      if (found == std::string::npos) break;
      at = found + line.size() + 1;
    }
  }
  EXPECT_GT(problems, 0u) << "no answers block in docs/teachers.md";
}

// The README's tarball block: the fenced block after its heading.
std::string readme_tarball_steps() {
  const std::vector<Block> blocks =
      fenced_blocks(read_file(TUTORS_SOURCE_DIR "/README.md"));
  for (const Block& block : blocks) {
    if (block.heading == "### Any Linux: the tarball" && block.info == "sh") {
      return block.text;
    }
  }
  ADD_FAILURE() << "README.md has no sh block under its tarball heading";
  return "";
}

std::string replaced(std::string text, const std::string& from,
                     const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// `text` quoted as one word for the shell.
std::string quoted(const std::string& text) {
  return "'" + replaced(text, "'", "'\\''") + "'";
}

// Makes in `folder` the tarball that `steps` unpack, as the release lays
// it out: the build installed with the prefix /, in one folder. Each
// program ends with the bytes of `release`, which it runs the same with,
// so that one release's programs are told from another's.
void make_tarball(const std::string& steps, const std::string& folder,
                  const std::string& release) {
  const std::string tar = "tar -xzf ";
  const size_t at = steps.find(tar);
  ASSERT_NE(at, std::string::npos) << "the steps unpack no tarball";
  const std::string name = steps.substr(
      at + tar.size(),
      steps.find_first_of(" \n", at + tar.size()) - at - tar.size());
  const std::string suffix = ".tar.gz";
  ASSERT_TRUE(
      name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      << name;
  const std::string top = name.substr(0, name.size() - suffix.size());
  const std::string command =
      "rm -rf " + quoted(folder + "/" + top) +
      " && DESTDIR=" + quoted(folder + "/" + top) + " " + quoted(TUTORS_CMAKE) +
      " --install " + quoted(TUTORS_BUILD_DIR) + " --prefix / >/dev/null" +
      " && for program in " + quoted(folder + "/" + top) +
      "/bin/*; do printf %s " + quoted(release) +
      " >>\"$program\"; done && tar -czf " + quoted(folder + "/" + name) +
      " -C " + quoted(folder) + " " + quoted(top) + " && rm -r " +
      quoted(folder + "/" + top);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs `steps` as a shell script, line by line as a shell that they are
// pasted into runs them (they stop on a failure themselves), in `folder`,
// with HOME set to `home`; what they print goes to `folder`/steps.out.
int run_steps(const std::string& steps, const std::string& folder,
              const std::string& home) {
  write_file(folder + "/steps.sh", steps);
  const std::string command = "cd " + quoted(folder) +
                              " && HOME=" + quoted(home) +
                              " sh steps.sh >steps.out 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The lines of `markdown` between "<!-- begin NAME" and "<!-- end NAME -->",
// as a Markdown text of their own.
std::string region(const std::string& markdown, const std::string& name) {
  const size_t begin = markdown.find("<!-- begin " + name);
  const size_t end = markdown.find("<!-- end " + name + " -->");
  EXPECT_NE(begin, std::string::npos) << "no region " << name;
  EXPECT_NE(end, std::string::npos) << "no end of region " << name;
  if (begin == std::string::npos || end == std::string::npos || end < begin) {
    return "";
  }
  const size_t from = markdown.find('\n', begin) + 1;
  return markdown.substr(from, end - from);
}

// The first fenced block of `markdown` whose info string is `info`.
std::string block(const std::string& markdown, const std::string& info) {
  for (const Block& b : fenced_blocks(markdown)) {
    if (b.info == info) return b.text;
  }
  ADD_FAILURE() << "no " << info << " block";
  return "";
}

// `line`'s cells, split at `separator` (no cell of the example holds one
// quoted).
std::vector<std::string> cells(const std::string& line, char separator) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, separator)) out.push_back(cell);
  if (!line.empty() && line.back() == separator) out.push_back("");
  return out;
}

// The Markdown table of `markdown` holds, under each column it names, what
// the CSV `csv` holds in the column of that name, row for row; a cell
// "`(empty)`"-free, as a spreadsheet shows it (an empty cell is empty).
void expect_table_of_csv(const std::string& markdown, const std::string& csv) {
  std::vector<std::vector<std::string>> table;
  std::istringstream lines(markdown);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') continue;
    std::vector<std::string> row = cells(line.substr(1, line.size() - 2), '|');
    for (std::string& cell : row) {
      cell = cell.substr(cell.find_first_not_of(' ') == std::string::npos
                             ? cell.size()
                             : cell.find_first_not_of(' '));
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    }
    if (row.front().find("---") == std::string::npos) table.push_back(row);
  }
  std::vector<std::vector<std::string>> rows;
  std::istringstream csv_lines(csv);
  for (std::string line; std::getline(csv_lines, line);) {
    rows.push_back(cells(line, ','));
  }
  ASSERT_FALSE(table.empty()) << "no table";
  ASSERT_EQ(table.size(), rows.size()) << "the table's rows, the header's too";
  for (size_t column = 0; column < table[0].size(); ++column) {
    const auto named =
        std::find(rows[0].begin(), rows[0].end(), table[0][column]);
    ASSERT_NE(named, rows[0].end()) << "no CSV column " << table[0][column];
    const size_t at = static_cast<size_t>(named - rows[0].begin());
    for (size_t row = 1; row < rows.size(); ++row) {
      ASSERT_LT(column, table[row].size());
      ASSERT_LT(at, rows[row].size());
      EXPECT_EQ(table[row][column], rows[row][at])
          << "row " << row << ", column " << table[0][column];
    }
  }
}

// The teachers' guide's example of the check, run: the hand-ins its text
// describes, made from its answer key's first problem, checked by the real
// tutors-check, whose report and CSV must be the guide's to the byte, and
// the CSV's table as a spreadsheet shows it, cell for cell.
TEST(TeachersGuide, CheckExampleIsWhatTutorsCheckShows) {
  // Every build with this test makes tutors-check (docs/CMakeLists.txt),
  // so a checker missing is a failure, never a reason to pass.
  const std::string checker = program_path("tutors-check");
  ASSERT_TRUE(std::filesystem::exists(checker)) << "no " << checker;
  const std::string guide = read_file(TUTORS_SOURCE_DIR "/docs/teachers.md");
  const std::string key = block(guide, "answers");  // problem 1
  ASSERT_NE(key, "");
  const Result worked = run_answers(program_path("tutors"), key);
  ASSERT_EQ(worked.exit_status, 0);
  // As Save session saves it; then with a result changed by hand; then
  // stopped before the results' screen.
  const std::string saved = testing_support::saved_form(worked.out);
  const std::string result = "The Economic Order Quantity is  200  units.";
  const size_t at = saved.find(result);
  ASSERT_NE(at, std::string::npos) << saved;
  std::string edited = saved;
  edited.replace(at + result.find("200"), 3, "250");
  // Stopped in the middle of the problem: after the annual demand.
  const size_t demand = saved.find("1200\n", saved.find("following data"));
  ASSERT_NE(demand, std::string::npos) << saved;
  const ScratchFolder scratch;
  std::filesystem::create_directories(scratch.path() + "/hand-ins");
  write_file(scratch.path() + "/key.txt", key);
  write_file(scratch.path() + "/hand-ins/ana.txt", saved);
  write_file(scratch.path() + "/hand-ins/ben.txt", edited);
  write_file(scratch.path() + "/hand-ins/cai.txt", saved.substr(0, demand + 5));
  for (const char* example : {"check-example", "csv-example"}) {
    SCOPED_TRACE(example);
    const bool csv = std::string(example) == "csv-example";
    const std::string command =
        "cd " + quoted(scratch.path()) + " && " + quoted(checker) +
        " --key key.txt" + (csv ? " --csv" : "") +
        " hand-ins/ana.txt hand-ins/ben.txt hand-ins/cai.txt >out.txt";
    // One hand-in differs: status 1.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
    std::string shown = read_file(scratch.path() + "/out.txt");
    if (csv) {
      // The file's byte order mark, which the guide's text leaves out.
      EXPECT_EQ(shown.substr(0, 3), "\xEF\xBB\xBF");
      shown = replaced(shown.substr(shown.starts_with("\xEF\xBB\xBF") ? 3 : 0),
                       "\r\n", "\n");
    }
    EXPECT_EQ(block(region(guide, example), csv ? "csv" : "text"), shown);
    if (csv) expect_table_of_csv(region(guide, example), shown);
  }
}

// The answers block of the guide's problem whose heading starts
// "#### Problem N:".
std::string answer_key_problem(const std::string& guide, int n) {
  const std::string heading = "#### Problem " + std::to_string(n) + ":";
  for (const Block& b : fenced_blocks(guide)) {
    if (b.info == "answers" && b.heading.starts_with(heading)) return b.text;
  }
  ADD_FAILURE() << "no answers block under " << heading;
  return "";
}

// A CSV of the suite as the guide shows it: its byte order mark, which
// every such file starts with, left out, and its line ends as LF.
std::string shown_csv(const std::string& csv) {
  EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF")) << "no byte order mark";
  return replaced(csv.substr(csv.starts_with("\xEF\xBB\xBF") ? 3 : 0), "\r\n",
                  "\n");
}

// The first card of a cards.html as a student reads it: each line of it
// without its tags, an item of a list after "- ", the HTML escapes undone,
// and no empty line.
std::string first_card_text(const std::string& html) {
  const std::string open = "<section class=\"card\">\n";
  const size_t begin = html.find(open);
  const size_t end = html.find("</section>", begin);
  EXPECT_NE(begin, std::string::npos) << html;
  if (begin == std::string::npos || end == std::string::npos) return "";
  std::istringstream lines(
      html.substr(begin + open.size(), end - begin - open.size()));
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    std::string shown = line.starts_with("<li>") ? "- " : "";
    for (size_t at = 0; at < line.size(); ++at) {
      if (line[at] == '<') {
        at = line.find('>', at);
        if (at == std::string::npos) break;
      } else {
        shown += line[at];
      }
    }
    for (const auto& [escape, character] : {std::pair{"&#39;", "'"},
                                            {"&quot;", "\""},
                                            {"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&amp;", "&"}}) {
      shown = replaced(shown, escape, character);
    }
    if (!shown.empty()) text += shown + "\n";
  }
  return text;
}

// Runs `command` in `folder`, its standard output into `folder`/out.txt and
// its standard error into `folder`/err.txt; its exit status.
int run_in(const std::string& folder, const std::string& command) {
  const std::string line =
      "cd " + quoted(folder) + " && " + command + " >out.txt 2>err.txt";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The teachers' guide's assignment, the loop run as the guide runs it: its
// Canvas class list and example secret, written in the guide, and its key,
// the answer key's problems 1 and 5 in one session, given to the real
// tutors-assign; each student's card; the hand-ins, each student's own
// answers run through the programs and saved as Save session saves them,
// named as Canvas's download names them (Jonas's a copy of Amara's file,
// Lucía's late, none from Seán); and the real tutors-check's report and
// grades. Each must be the guide's to the byte.
TEST(TeachersGuide, AssignmentExampleIsWhatTheProgramsMake) {
  const std::string assigner = program_path("tutors-assign");
  const std::string checker = program_path("tutors-check");
  ASSERT_TRUE(std::filesystem::exists(assigner)) << "no " << assigner;
  ASSERT_TRUE(std::filesystem::exists(checker)) << "no " << checker;
  const std::string guide = read_file(TUTORS_SOURCE_DIR "/docs/teachers.md");
  const std::string roster = block(guide, "csv roster.csv");
  const std::string secret = block(guide, "text example.secret");
  ASSERT_NE(roster, "");
  ASSERT_GE(secret.size(), 16u) << "tutors-assign takes no shorter secret";
  std::string key = answer_key_problem(guide, 1);
  ASSERT_TRUE(key.ends_with("\nQ\n")) << key;
  key = key.substr(0, key.size() - 2) + answer_key_problem(guide, 5);
  EXPECT_EQ(block(region(guide, "assign-key"), "text"), key);

  const ScratchFolder scratch;
  const std::string folder = scratch.path();
  write_file(folder + "/roster.csv", roster);
  write_file(folder + "/key.txt", key);
  write_file(folder + "/example.secret", secret);
  const std::string assign =
      quoted(assigner) + " --roster roster.csv --key key.txt --secret ";
  // A first run makes its secret and says so; the guide's, with the
  // example secret, says nothing.
  std::filesystem::create_directories(folder + "/first-run");
  write_file(folder + "/first-run/roster.csv", roster);
  write_file(folder + "/first-run/key.txt", key);
  EXPECT_EQ(run_in(folder + "/first-run",
                   assign + "om101.secret --title 'Inventory 1' inventory-1"),
            0);
  EXPECT_EQ(block(region(guide, "assign-example"), "text"),
            read_file(folder + "/first-run/err.txt"));
  // As the guide says of a new secret: 32 bytes, readable by its owner
  // alone.
  const auto made = std::filesystem::status(folder + "/first-run/om101.secret");
  EXPECT_EQ(std::filesystem::file_size(folder + "/first-run/om101.secret"),
            32u);
  EXPECT_EQ(
      made.permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(run_in(folder, assign + "example.secret --title 'Inventory 1' "
                                    "inventory-1"),
            0)
      << read_file(folder + "/err.txt");
  EXPECT_EQ(read_file(folder + "/err.txt"), "");
  const std::string outdir = folder + "/inventory-1";
  EXPECT_EQ(block(region(guide, "assignment-example"), "csv"),
            shown_csv(read_file(outdir + "/assignment.csv")));
  EXPECT_EQ(block(region(guide, "card-example"), "text"),
            first_card_text(read_file(outdir + "/cards.html")));

  // Each student's session as the page saves it, with their name.
  const auto saved = [&](const std::string& id, const std::string& name) {
    const Result worked = run_answers(
        program_path("tutors"), read_file(outdir + "/keys/" + id + ".txt"));
    EXPECT_EQ(worked.exit_status, 0) << id;
    return "Name: " + name + "\n" + testing_support::saved_form(worked.out);
  };
  const std::string amara = saved("20260101", "Amara Okafor");
  const std::vector<std::pair<std::string, std::string>> hand_ins = {
      {"fernándezruizlucía_LATE_7003_310003_tutors-session-2027-01-12-091502-"
       "Lucía-Fernández-Ruiz.txt",
       saved("20260103", "Lucía Fernández Ruiz")},
      {"müllerjonas_7002_310002_tutors-session-2027-01-11-160305-Jonas-Müller."
       "txt",
       amara},
      {"okaforamara_7001_310001_tutors-session-2027-01-11-154210-Amara-Okafor."
       "txt",
       amara},
  };
  std::filesystem::create_directories(folder + "/hand-ins");
  std::string listed;
  for (const auto& [name, text] : hand_ins) {
    write_file(folder + "/hand-ins/" + name, text);
    listed += name + "\n";
  }
  EXPECT_EQ(block(region(guide, "hand-ins-example"), "text"), listed);

  const std::string mark = quoted(checker) +
                           " --assignment inventory-1/assignment.csv"
                           " --roster roster.csv";
  // Every file is genuine and matched to one student: status 0.
  EXPECT_EQ(run_in(folder, mark + " hand-ins/"), 0)
      << read_file(folder + "/err.txt");
  const std::string report = read_file(folder + "/out.txt");
  EXPECT_EQ(block(region(guide, "mark-example"), "text"), report);
  // What the guide's words say of it: Jonas's copy scores 0, naming
  // whose problems it works; Seán handed in nothing.
  EXPECT_NE(report.find("Jonas Müller         20260102   genuine             "
                        "0/2    works Amara Okafor's\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Seán O'Connor (20260104): no hand-in\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(run_in(folder, mark + " --grades --title 'Inventory 1' hand-ins/"),
            0);
  const std::string grades = shown_csv(read_file(folder + "/out.txt"));
  EXPECT_EQ(block(region(guide, "grades-example"), "csv"), grades);
  // Canvas's form, for the Canvas class list: the points possible on the
  // second row, Jonas's 0 and Seán's empty cell.
  EXPECT_TRUE(grades.starts_with(
      "Student,ID,SIS User ID,SIS Login ID,Section,Inventory 1\n"
      "Points Possible,,,,,2\n"))
      << grades;
  EXPECT_NE(grades.find("\"Müller, Jonas\",7002,20260102,jmueller,OM 101 "
                        "Section A,0\n"),
            std::string::npos)
      << grades;
  EXPECT_TRUE(grades.ends_with(
      "\"O'Connor, Seán\",7004,20260104,soconnor,OM 101 Section B,\n"))
      << grades;
}

// The folder the tarball of `steps` unpacks into: its name without .tar.gz.
std::string unpacked(const std::string& steps) {
  const std::string tar = "tar -xzf ";
  const size_t at = steps.find(tar) + tar.size();
  const std::string name =
      steps.substr(at, steps.find_first_of(" \n", at) - at);
  return name.substr(0, name.size() - std::string(".tar.gz").size());
}

// A program of the suite started from `path` and kept running, reading
// from a pipe that nothing writes to, until the end of the scope.
class Running {
 public:
  explicit Running(const std::string& path) {
    int ends[2];
    if (pipe(ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(ends[0], 0);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      close(ends[0]);
      close(ends[1]);
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[0]);
    input_ = ends[1];
    // Running once the process is that program, not the fork before it.
    for (int tries = 0; tries < 500 && !running(path); ++tries) usleep(10000);
  }
  ~Running() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) close(input_);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // Whether the process runs the file at `path` (as it was when started).
  bool running(const std::string& path) const {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink(
        "/proc/" + std::to_string(pid_) + "/exe", error);
    return !error && (exe == path || exe == path + " (deleted)");
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

TEST(Readme, TarballStepsInstallInAnyPrefixAndTheMenuComesBack) {
  const std::string steps = readme_tarball_steps();
  ASSERT_NE(steps.find("/usr/local"), std::string::npos) << steps;
  const ScratchFolder scratch;
  const std::string downloads = scratch.path() + "/downloads";
  std::filesystem::create_directories(downloads);
  const std::string home = scratch.path() + "/a teacher";
  std::filesystem::create_directories(home);
  const struct {
    const char* what;
    std::string prefix;     // as the steps are given it
    std::string installed;  // where that is
  } prefixes[] = {
      // Holding none of the folders the steps copy into.
      {"an empty /usr/local", scratch.path() + "/usr/local",
       scratch.path() + "/usr/local"},
      // A new account's, without root; its HOME holds a blank.
      {"a new ~/.local", "~/.local", home + "/.local"},
  };
  // qstar worked once, to its hand-over, and Q at the menu after it:
  // through the menu, and started on its own, which comes back to the
  // menu installed with it.
  const std::string problem = "\n\n\n400\n25\nK\n2\nN\nN\n";
  const std::string worked =
      qstar_screens::pages() + qstar_screens::data_entry("400", "25", "K") +
      qstar_screens::direct_path("2") +
      qstar_screens::results(" 100 ", " 200 ", " 4 ", "N") +
      qstar_screens::repeat("N");
  const std::string answers = "1\n" + problem + "Q\n";
  const std::string shown =
      tutors_screens::menu({"1"}) + worked + tutors_screens::menu({"Q"});
  for (const auto& p : prefixes) {
    SCOPED_TRACE(p.what);
    const std::string these = replaced(steps, "/usr/local", p.prefix);
    const std::string bin = p.installed + "/bin";
    // Once into the empty prefix, and then a later release over what it
    // installed, while a student is in qstar: the running program cannot
    // be written over ("Text file busy"), only replaced.
    for (const char* release : {"release 1", "release 2"}) {
      SCOPED_TRACE(release);
      make_tarball(steps, downloads, release);
      std::optional<Running> student;
      if (std::filesystem::exists(bin + "/qstar")) {
        student.emplace(bin + "/qstar");
        ASSERT_TRUE(student->running(bin + "/qstar"));
      }
      ASSERT_EQ(run_steps(these, downloads, home), 0)
          << these << read_file(downloads + "/steps.out");
      ASSERT_TRUE(std::filesystem::exists(bin + "/tutors"));
      // Every program installed is this release's.
      size_t programs = 0;
      for (const auto& entry : std::filesystem::directory_iterator(
               downloads + "/" + unpacked(steps) + "/bin")) {
        ++programs;
        const std::string name = entry.path().filename();
        EXPECT_TRUE(read_file(bin + "/" + name) == read_file(entry.path()))
            << name << " is not the one of " << release;
      }
      // The suite's programs, and the teacher's checker and assigner
      // beside them.
      EXPECT_EQ(programs, testing_support::programs().size() + 2);
      EXPECT_TRUE(std::filesystem::exists(bin + "/tutors-check"));
      EXPECT_TRUE(std::filesystem::exists(bin + "/tutors-assign"));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bin),
                              std::filesystem::directory_iterator()),
                static_cast<std::ptrdiff_t>(programs))
          << "a file is left beside the programs";
      // Started as a student starts it, with no other menu about.
      expect_session(run_answers(bin + "/tutors", answers, bin), shown);
      expect_session(run_answers(bin + "/qstar", problem + "Q\n", bin),
                     worked + tutors_screens::menu({"Q"}));
    }
    if (std::filesystem::exists("/usr/bin/man")) {
      // man finds the pages through PATH.
      const std::string where = scratch.path() + "/man-w";
      const std::string command =
          "env -u MANPATH PATH=" + quoted(p.installed + "/bin:/usr/bin:/bin") +
          " man -w qstar >" + quoted(where);
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      EXPECT_EQ(read_file(where), p.installed + "/share/man/man1/qstar.1\n");
    }
  }
}

TEST(Readme, TarballStepsStopAtTheFirstFailureWithItsStatus) {
  // A prefix whose folder for the manual pages cannot be made (a file
  // stands there): the steps stop there, with a status that is not 0,
  // and copy no program.
  const std::string steps = readme_tarball_steps();
  const ScratchFolder scratch;
  const std::string downloads = scratch.path() + "/downloads";
  std::filesystem::create_directories(downloads);
  make_tarball(steps, downloads, "release 1");
  const std::string prefix = scratch.path() + "/usr/local";
  std::filesystem::create_directories(prefix + "/share/man");
  write_file(prefix + "/share/man/man1", "not a folder\n");
  EXPECT_NE(run_steps(replaced(steps, "/usr/local", prefix), downloads,
                      scratch.path()),
            0);
  EXPECT_FALSE(std::filesystem::exists(prefix + "/bin/tutors"));
  EXPECT_EQ(read_file(downloads + "/steps.out").find("installed in"),
            std::string::npos)
      << read_file(downloads + "/steps.out");
}

}  // namespace
