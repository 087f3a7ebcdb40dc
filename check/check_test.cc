// tutors-check against the forms a hand-in comes in, made from the suite's
// own session scripts (the menu's loop through one problem of every tutor,
// whose screens the screen builders write from the programs' texts): each
// form is genuine; an edit is found at its line; a session cut short is
// incomplete; bad input is refused and the rest still checked; key
// problems are matched by their data; and the program's CSV, statuses,
// options and memory, run as a program.

#include "check/check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check/programs.h"
#include "pictures/svg_reader.h"
#include "testing/registry.h"
#include "testing/session.h"
#include "testing/session_script.h"

extern char** environ;

namespace {

using check::FileReport;

// A file of this test's own, so that tests run side by side share none.
std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "tutors_check_" + std::to_string(::getpid()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + name;
}

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = temp_path(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<FileReport> check_all(const std::vector<std::string>& paths,
                                  const std::string& key = "") {
  std::vector<FileReport> reports;
  std::string key_error;
  check::check_files(
      paths, key, [&](FileReport&& report) { reports.push_back(report); },
      [&](const std::string& reason) { key_error = reason; }, [] { return 0; });
  EXPECT_EQ(key_error, "");
  return reports;
}

FileReport check_one(const std::string& name, const std::string& text) {
  const std::vector<FileReport> reports = check_all({write_file(name, text)});
  EXPECT_EQ(reports.size(), 1u);
  return reports.empty() ? FileReport{} : reports[0];
}

std::string replace_all(std::string text, const std::string& from,
                        const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string replace_first(std::string text, const std::string& from,
                          const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The number of the line (from 1) on which `text` first stands in `file`.
size_t line_of(const std::string& file, const std::string& text) {
  const size_t at = file.find(text);
  EXPECT_NE(at, std::string::npos) << text;
  size_t line = 1;
  for (size_t i = 0; i < at && i < file.size(); ++i) line += file[i] == '\n';
  return line;
}

// Whether the programs under test are another platform's, run through an
// emulator (testing/run_elsewhere).
bool elsewhere() {
  const char* runner = std::getenv("TUTORS_RUNNER");
  return runner != nullptr && *runner != '\0';
}

// The menu's loop: one problem of every tutor, then Q, as a pipe shows it.
const testing_support::SessionScript& loop() {
  return testing_support::find_program("tutors")->session("loop");
}
std::string pipe_form() { return testing_support::transcript_of(loop()); }
std::string answers_form() {
  return testing_support::typed(testing_support::answers_of(loop()));
}

const std::string kMenuQuestion =
    "Please enter the number of a tutor, or Q to quit: ";

// The page's saved session: no form feed, each later cleared screen after
// a rule line of 80 '-'.
std::string page_form(const std::string& pipe) {
  std::string out;
  bool first = true;
  for (const char c : pipe) {
    if (c != '\f') {
      out += c;
      first = false;
      continue;
    }
    if (first) continue;
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += std::string(80, '-') + "\n";
  }
  return out;
}

// script(1) as it records a terminal: its header and footer, CR LF, and
// the first menu answer typed as 7, erased by the terminal's echo (BS SP
// BS), then 1.
std::string script_xterm(const std::string& pipe) {
  std::string screens =
      replace_first(pipe, kMenuQuestion + "1\n", kMenuQuestion + "7\b \b1\n");
  screens = replace_all(screens, "\f", "\x1b[H\x1b[2J");
  screens = replace_all(screens, "\n", "\r\n");
  return "Script started on 2026-12-25 09:00:00+00:00 [TERM=\"xterm-256color\""
         " TTY=\"/dev/pts/3\" COLUMNS=\"80\" LINES=\"24\"]\n"
         "\x1b]0;tutors\x07\x1b[?2004l\x1b[?1h\x1b=" +
         screens +
         "\x1b[0m\r\nScript done on 2026-12-25 09:05:00+00:00 "
         "[COMMAND_EXIT_CODE=\"0\"]\n";
}

// TERM=dumb under script(1): form feeds, CR LF, and the erase as a viewer
// shows it in caret form.
std::string script_dumb(const std::string& pipe) {
  std::string screens =
      replace_first(pipe, kMenuQuestion + "1\n", kMenuQuestion + "7^H ^H1\n");
  return "Script started on 2026-12-25 09:00:00+00:00 [TERM=\"dumb\"]\n" +
         replace_all(screens, "\n", "\r\n") +
         "\r\nScript done on 2026-12-25 09:05:00+00:00\n";
}

size_t tutor_count() {
  size_t count = 0;
  for (const check::Program& program : check::kPrograms) {
    count += program.record != nullptr;
  }
  return count;
}

struct Form {
  const char* name;
  std::string (*make)();
};

const Form kForms[] = {
    {"answers", [] { return answers_form(); }},
    {"pipe", [] { return pipe_form(); }},
    {"crlf_export", [] { return replace_all(pipe_form(), "\n", "\r\n"); }},
    {"cmd_c", [] { return replace_all(pipe_form(), "\n", "\r\n") + "\r\n"; }},
    {"page_saved", [] { return page_form(pipe_form()); }},
    {"page_saved_old", [] { return pipe_form(); }},
    {"page_saved_no_last_line_end",
     [] {
       std::string page = page_form(pipe_form());
       page.pop_back();
       return page;
     }},
    {"script_xterm", [] { return script_xterm(pipe_form()); }},
    {"script_dumb", [] { return script_dumb(pipe_form()); }},
    // Recorded from a shell: its prompt and the command before the first
    // screen, and the prompt and exit after the last.
    {"script_from_a_shell",
     [] {
       std::string text = script_xterm(pipe_form());
       const size_t header_end = text.find('\n') + 1;
       text.insert(header_end, "\x1b[01;32mana@lab\x1b[00m:~$ tutors\r\n");
       text.insert(text.rfind("\r\nScript done"),
                   "\r\n\x1b[01;32mana@lab\x1b[00m:~$ exit\r\nexit");
       return text;
     }},
    {"byte_order_mark", [] { return "\xef\xbb\xbf" + pipe_form(); }},
};

TEST(CheckForms, EveryFormOfTheLoopIsGenuineWithEachTutorsProblem) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const FileReport report = check_one(form.name, form.make());
    EXPECT_EQ(check::status_words(report), "genuine") << report.shown;
    ASSERT_EQ(report.problems.size(), tutor_count());
    for (size_t i = 0; i < report.problems.size(); ++i) {
      EXPECT_EQ(report.problems[i].tutor, testing_support::tutors()[i]->name);
      EXPECT_FALSE(report.problems[i].data.empty());
      EXPECT_FALSE(report.problems[i].results.empty());
    }
  }
}

struct Edit {
  const char* name;
  std::string from;  // in the pipe form
  std::string to;
  std::string first_difference;  // the line the file then differs on
  std::string shown;             // what the programs show there
};

TEST(CheckForms, AnEditIsFoundAtItsLineInEveryForm) {
  const std::string demand = "Please enter the annual demand for the item:";
  const std::string quantity = "The Economic Order Quantity is  100  units.";
  const std::string note = "     NOTE:  DO NOT USE a dollar sign or comma!";
  const Edit edits[] = {
      {"edited result", quantity, "The Economic Order Quantity is  150  units.",
       "The Economic Order Quantity is  150", quantity},
      // 900 a year makes 150 units: the results no longer match.
      {"edited answer", demand + "400\n", demand + "900\n",
       "The Economic Order Quantity is  100",
       "The Economic Order Quantity is  150  units."},
      {"another version's screen", note,
       "     NOTE:  Do not use a dollar sign or a comma.",
       "     NOTE:  Do not use", note},
  };
  struct Maker {
    const char* name;
    std::string (*make)(const std::string&);
  };
  const Maker makers[] = {
      {"pipe", [](const std::string& pipe) { return pipe; }},
      {"page", &page_form},
      {"script", &script_xterm},
  };
  for (const Edit& edit : edits) {
    for (const Maker& maker : makers) {
      SCOPED_TRACE(std::string(edit.name) + " in " + maker.name);
      const std::string file =
          maker.make(replace_first(pipe_form(), edit.from, edit.to));
      const FileReport report = check_one("edit", file);
      EXPECT_EQ(check::status_words(report),
                "differs at line " +
                    std::to_string(line_of(file, edit.first_difference)));
      EXPECT_EQ(report.shown, edit.shown);
    }
  }
}

TEST(CheckForms, ASessionStoppedMidProblemIsIncomplete) {
  const std::string pipe = pipe_form();
  const std::string order = "Please enter the cost of placing an order:";
  const std::string k_or_c = "to calculate the annual carrying cost:";
  // Cut after an answer, and at a question.
  const std::string after_answer =
      pipe.substr(0, pipe.find("\n", pipe.find(order)) + 1);
  const std::string at_question =
      pipe.substr(0, pipe.find(k_or_c) + k_or_c.size()) + "\n";
  for (const std::string& file :
       {after_answer, at_question, page_form(at_question),
        script_xterm(at_question)}) {
    const FileReport report = check_one("cut", file);
    EXPECT_EQ(check::status_words(report), "incomplete");
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(report.problems[0].results.empty());
  }
  // Stopped at the menu's question, between problems: genuine.
  const size_t second_menu = pipe.find(kMenuQuestion, pipe.find(k_or_c));
  const FileReport between = check_one(
      "between", pipe.substr(0, second_menu + kMenuQuestion.size()) + "\n");
  EXPECT_EQ(check::status_words(between), "genuine");
  EXPECT_EQ(between.problems.size(), 1u);
  // Cut inside the menu's screen: the file lacks what the programs show.
  const std::string title = pipe.substr(0, pipe.find('\n') + 1);
  const FileReport cut_menu = check_one("cut_menu", title);
  EXPECT_EQ(check::status_words(cut_menu), "differs at line 2");
}

TEST(CheckForms, MoreAfterTheProgramsEndedDiffers) {
  const std::string file = pipe_form() + "I did all the problems myself.\n";
  const FileReport report = check_one("more", file);
  EXPECT_EQ(check::status_words(report),
            "differs at line " + std::to_string(line_of(file, "I did all")));
  EXPECT_EQ(report.shown, "(the session ends here)");
}

TEST(CheckBadInput, EachIsRefusedWithAReasonAndTheRestAreChecked) {
  const std::string folder = temp_path("folder");
  ::mkdir(folder.c_str(), 0700);
  const std::string unreadable = write_file("unreadable", pipe_form());
  ::chmod(unreadable.c_str(), 0);
  const bool root_reads = std::ifstream(unreadable).good();
  // Written a piece at a time, so that this process stays small for the
  // memory test's measure (a child's peak counts its parent's at exec).
  const std::string one_letter = temp_path("one_letter");
  {
    std::ofstream file(one_letter, std::ios::binary);
    const std::string piece(1 << 20, 'a');
    for (int i = 0; i < 50; ++i) file << piece;
  }
  struct Bad {
    std::string path;
    std::string reason;
  };
  const std::string first_recording = script_dumb(pipe_form());
  std::vector<Bad> bad = {
      {write_file("empty", ""), "an empty file"},
      {write_file("binary", std::string("\x7f"
                                        "ELF\x02\x01\x01\0\0\0",
                                        10)),
       "a binary file, not text (a NUL byte on line 1)"},
      {folder, "a folder, not a file"},
      {temp_path("missing"), "No such file or directory"},
      {one_letter, "line 1 is longer than 65536 bytes"},
      {write_file("png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
       "a binary file, not text (a NUL byte on line 3)"},
      {write_file("latin1", "Operations Tutors\n\xe9t\xe9\n"),
       "not UTF-8 text (line 2)"},
      {write_file("overlong", "1\n\n\xc0\xaf\n"), "not UTF-8 text (line 3)"},
      {write_file("surrogate", "1\n\xed\xa0\x80\n"), "not UTF-8 text (line 2)"},
      {write_file("cut_short", "1\n\xe2\x82"), "not UTF-8 text (line 2)"},
      {write_file("other_program",
                  "total 8\n-rw-r--r-- 1 ana ana 6475 Dec 25 session.txt\n"),
       "not a session of the tutors, nor an answers file"},
      // script -a appends a second recording, which would go unchecked.
      {write_file("two_recordings",
                  first_recording + script_xterm(pipe_form())),
       "a second recording begins on line " +
           std::to_string(1 + std::count(first_recording.begin(),
                                         first_recording.end(), '\n')) +
           ": check each on its own"},
  };
  if (!root_reads) bad.push_back({unreadable, "Permission denied"});
  std::vector<std::string> paths;
  for (const Bad& each : bad) {
    paths.push_back(each.path);
    paths.push_back(write_file("good", pipe_form()));
  }
  const std::vector<FileReport> reports = check_all(paths);
  ASSERT_EQ(reports.size(), paths.size());
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(bad[i].path);
    EXPECT_EQ(check::status_words(reports[2 * i]),
              "unreadable: " + bad[i].reason);
    EXPECT_EQ(check::status_words(reports[2 * i + 1]), "genuine");
  }
}

// The teachers' guide's problems 1 and 2 (docs/teachers.md), as one key.
const std::string kKey =
    "1\n\n\n\n1200\n50\nK\n3\nN\nY\n4000\n20\nC\n0.2\n15\n1\nY\n50\n1.4\n30\n"
    "\nN\nQ\n";
// Problem 1 alone, with another problem that is no key problem.
const std::string kProblemOne =
    "1\n\n\n\n1200\n50\nK\n3\nN\nN\n2\n\n10000\n5\n8\nN\nN\nQ\n";

TEST(CheckKey, KeyProblemsAreMatchedByTheirData) {
  const std::string key = write_file("key", kKey);
  // The same data typed another way (1200.0, k) is the same problem.
  const std::string other_way = "1\n\n\n\n1200.0\n50\nk\n3\nN\nN\nQ\n";
  const std::vector<FileReport> reports =
      check_all({write_file("one", kProblemOne), write_file("key_itself", kKey),
                 write_file("other_way", other_way)},
                key);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].key_worked, (std::vector<size_t>{1}));
  EXPECT_EQ(reports[0].key_not_worked, (std::vector<size_t>{2}));
  ASSERT_EQ(reports[0].problems.size(), 2u);
  EXPECT_EQ(reports[0].problems[0].key, 1u);
  EXPECT_EQ(reports[0].problems[1].key, 0u);
  EXPECT_EQ(reports[1].key_worked, (std::vector<size_t>{1, 2}));
  EXPECT_TRUE(reports[1].key_not_worked.empty());
  EXPECT_EQ(reports[2].key_worked, (std::vector<size_t>{1}));
}

// ---- The program, run as a teacher runs it ----------------------------------

struct Ran {
  int status;
  std::string out;
  std::string err;
};

// The program as built here, or as TUTORS_BIN, TUTORS_RUNNER and
// TUTORS_EXE_SUFFIX name another (testing/run_elsewhere).
Ran run_check(const std::vector<std::string>& args) {
  testing_support::Session session;
  session.input_mode = testing_support::Input::kClosed;
  session.arguments = args;
  const testing_support::Result result = testing_support::run(
      testing_support::program_path("tutors-check"), session);
  return {result.exit_status, result.out, result.err};
}

TEST(CheckProgram, CsvOfTheKeysProblems) {
  const std::string key = write_file("key", kKey);
  // A name with a comma and a quote (which Windows names cannot hold),
  // quoted as RFC 4180 has it.
  const std::string one =
      write_file(elsewhere() ? "one, two" : "one, \"two\"", kProblemOne);
  const std::string quoted = "\"" + replace_all(one, "\"", "\"\"") + "\"";
  const std::string empty = write_file("empty", "");
  const Ran run = run_check({"--csv", "--key", key, one, empty});
  EXPECT_EQ(run.status, 1);
  // The key's values: problem 1's data, and its results as the guide gives
  // them ("$ 600 ." is 600).
  // qstar's and buildbuy's columns, which the key's problems fill; a tutor
  // added to the list brings columns after them, empty in these rows.
  std::string header = "file,status,tutor,key";
  for (const char* column :
       {"qstar.demand", "qstar.order_cost", "qstar.k_or_c",
        "qstar.carrying_rate", "qstar.unit_price", "qstar.extra_cost",
        "qstar.carrying_cost", "qstar.weeks_open", "qstar.lead_time",
        "qstar.safety_stock", "qstar.order_quantity", "qstar.total_cost",
        "qstar.orders_per_year", "qstar.reorder_point", "buildbuy.fixed_cost",
        "buildbuy.variable_cost", "buildbuy.buy_price", "buildbuy.break_even",
        "buildbuy.verdict"}) {
    header += std::string(",") + column;
  }
  const std::string shown_header = run.out.substr(0, run.out.find("\r\n"));
  ASSERT_EQ(shown_header.substr(0, header.size()), header);
  const std::string more = shown_header.substr(header.size());
  const std::string empty_more(
      static_cast<size_t>(std::count(more.begin(), more.end(), ',')), ',');
  EXPECT_EQ(run.out, header + more + "\r\n" + quoted +
                         ",genuine,qstar,1,1200,50,K,,,,3,,,,200,600,6,,,,,," +
                         empty_more + "\r\n" + quoted +
                         ",genuine,buildbuy,,,,,,,,,,,,,,,,10000,5,8,3333,"
                         "make above it" +
                         empty_more + "\r\n" + empty +
                         ",unreadable: an empty file" + std::string(21, ',') +
                         empty_more + "\r\n");
}

TEST(CheckProgram, ExitStatusesAndOptions) {
  const std::string genuine = write_file("genuine", pipe_form());
  const std::string edited =
      write_file("edited", replace_first(pipe_form(), " 100 ", " 101 "));
  EXPECT_EQ(run_check({genuine}).status, 0);
  EXPECT_EQ(run_check({genuine, edited}).status, 1);
  EXPECT_EQ(run_check({genuine, temp_path("missing")}).status, 1);
  const Ran report = run_check({genuine, edited});
  EXPECT_EQ(report.out.substr(0, genuine.size() + 10), genuine + ": genuine\n");
  std::istringstream lines(report.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
  }

  const Ran help = run_check({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, 20), "Usage: tutors-check ");
  const Ran version = run_check({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.substr(0, 33), "tutors-check (operations tutors) ");
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{
           {}, {"--frobnicate", genuine}, {"--key"}, {"--csv"}}) {
    const Ran usage = run_check(bad);
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err.substr(0, 14), "tutors-check: ");
    EXPECT_EQ(usage.out, "");
  }
  const Ran bad_key = run_check({"--key", temp_path("missing"), genuine});
  EXPECT_EQ(bad_key.status, 2);
  EXPECT_NE(bad_key.err.find("tutors-check: cannot use the key"),
            std::string::npos);
}

// The HTML report: one page, each file's part with its status, each
// problem with its tables and, for a tutor that draws, its picture inline,
// whose marks are the results the file showed.
TEST(CheckProgram, HtmlReportHoldsEachProblemWithItsPicture) {
  const std::string genuine = write_file("genuine", pipe_form());
  const std::string edited =
      write_file("edited", replace_first(pipe_form(), " 100 ", " 101 "));
  const std::string empty = write_file("empty", "");
  const Ran run = run_check({"--html", genuine, edited, empty});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  const std::string doctype = "<!DOCTYPE html>\n";
  ASSERT_EQ(run.out.substr(0, doctype.size()), doctype);
  std::string error;
  // Written as XML too, so that a strict reader reads it.
  const auto page =
      pictures::testing::read_xml(run.out.substr(doctype.size()), error);
  ASSERT_TRUE(page.has_value()) << error << "\n" << run.out;
  const auto sections = pictures::testing::all_named(*page, "section");
  ASSERT_EQ(sections.size(), 3u);
  const std::vector<std::string> statuses = {
      "genuine",
      "differs at line " + std::to_string(line_of(pipe_form(), " 100 ")),
      "unreadable: an empty file"};
  for (size_t i = 0; i < 3; ++i) {
    const auto paragraphs = pictures::testing::all_named(*sections[i], "p");
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs[0]->text, statuses[i]);
  }
  // The genuine file's problems, one of each tutor: those of a tutor that
  // draws with their pictures, each a named image whose first marked value
  // is a result of the file.
  const auto figures = pictures::testing::all_named(*sections[0], "figure");
  EXPECT_GT(figures.size(), 0u);
  EXPECT_LE(figures.size(), tutor_count());
  for (const auto* figure : figures) {
    const auto svgs = pictures::testing::all_named(*figure, "svg");
    ASSERT_EQ(svgs.size(), 1u);
    EXPECT_EQ(svgs[0]->attributes.at("role"), "img");
    const auto marked = pictures::testing::marked_values(*svgs[0]);
    ASSERT_FALSE(marked.empty());
    // The table beside it says the same.
    const auto cells = pictures::testing::all_named(*figure, "td");
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0]->text, marked[0].second);
    // The working under it, step by step, as text.
    std::vector<std::string> steps;
    for (const auto* item : pictures::testing::all_named(*figure, "li")) {
      steps.push_back(item->text);
    }
    EXPECT_FALSE(steps.empty());
    EXPECT_EQ(steps, pictures::testing::working_of(*svgs[0]));
  }
  const auto results = pictures::testing::all_named(*sections[0], "td");
  for (const auto* figure : figures) {
    const auto marked = pictures::testing::marked_values(
        *pictures::testing::all_named(*figure, "svg")[0]);
    const std::string value =
        marked[0].second.substr(0, marked[0].second.find(' '));
    bool shown = false;
    for (const auto* cell : results) shown = shown || cell->text == value;
    EXPECT_TRUE(shown) << value << " is no result of the file";
  }
  EXPECT_EQ(run_check({"--csv", "--html", genuine}).status, 2);
}

// The real programs' own output, through a pipe, is genuine; so is the key
// of the teachers' guide run through them.
TEST(CheckProgram, WhatTheRealProgramsWriteIsGenuine) {
  const std::string answers = write_file("answers", kKey);
  testing_support::Session piped;
  piped.input = {{kKey}};
  const testing_support::Result ran =
      testing_support::run(testing_support::program_path("tutors"), piped);
  ASSERT_EQ(ran.exit_status, 0);
  const std::string session = write_file("session", ran.out);
  const Ran run = run_check({"--key", answers, session});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("key problems worked: 1, 2; not worked: none"),
            std::string::npos)
      << run.out;
}

#ifndef TUTORS_SANITIZED
// 50 MB in short lines, read whole, in the memory of a line: the peak
// resident size of the program stays far below the file's.
TEST(CheckProgram, FiftyMegabytesInBoundedMemory) {
  if (elsewhere()) GTEST_SKIP() << "measured on this machine's own build";
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "Operations Tutors, line of text\n";
  const std::string path = temp_path("fifty");
  {
    std::ofstream file(path, std::ios::binary);
    for (size_t written = 0; written < (50u << 20); written += text.size()) {
      file << text;
    }
  }
  const std::string program = testing_support::program_path("tutors-check");
  const char* argv[] = {program.c_str(), path.c_str(), nullptr};
  pid_t pid;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr,
                        const_cast<char**>(argv), environ),
            0);
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "kilobytes at the peak";
  std::remove(path.c_str());
}
#endif

}  // namespace

namespace {

// What is kept of a file's problems stays bounded: a file of more than
// 1000 problems is refused, one of 1000 is checked.
TEST(CheckBadInput, MoreThanAThousandProblemsAreRefused) {
  const std::string problem = "400\n25\nK\n2\nN\n";
  std::string thousand = "1\n\n\n\n";
  for (int i = 1; i < 1000; ++i) thousand += problem + "Y\n";
  thousand += problem + "N\nQ\n";
  const FileReport kept = check_one("thousand", thousand);
  EXPECT_EQ(check::status_words(kept), "genuine");
  EXPECT_EQ(kept.problems.size(), 1000u);
  const std::string more =
      replace_first(thousand, "N\nQ\n", "Y\n" + problem + "N\nQ\n");
  EXPECT_EQ(check::status_words(check_one("more", more)),
            "unreadable: more than 1000 problems");
}

}  // namespace

namespace {

// The answers blocks of docs/teachers.md's answer key, in order.
std::vector<std::string> key_blocks() {
  std::ifstream file(TUTORS_SOURCE_DIR "/docs/teachers.md");
  std::vector<std::string> blocks;
  std::string line, block;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!inside && line == "```answers") {
      inside = true;
      block.clear();
    } else if (inside && line == "```") {
      inside = false;
      blocks.push_back(block);
    } else if (inside) {
      block += line + "\n";
    }
  }
  return blocks;
}

// Each problem of the teachers' answer key is a key file: the session its
// answers make, run through the real programs, works every one of its key
// problems, and no other block's.
TEST(CheckKey, EveryAnswerKeyBlockOfTheTeachersGuideIsAKey) {
  const std::vector<std::string> blocks = key_blocks();
  ASSERT_GT(blocks.size(), 1u);
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE("answers block " + std::to_string(i + 1));
    const std::string key = write_file("key" + std::to_string(i), blocks[i]);
    const std::vector<FileReport> itself =
        check_all({write_file("itself", blocks[i])}, key);
    ASSERT_EQ(itself.size(), 1u);
    EXPECT_EQ(check::status_words(itself[0]), "genuine");
    EXPECT_FALSE(itself[0].key_worked.empty());
    EXPECT_TRUE(itself[0].key_not_worked.empty());
    // Another block's problems are other data.
    const std::string other = blocks[(i + 1) % blocks.size()];
    const std::vector<FileReport> others =
        check_all({write_file("other", other)}, key);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_TRUE(others[0].key_worked.empty()) << other;
  }
}

// script(1) recording the real menu on a terminal, each answer typed once
// the question is on the screen: the recording is genuine.
TEST(CheckProgram, AScriptRecordingOfTheRealProgramsIsGenuine) {
  if (elsewhere()) GTEST_SKIP() << "recorded with this machine's own build";
  if (std::system("command -v script >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no script(1) here";
  }
  const std::string recording = temp_path("recording");
  const std::string answers = write_file("answers", kKey);
  // Each answer waits for the program's question, so the terminal echoes
  // it after the question, as a person types: until the recording (flushed
  // as it goes) has grown past the last answer's echo, ends inside a line
  // (every question leaves the cursor after it) and has stood still for
  // 0.1 s, so that a loaded machine cannot make an answer come early.
  const std::string feeder = write_file("feeder.sh", R"sh(recording=$1
size() { stat -c %s "$recording" 2>/dev/null || echo 0; }
last_byte() { tail -c 1 "$recording" 2>/dev/null | od -An -tx1 | tr -d ' \n'; }
after=0
while IFS= read -r line; do
  last=-1
  for _ in $(seq 100); do
    sleep 0.1
    now=$(size)
    [ "$now" -gt "$after" ] && [ "$now" = "$last" ] &&
      [ "$(last_byte)" != 0a ] && break
    last=$now
  done
  after=$(($(size) + ${#line} + 2))
  printf '%s\n' "$line"
done
)sh");
  // script(1) hands its command to a shell: the program's path is quoted
  // there too, for a folder whose name holds a blank.
  const std::string command = "sh " + feeder + " " + recording + " <" +
                              answers +
                              " | TERM=xterm-256color script -f -q -e -c '\"" +
                              testing_support::program_path("tutors") + "\"' " +
                              recording + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<FileReport> reports = check_all({recording}, answers);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(check::status_words(reports[0]), "genuine") << reports[0].shown;
  EXPECT_EQ(reports[0].key_worked, (std::vector<size_t>{1, 2}));
}

}  // namespace

namespace {

// Files edited at random, byte by byte, in every form: each gets a status,
// never a crash or a hang (the sanitizer build runs this too).
TEST(CheckForms, FilesEditedAtRandomGetAStatus) {
  unsigned state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  const char bytes[] = {'\n', '\r', '\f', '\b', '\x1b', '[', '2',    'J',   '-',
                        ' ',  '1',  'Y',  'Q',  '^',    'H', '\xc3', '\xa9'};
  std::vector<std::string> paths;
  for (const Form& form : kForms) {
    for (int round = 0; round < 20; ++round) {
      std::string text = form.make();
      const int edits = 1 + static_cast<int>(next() % 8);
      for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = next() % text.size();
        switch (next() % 3) {
          case 0:
            text[at] = bytes[next() % sizeof bytes];
            break;
          case 1:
            text.erase(at, 1 + next() % 40);
            break;
          default:
            text.insert(at, 1, bytes[next() % sizeof bytes]);
        }
      }
      paths.push_back(write_file(
          std::string(form.name) + "_" + std::to_string(round), text));
    }
  }
  const std::vector<FileReport> reports = check_all(paths);
  ASSERT_EQ(reports.size(), paths.size());
  for (const FileReport& report : reports) {
    const std::string status = check::status_words(report);
    EXPECT_TRUE(status == "genuine" || status == "incomplete" ||
                status.starts_with("differs at line ") ||
                status.starts_with("unreadable: "))
        << status;
    // Every line of the report fits 80 columns, whatever the file held.
    std::istringstream lines(check::report_text(report, true));
    for (std::string line; std::getline(lines, line);) {
      size_t columns = 0;
      for (const char c : line) {
        columns += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
      }
      EXPECT_LE(columns, 80u) << line;
    }
  }
}

}  // namespace
