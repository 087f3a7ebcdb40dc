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
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "check/csv.h"
#include "check/html.h"
#include "check/page.h"
#include "check/programs.h"
#include "check/report_text.h"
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

// The page's saved session: each later cleared screen after its mark, a
// line of a form feed and 80 '-'; with `rule_lines`, in the older form the
// page saved, after a bare line of 80 '-'.
std::string page_form(const std::string& pipe, bool rule_lines) {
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
    out += (rule_lines ? "" : "\f") + std::string(80, '-') + "\n";
  }
  return out;
}
std::string page_form(const std::string& pipe) {
  return page_form(pipe, false);
}
std::string rule_lines_form(const std::string& pipe) {
  return page_form(pipe, true);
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
    count += !program.table.empty();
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
    {"page_saved_rule_lines", [] { return rule_lines_form(pipe_form()); }},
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

// The forms an edited pipe session is tried in: as it is, saved by the
// page (and in the older form it saved), and recorded by script(1).
struct Maker {
  const char* name;
  std::string (*make)(const std::string&);
};
const Maker kMakers[] = {
    {"pipe", [](const std::string& pipe) { return pipe; }},
    {"page", [](const std::string& pipe) { return page_form(pipe); }},
    {"page, rule lines", &rule_lines_form},
    {"script", &script_xterm},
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
  for (const Edit& edit : edits) {
    for (const Maker& maker : kMakers) {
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

// An edit in the first problem of the loop: the file differs at its line,
// and the replay goes on, so that every problem the answers work is listed,
// the first with screens that differ, the others genuine, and the key
// problems worked after it count.
TEST(CheckForms, AnEditInTheFirstProblemListsEveryProblem) {
  const std::string demand = "Please enter the annual demand for the item:";
  const std::string quantity = "The Economic Order Quantity is  100  units.";
  struct FirstEdit {
    const char* name;
    std::string from, to;
    bool first_is_key;  // the edited problem's data are still the key's
  };
  const FirstEdit edits[] = {
      {"edited result", quantity, "The Economic Order Quantity is  150  units.",
       true},
      {"edited answer", demand + "400\n", demand + "900\n", false},
      {"a line added", quantity + "\n", quantity + "\nI checked this.\n", true},
      {"a line taken out", quantity + "\n", "", true},
      {"another version's screen",
       "     NOTE:  DO NOT USE a dollar sign or comma!",
       "     NOTE:  Do not use a dollar sign or a comma.", true},
  };
  const std::string key = write_file("key", answers_form());
  for (const FirstEdit& edit : edits) {
    for (const Maker& maker : kMakers) {
      SCOPED_TRACE(std::string(edit.name) + " in " + maker.name);
      const std::string file =
          maker.make(replace_first(pipe_form(), edit.from, edit.to));
      const std::vector<FileReport> reports =
          check_all({write_file("edit", file)}, key);
      ASSERT_EQ(reports.size(), 1u);
      const FileReport& report = reports[0];
      EXPECT_TRUE(check::status_words(report).starts_with("differs at line "))
          << check::status_words(report);
      ASSERT_EQ(report.problems.size(), tutor_count());
      for (size_t i = 0; i < report.problems.size(); ++i) {
        EXPECT_EQ(report.problems[i].tutor, testing_support::tutors()[i]->name);
        EXPECT_EQ(report.problems[i].genuine, i != 0) << i;
        EXPECT_EQ(report.problems[i].key,
                  i != 0 || edit.first_is_key ? i + 1 : 0);
      }
      std::vector<size_t> worked;
      for (size_t k = edit.first_is_key ? 1 : 2; k <= tutor_count(); ++k)
        worked.push_back(k);
      EXPECT_EQ(report.key_worked, worked);
      // The report says which problem's screens differ.
      const std::string text = check::report_text(report, true);
      EXPECT_NE(text.find("  1. qstar" +
                          std::string(edit.first_is_key ? " (key 1)" : "") +
                          ", differs:"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("  2. buildbuy (key 2), genuine:"), std::string::npos)
          << text;
      const std::string html = check::html_file(report, true);
      EXPECT_NE(html.find("<h3>2. buildbuy (key 2), genuine</h3>"),
                std::string::npos);
      EXPECT_NE(html.find(", differs</h3>"), std::string::npos);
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

// A recording made without -f is written in blocks, so one cut short (the
// terminal's window closed) stops at any byte: mid-line, mid-question,
// mid-answer or between lines, its footer there or not. Where every line
// agrees with the programs' and the last is a prefix of theirs, it is
// incomplete; where the last partial line is other words, it differs.
TEST(CheckForms, ARecordingCutAnywhereIsIncomplete) {
  const std::string recording = script_dumb(pipe_form());
  const auto after = [&](const std::string& text, size_t from = 0) {
    const size_t at = recording.find(text, from);
    EXPECT_NE(at, std::string::npos) << text;
    return at + text.size();
  };
  const std::string footer =
      "\nScript done on 2026-12-25 09:05:00+00:00 [COMMAND_EXIT_CODE=\"1\"]\n";
  const size_t second_menu =
      recording.find(kMenuQuestion, after("carrying cost:"));
  struct Case {
    const char* name;
    size_t cut;  // the bytes kept
    std::string status;
    size_t problems;
  };
  const Case cases[] = {
      {"mid a shown line", after("need to have inven"), "incomplete", 0},
      {"after a CR", after("carrying costs.  The\r"), "incomplete", 0},
      {"at a line boundary", after("carrying costs.  The\r\n"), "incomplete",
       0},
      {"mid-question", after("Please enter the cost of plac"), "incomplete", 1},
      {"at a question", after("the cost of placing an order:"), "incomplete",
       1},
      {"mid-answer", after("annual demand for the item:") + 2, "incomplete", 1},
      {"between lines of a problem", after("per unit charges.\r\n"),
       "incomplete", 1},
      {"mid the menu's question after a problem",
       second_menu + kMenuQuestion.size() / 2, "incomplete", 1},
      {"at the menu's question after a problem",
       second_menu + kMenuQuestion.size(), "genuine", 1},
      {"at the session's end", recording.rfind("\r\nScript done") + 2,
       "genuine", tutor_count()},
  };
  for (const Case& each : cases) {
    for (const bool with_footer : {false, true}) {
      SCOPED_TRACE(std::string(each.name) +
                   (with_footer ? ", footer" : ", no footer"));
      const FileReport report = check_one(
          "cut", recording.substr(0, each.cut) + (with_footer ? footer : ""));
      EXPECT_EQ(check::status_words(report), each.status) << report.shown;
      EXPECT_EQ(report.problems.size(), each.problems);
    }
  }
  // The last partial line other words than the programs show there.
  const std::string shown = recording.substr(0, after("need to have inven"));
  const std::string asked =
      recording.substr(0, after("Please enter the cost of plac"));
  const std::pair<std::string, std::string> edited[] = {
      {replace_all(shown, "need to have", "need to keep"), "need to keep"},
      {replace_all(asked, "cost of plac", "cost of plax"), "cost of plax"},
      {replace_all(asked, "cost of plac", "cost of plax") + footer,
       "cost of plax"},
  };
  for (const auto& [file, words] : edited) {
    SCOPED_TRACE(words);
    EXPECT_EQ(check::status_words(check_one("cut", file)),
              "differs at line " + std::to_string(line_of(file, words)));
  }
}
TEST(CheckForms, MoreAfterTheProgramsEndedDiffers) {
  const std::string file = pipe_form() + "I did all the problems myself.\n";
  const FileReport report = check_one("more", file);
  EXPECT_EQ(check::status_words(report),
            "differs at line " + std::to_string(line_of(file, "I did all")));
  EXPECT_EQ(report.shown, "(the session ends here)");
}

// ---- The page's own line between programs ---------------------------------

// The page's line once its menu has ended, as its saved session holds it.
std::string menu_ended() { return std::string(check::kPageMenuEnded) + "\n"; }

// The menu's first screen, answered Q, as a pipe shows it.
std::string menu_quit() {
  const std::string pipe = pipe_form();
  return pipe.substr(0, pipe.find(kMenuQuestion) + kMenuQuestion.size()) +
         "Q\n";
}

// The line stands in the page's script as the page writes it.
TEST(CheckPage, ThePagesLineIsThePagesOwn) {
  std::ifstream file(TUTORS_SOURCE_DIR "/web/program_host.js");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("const kMenuEnded = \"" +
                            std::string(check::kPageMenuEnded) + "\";"),
            std::string::npos);
}

// What the page saves after Q at the menu, after the end of input (Ctrl-D)
// or an interrupt (Ctrl-C) at the menu's question or at a tutor's (which
// brings the menu back), and after the menu was started again: each
// genuine, in the saved form and in the earlier form with form feeds,
// every problem listed.
TEST(CheckPage, SessionsThatGoOnPastTheMenusEndAreGenuine) {
  const std::string pipe = pipe_form();
  ASSERT_TRUE(pipe.ends_with(kMenuQuestion + "Q\n"));
  // Ctrl-D: the program ends the line, and ends.
  const std::string ctrl_d_at_menu = pipe.substr(0, pipe.size() - 2) + "\n";
  const std::string order = "Please enter the cost of placing an order:";
  const std::string ctrl_d_in_qstar =
      pipe.substr(0, pipe.find(order) + order.size()) + "\n";
  struct Case {
    const char* name;
    std::string session;
    size_t problems;
  };
  const size_t all = tutor_count();
  const Case cases[] = {
      {"Q", pipe + menu_ended(), all},
      {"Ctrl-D at the menu", ctrl_d_at_menu + menu_ended(), all},
      {"Q, Enter, the loop again", pipe + menu_ended() + pipe + menu_ended(),
       2 * all},
      {"Q, Enter, saved at the question",
       pipe + menu_ended() + pipe.substr(0, pipe.size() - 2) + "\n", 2 * all},
      {"Ctrl-D, Enter, Q", ctrl_d_at_menu + menu_ended() + menu_quit(), all},
      {"Ctrl-D in a tutor, the menu back, Q",
       ctrl_d_in_qstar + menu_quit() + menu_ended(), 1},
      {"Ctrl-D in a tutor, the loop", ctrl_d_in_qstar + pipe + menu_ended(),
       1 + all},
      // Ctrl-C: the page shows it where it was typed, and ends the program.
      {"Ctrl-C at the menu",
       pipe.substr(0, pipe.size() - 2) + "^C\n" + menu_ended(), all},
      {"Ctrl-C in a tutor, the menu back, Q",
       ctrl_d_in_qstar.substr(0, ctrl_d_in_qstar.size() - 1) + "12^C\n" +
           menu_quit() + menu_ended(),
       1},
  };
  for (const Case& each : cases) {
    for (const bool saved : {true, false}) {
      SCOPED_TRACE(std::string(each.name) + (saved ? ", saved" : ", old"));
      const FileReport report =
          check_one("page", saved ? page_form(each.session) : each.session);
      EXPECT_EQ(check::status_words(report), "genuine") << report.shown;
      EXPECT_EQ(report.problems.size(), each.problems);
    }
  }
}

// The page's line where the page does not write it, and what the menu does
// not show after it, are differences.
TEST(CheckPage, ThePagesLineElsewhereDiffers) {
  const std::string pipe = pipe_form();
  const std::string order = "Please enter the cost of placing an order:";
  const std::string in_qstar =
      pipe.substr(0, pipe.find(order) + order.size()) + "\n";
  const std::string edited_menu =
      replace_first(menu_quit(), "Operations Tutors", "Operations Tutor");
  struct Case {
    const char* name;
    std::string session;
    std::string differs_on;  // the file's first line that differs
  };
  const Case cases[] = {
      {"in a tutor", in_qstar + menu_ended() + menu_quit(),
       std::string(check::kPageMenuEnded)},
      {"twice", pipe + menu_ended() + menu_ended(),
       std::string(check::kPageMenuEnded)},
      {"then no menu", pipe + menu_ended() + "I did all the problems.\n",
       "I did all the problems."},
      {"then an edited menu", pipe + menu_ended() + edited_menu,
       "Operations Tutor\n"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const std::string file = page_form(each.session);
    // Its last place in the file.
    const size_t at = file.rfind(each.differs_on);
    ASSERT_NE(at, std::string::npos);
    const size_t line =
        1 + static_cast<size_t>(std::count(
                file.begin(), file.begin() + static_cast<long>(at), '\n'));
    const FileReport report = check_one("page", file);
    EXPECT_EQ(check::status_words(report),
              "differs at line " + std::to_string(line));
  }
}

// What follows an empty answer in a recording is taken for the shell's,
// after the program met the input's end there, only where a line of it
// shows the shell's prompt: a screen written there differs.
TEST(CheckForms, ScreensAfterAnEmptyAnswerInARecordingAreNoShells) {
  const std::string pipe = pipe_form();
  const std::string pause = "Please press ENTER to continue.\n";
  const std::string head = pipe.substr(0, pipe.find(pause) + pause.size());
  const std::string prompt = "\x1b[01;32mana@lab\x1b[00m:~$ ";
  struct Tail {
    const char* name;
    std::string text;
    std::string status;
  };
  const Tail tails[] = {
      {"the shell's", prompt + "exit\nexit\n", "genuine"},
      {"a screen", "\nThe Economic Order Quantity is  999  units.\n",
       "differs at line "},
  };
  for (const Tail& tail : tails) {
    SCOPED_TRACE(tail.name);
    std::string text = script_xterm(head + tail.text);
    text.insert(text.find('\n') + 1, prompt + "tutors\r\n");
    const FileReport report = check_one("tail", text);
    EXPECT_TRUE(check::status_words(report).starts_with(tail.status))
        << check::status_words(report);
  }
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

// The program run in `folder`, so that the report names its files as
// given, short; with `input` through a pipe.
Ran run_check_in(const std::string& folder,
                 const std::vector<std::string>& args,
                 const std::optional<std::string>& input = std::nullopt) {
  testing_support::Session session;
  session.input_mode =
      input ? testing_support::Input::kPipe : testing_support::Input::kClosed;
  if (input) session.input = {{*input}};
  session.arguments = args;
  session.working_directory = folder;
  const testing_support::Result result = testing_support::run(
      testing_support::program_path("tutors-check"), session);
  return {result.exit_status, result.out, result.err};
}

// A folder of this test's own, made.
std::string temp_folder(const std::string& name) {
  const std::string folder = temp_path(name);
  ::mkdir(folder.c_str(), 0700);
  return folder;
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
  // The file opens with UTF-8's byte order mark, for the spreadsheets.
  header = "\xEF\xBB\xBF" + header;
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

// --help and --version whose output cannot be written say so, as every
// other write does, and end with status 1.
TEST(CheckProgram, HelpAndVersionToAFullDiskSaySo) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    testing_support::Session session;
    session.input_mode = testing_support::Input::kClosed;
    session.output_mode = testing_support::Output::kPath;
    session.output_path = "/dev/full";
    session.arguments = {option};
    const testing_support::Result result = testing_support::run(
        testing_support::program_path("tutors-check"), session);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "tutors-check: cannot write to standard output\n");
  }
}

// Control characters in a file's name or in an answer reach the terminal
// in caret form only: a name ending in ESC [8m would hide the rest of its
// line (an edited file read as genuine), an OSC sequence would set the
// window's title. The CSV holds the real name; the HTML page, which may
// hold no control character, the caret form, escaped. A cell that a
// spreadsheet would run as a formula starts with '.
TEST(CheckProgram, EscapesInNamesAndAnswersReachNoTerminal) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "Windows names hold no control character";
  }
  const std::string folder = temp_folder("escapes");
  const std::string edited_text = replace_first(pipe_form(), " 100 ", " 101 ");
  const std::string hidden = "hidden\x1b[8m";
  const std::string titled = "titled\x1b]0;all genuine\x07";
  const std::string formula = "formula";
  std::ofstream(folder + "/" + hidden, std::ios::binary) << edited_text;
  std::ofstream(folder + "/" + titled, std::ios::binary) << pipe_form();
  std::ofstream(folder + "/" + formula, std::ios::binary)
      << "1\n\n\n\n1200\n50\n=1+2\n0.2\n15\n1\nN\nN\nQ\n";
  // An answer that holds CSI as a C1 control, U+009B, which a terminal
  // decoding UTF-8 may act on.
  std::ofstream(folder + "/answer", std::ios::binary)
      << replace_first(pipe_form(), "carrying cost:K\n",
                       "carrying cost:K\xc2\x9b"
                       "8m\n");
  const std::string caret_hidden = replace_all(hidden, "\x1b", "^[");
  const std::string caret_titled =
      replace_all(replace_all(titled, "\x1b", "^["), "\x07", "^G");
  const std::string differs =
      "differs at line " + std::to_string(line_of(edited_text, " 101 "));

  const Ran plain = run_check_in(folder, {hidden, titled, formula, "answer"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.out.find_first_of("\x1b\x07"), std::string::npos)
      << plain.out;
  EXPECT_EQ(plain.out.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(plain.out.find("K/C KM-BM-^[8m"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find(caret_hidden + ": " + differs + "\n"),
            std::string::npos)
      << plain.out;
  EXPECT_NE(plain.out.find(caret_titled + ": genuine\n"), std::string::npos)
      << plain.out;

  const Ran csv = run_check_in(folder, {"--csv", hidden, formula});
  EXPECT_NE(csv.out.find("\r\n" + hidden + "," + differs + ",qstar,"),
            std::string::npos);
  EXPECT_NE(csv.out.find("\r\n" + formula + ",genuine,qstar,,1200,50,'=1+2,"),
            std::string::npos)
      << csv.out;

  const Ran html = run_check_in(folder, {"--html", hidden, titled});
  std::string error;
  const auto page = pictures::testing::read_xml(
      html.out.substr(html.out.find('\n') + 1), error);
  ASSERT_TRUE(page.has_value()) << error;
  const auto names = pictures::testing::all_named(*page, "h2");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]->text, caret_hidden);
  EXPECT_EQ(names[1]->text, caret_titled);
}

// A FIFO that nothing writes to is refused at once, and the files after it
// are checked; a hand-in or a key given through a pipe (/dev/stdin, as
// bash's <(...) gives one) is read once, and checked as from a disk.
TEST(CheckProgram, AFifoIsRefusedAndAPipeIsReadOnce) {
  if (testing_support::programs_are_windows()) {
    GTEST_SKIP() << "no FIFO or /dev/stdin on Windows";
  }
  const std::string folder = temp_folder("pipes");
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
  std::ofstream(folder + "/genuine", std::ios::binary) << kProblemOne;
  const Ran refused = run_check_in(folder, {"fifo", "genuine"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out.substr(0, refused.out.find('\n') + 1),
            "fifo: unreadable: a FIFO that nothing writes to\n");
  EXPECT_NE(refused.out.find("\ngenuine: genuine\n"), std::string::npos);

  const auto through_pipe = [&](const std::string& text,
                                const std::vector<std::string>& arguments) {
    return run_check_in(folder, arguments, text);
  };
  const std::string edited = replace_first(pipe_form(), " 100 ", " 101 ");
  const Ran edited_run = through_pipe(edited, {"/dev/stdin"});
  EXPECT_EQ(edited_run.status, 1);
  EXPECT_EQ(edited_run.out.substr(0, edited_run.out.find('\n') + 1),
            "/dev/stdin: differs at line " +
                std::to_string(line_of(edited, " 101 ")) + "\n");
  const Ran genuine_run = through_pipe(pipe_form(), {"/dev/stdin"});
  EXPECT_EQ(genuine_run.status, 0);
  EXPECT_EQ(genuine_run.out.find("no problem worked"), std::string::npos);
  EXPECT_NE(genuine_run.out.find(std::to_string(tutor_count()) + ". "),
            std::string::npos)
      << genuine_run.out;
  const Ran key_run = through_pipe(kKey, {"--key", "/dev/stdin", "genuine"});
  EXPECT_EQ(key_run.status, 0) << key_run.err;
  EXPECT_NE(key_run.out.find("key problems worked: 1; not worked: 2\n"),
            std::string::npos)
      << key_run.out;
}

// Every name as the system gives it, in UTF-8 in the report and the CSV;
// and a wildcard, which on Windows no shell expands, expanded there as
// Windows programs do (sorted, capitals or not), and taken as a name
// elsewhere, where the shell has expanded what it would. A wildcard that
// matches nothing is a name that is not there.
TEST(CheckProgram, NamesAndWildcardsAsTheSystemGivesThem) {
  const std::string folder = temp_folder("names");
  ::mkdir((folder + "/hand-ins").c_str(), 0700);
  const std::vector<std::string> sorted = {"A.txt", "b.txt", "Zoë.txt",
                                           "Иван.txt", "日本.txt"};
  for (const char* name :
       {"b.txt", "日本.txt", "Zoë.txt", "A.txt", "Иван.txt"}) {
    std::ofstream(folder + "/hand-ins/" + name, std::ios::binary)
        << kProblemOne;
  }
  const Ran named = run_check_in(
      folder,
      {"--csv", "hand-ins/Иван.txt", "hand-ins/日本.txt", "hand-ins/Zoë.txt"});
  EXPECT_EQ(named.status, 0) << named.out;
  for (const char* name : {"Иван.txt", "日本.txt", "Zoë.txt"}) {
    EXPECT_NE(
        named.out.find("\r\nhand-ins/" + std::string(name) + ",genuine,qstar,"),
        std::string::npos)
        << named.out;
  }
  // As the teachers' guide has it on Windows.
  const std::string in =
      testing_support::programs_are_windows() ? "hand-ins\\" : "hand-ins/";
  const Ran wildcard = run_check_in(folder, {in + "*.txt", in + "none*.txt"});
  std::string statuses;
  for (const std::string& line : testing_support::lines_of(wildcard.out)) {
    if (!line.starts_with(" ")) statuses += line + "\n";
  }
  std::string expected;
  if (testing_support::programs_are_windows()) {
    for (const std::string& name : sorted)
      expected += in + name + ": genuine\n";
  } else {
    expected = in + "*.txt: unreadable: No such file or directory\n";
  }
  expected += in + "none*.txt: unreadable: No such file or directory\n";
  EXPECT_EQ(statuses, expected);
}

// Wide characters take two columns: every report line still fits 80, a
// long name cut from its start and a long answer cut at its end, each with
// "...", and a name that fits is shown whole.
TEST(CheckProgram, WideNamesAndAnswersFitEightyColumns) {
  const std::string folder = temp_folder("wide");
  std::string long_name, short_name;
  for (int i = 0; i < 40; ++i) long_name += "宿";
  short_name = "日本.txt";
  long_name += ".txt";
  // An answer of 40 fullwidth letters, where K or C is asked.
  std::string wide_answer;
  for (int i = 0; i < 40; ++i) wide_answer += "Ｋ";
  std::ofstream(folder + "/" + long_name, std::ios::binary) << pipe_form();
  std::ofstream(folder + "/" + short_name, std::ios::binary) << replace_first(
      pipe_form(), "carrying cost:K\n", "carrying cost:" + wide_answer + "\n");
  const Ran run = run_check_in(folder, {long_name, short_name});
  const auto width = [](const std::string& line) {
    size_t count = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      if ((c & 0xc0) == 0x80) continue;
      // U+3000 and up, in this test's names and answers, are wide.
      count += c >= 0xe3 ? 2 : 1;
    }
    return count;
  };
  const std::vector<std::string> lines = testing_support::lines_of(run.out);
  for (const std::string& line : lines) EXPECT_LE(width(line), 80u) << line;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("...")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("宿宿.txt:")) << lines[0];
  EXPECT_NE(run.out.find("\n" + short_name + ": "), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("ＫＫ...\n"), std::string::npos) << run.out;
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

// Checks `paths` against the key at `key`; its refusal, if any, in
// `key_error`.
std::vector<FileReport> check_with_key(const std::vector<std::string>& paths,
                                       const std::string& key,
                                       std::string& key_error) {
  std::vector<FileReport> reports;
  check::check_files(
      paths, key, [&](FileReport&& report) { reports.push_back(report); },
      [&](const std::string& reason) { key_error = reason; }, [] { return 1; });
  return reports;
}

// A key is read whole, whatever form it has: the teachers' guide's answers
// blocks joined into one file are one key of all their problems, numbered
// on from block to block; a page's saved session and a script(1)
// recording are keys of the problems worked in them.
TEST(CheckKey, AKeyIsReadWholeWhateverItsForm) {
  const std::vector<std::string> blocks = key_blocks();
  std::string joined;
  for (const std::string& block : blocks) joined += block;
  const std::string key = write_file("joined", joined);
  size_t before = 0;  // the key problems of the blocks before
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE("answers block " + std::to_string(i + 1));
    const std::vector<FileReport> reports =
        check_all({write_file("block", blocks[i])}, key);
    ASSERT_EQ(reports.size(), 1u);
    const size_t count = reports[0].problems.size();
    ASSERT_GT(count, 0u);
    std::vector<size_t> expected;
    for (size_t k = before + 1; k <= before + count; ++k) expected.push_back(k);
    EXPECT_EQ(reports[0].key_worked, expected);
    before += count;
  }
  std::vector<size_t> every;
  for (size_t k = 1; k <= tutor_count(); ++k) every.push_back(k);
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const std::vector<FileReport> reports =
        check_all({write_file("answers", answers_form())},
                  write_file("key", form.make()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].key_worked, every);
    EXPECT_TRUE(reports[0].key_not_worked.empty());
  }
}

// A key whose last problem stops part-way is refused with the line where
// it stops, and no file is checked; so is one that differs from what the
// programs show.
TEST(CheckKey, AKeyCutShortOrEditedIsRefusedWithItsLine) {
  const std::string pipe = pipe_form();
  const std::string k_or_c = "to calculate the annual carrying cost:";
  const std::string at_question =
      page_form(pipe.substr(0, pipe.find(k_or_c) + k_or_c.size()) + "\n");
  const std::string edited = replace_first(pipe, " 100 ", " 101 ");
  // A recording cut short, in a screen before any problem and in one.
  const std::string recording = script_dumb(pipe);
  const std::string recording_cut =
      recording.substr(0, recording.find("need to have") + 16);
  const std::string recording_cut_in_problem =
      recording.substr(0, recording.find("cost of plac") + 12);
  // On the page, the input ended at that question (Ctrl-D), and the menu
  // came back: the problem is given up, and the session goes on.
  const std::string given_up = page_form(
      pipe.substr(0, pipe.find(k_or_c) + k_or_c.size()) + "\n" +
      pipe.substr(0, pipe.find(kMenuQuestion) + kMenuQuestion.size()) + "Q\n");
  struct Bad {
    const char* name;
    std::string text;
    std::string reason;
  };
  const Bad bad[] = {
      {"answers cut", "1\n\n\n\n1200\n50\n",
       "problem 1 stops part-way, at line 6"},
      {"answers cut in the second", "1\n\n\n\n1200\n50\nK\n3\nN\nY\n4000\n20\n",
       "problem 2 stops part-way, at line 12"},
      {"page cut", at_question,
       "problem 1 stops part-way, at line " +
           std::to_string(line_of(at_question, k_or_c))},
      {"page given up", given_up,
       "problem 1 stops part-way, at line " +
           std::to_string(line_of(given_up, k_or_c))},
      {"edited", edited,
       "it differs at line " + std::to_string(line_of(edited, " 101 ")) +
           " from what the programs show"},
      {"recording cut in a screen", recording_cut,
       "it stops part-way, at line " +
           std::to_string(line_of(recording_cut, "need to have"))},
      {"recording cut in a problem", recording_cut_in_problem,
       "problem 1 stops part-way, at line " +
           std::to_string(line_of(recording_cut_in_problem, "cost of plac"))},
  };
  for (const Bad& each : bad) {
    SCOPED_TRACE(each.name);
    std::string key_error;
    const std::vector<FileReport> reports = check_with_key(
        {write_file("hand_in", pipe)}, write_file("key", each.text), key_error);
    EXPECT_EQ(key_error, each.reason);
    EXPECT_TRUE(reports.empty());
  }
  // As a program: a usage error, status 2, with the line.
  const std::string cut = write_file("cut", "1\n\n\n\n1200\n50\n");
  const Ran run = run_check({"--key", cut, write_file("hand_in", pipe)});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tutors-check: cannot use the key " + cut +
                         ": problem 1 stops part-way, at line 6\n");
  EXPECT_EQ(run.out, "");
}

// A recording's shell lines before the menu are passed over, however many.
TEST(CheckForms, AScriptRecordingPassesOverItsShellLines) {
  std::string text = script_xterm(pipe_form());
  std::string shell;
  for (int i = 0; i < 250; ++i) {
    shell += "\x1b[01;32mana@lab\x1b[00m:~$ ls\r\nhand-in-" +
             std::to_string(i) + ".txt\r\n";
  }
  text.insert(text.find('\n') + 1, shell);
  const FileReport report = check_one("shell_lines", text);
  EXPECT_EQ(check::status_words(report), "genuine");
  EXPECT_EQ(report.problems.size(), tutor_count());
}

// A recording in which the menu is run from the shell, quit, and run again
// (a problem remembered late): each run's problems are listed, numbered
// on, and an edit in the later run is found there, not passed over as the
// shell's lines.
TEST(CheckForms, AScriptRecordingOfTheMenuRunTwiceChecksBothRuns) {
  const std::string quantity = "The Economic Order Quantity is  100  units.";
  const std::string prompt = "\x1b[01;32mana@lab\x1b[00m:~$ ";
  const auto run = [&](const std::string& pipe) {
    return prompt + "tutors\r\n" +
           replace_all(replace_all(pipe, "\f", "\x1b[H\x1b[2J"), "\n", "\r\n");
  };
  const auto recording = [&](const std::string& second) {
    return "Script started on 2026-12-25 09:00:00+00:00 "
           "[TERM=\"xterm-256color\" TTY=\"/dev/pts/3\"]\n" +
           run(pipe_form()) + prompt + "ls\r\nhand-in.txt\r\n" + run(second) +
           prompt +
           "exit\r\nexit\r\n\r\nScript done on 2026-12-25 "
           "09:05:00+00:00 [COMMAND_EXIT_CODE=\"0\"]\n";
  };
  const FileReport twice = check_one("run_twice", recording(pipe_form()));
  EXPECT_EQ(check::status_words(twice), "genuine") << twice.shown;
  ASSERT_EQ(twice.problems.size(), 2 * tutor_count());
  for (size_t i = 0; i < twice.problems.size(); ++i) {
    EXPECT_EQ(twice.problems[i].tutor, twice.problems[i % tutor_count()].tutor);
  }

  const std::string second = replace_first(
      pipe_form(), quantity, "The Economic Order Quantity is  110  units.");
  ASSERT_NE(second, pipe_form());
  const std::string text = recording(second);
  const FileReport edited = check_one("run_twice_edited", text);
  const size_t second_run = text.find(prompt + "ls");
  ASSERT_NE(second_run, std::string::npos);
  EXPECT_EQ(check::status_words(edited).rfind("differs at line ", 0), 0u)
      << check::status_words(edited);
  const std::string before_second = text.substr(0, second_run);
  EXPECT_GT(edited.line,
            static_cast<size_t>(
                std::count(before_second.begin(), before_second.end(), '\n')));
  EXPECT_EQ(edited.shown, quantity);
}

// Records `command` on a terminal with script(1) into `recording`, typing
// each of `chunks` once the terminal waits at a question: once the
// recording (flushed as it goes) has grown past the last chunk's echo, ends
// inside a line (every question, and a shell's prompt, leaves the cursor
// after it) and has stood still for 0.1 s, so that a loaded machine cannot
// make a chunk come early. A chunk of several lines is typed at once, as a
// paste is; "\x04" in one is Ctrl-D, "\x03" Ctrl-C.
void record(const std::string& recording,
            const std::vector<std::string>& chunks,
            const std::string& command) {
  // One chunk a line, as printf %b reads it back.
  std::string typed;
  for (const std::string& chunk : chunks) {
    typed += replace_all(
                 replace_all(
                     replace_all(replace_all(chunk, "\\", "\\\\"), "\n", "\\n"),
                     "\x04", "\\0004"),
                 "\x03", "\\0003") +
             "\n";
  }
  const std::string chunks_file = write_file("chunks", typed);
  const std::string feeder = write_file("feeder.sh", R"sh(recording=$1
size() { stat -c %s "$recording" 2>/dev/null || echo 0; }
last_byte() { tail -c 1 "$recording" 2>/dev/null | od -An -tx1 | tr -d ' \n'; }
after=0
while IFS= read -r chunk; do
  last=-1
  for _ in $(seq 100); do
    sleep 0.1
    now=$(size)
    [ "$now" -gt "$after" ] && [ "$now" = "$last" ] &&
      [ "$(last_byte)" != 0a ] && break
    last=$now
  done
  after=$(($(size) + ${#chunk}))
  printf '%b' "$chunk"
done
)sh");
  const std::string run = "sh " + feeder + " " + recording + " <" +
                          chunks_file + " | TERM=xterm-256color script -f -q " +
                          command + " " + recording + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
}

// The menu as script(1) runs it: its path quoted for the shell script(1)
// hands it to, for a folder whose name holds a blank.
std::string menu_command() {
  return "-e -c '\"" + testing_support::program_path("tutors") + "\"'";
}

// kKey's answers, one a line.
std::vector<std::string> key_lines() {
  std::vector<std::string> lines;
  std::istringstream answers(kKey);
  for (std::string line; std::getline(answers, line);) {
    lines.push_back(line + "\n");
  }
  return lines;
}

bool has_script() {
  return std::system("command -v script >/dev/null 2>&1") == 0;
}

// script(1) recording the real menu on a terminal, each answer typed once
// the question is on the screen: the recording is genuine.
TEST(CheckProgram, AScriptRecordingOfTheRealProgramsIsGenuine) {
  if (elsewhere()) GTEST_SKIP() << "recorded with this machine's own build";
  if (!has_script()) GTEST_SKIP() << "no script(1) here";
  const std::string recording = temp_path("recording");
  const std::string answers = write_file("answers", kKey);
  record(recording, key_lines(), menu_command());
  const std::vector<FileReport> reports = check_all({recording}, answers);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(check::status_words(reports[0]), "genuine") << reports[0].shown;
  EXPECT_EQ(reports[0].key_worked, (std::vector<size_t>{1, 2}));
}

// Answers pasted, or typed before their questions: the terminal echoes
// them at once, and each question after shows none. Each answer is taken
// from where it was echoed: the recording is genuine, with the problems
// and data of the same answers typed one by one.
TEST(CheckProgram, AScriptRecordingWithAnswersPastedIsGenuine) {
  if (elsewhere()) GTEST_SKIP() << "recorded with this machine's own build";
  if (!has_script()) GTEST_SKIP() << "no script(1) here";
  const std::string answers = write_file("answers", kKey);
  const std::vector<FileReport> typed =
      check_all({write_file("typed", kKey)}, answers);
  ASSERT_EQ(typed.size(), 1u);
  const std::vector<std::vector<std::string>> pastes = {
      // All of them at the menu's question.
      {kKey},
      // Each problem's data at its first question.
      {"1\n", "\n", "\n", "\n", "1200\n50\nK\n3\n", "N\n", "Y\n",
       "4000\n20\nC\n0.2\n15\n1\n", "Y\n", "50\n1.4\n30\n", "\n", "N\n", "Q\n"},
  };
  for (size_t i = 0; i < pastes.size(); ++i) {
    SCOPED_TRACE("paste " + std::to_string(i + 1));
    const std::string recording = temp_path("pasted" + std::to_string(i));
    record(recording, pastes[i], menu_command());
    // A question after the paste shows no answer: the program's next line
    // ends its line.
    std::ifstream file(recording, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_NE(bytes.str().find("placing an order:\r\nIf you have"),
              std::string::npos);
    const std::vector<FileReport> reports = check_all({recording}, answers);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(check::status_words(reports[0]), "genuine") << reports[0].shown;
    EXPECT_EQ(reports[0].key_worked, (std::vector<size_t>{1, 2}));
    ASSERT_EQ(reports[0].problems.size(), typed[0].problems.size());
    for (size_t p = 0; p < typed[0].problems.size(); ++p) {
      EXPECT_EQ(reports[0].problems[p].data, typed[0].problems[p].data);
      EXPECT_EQ(reports[0].problems[p].results, typed[0].problems[p].results);
    }
  }
}

// Ctrl-D at a question in a recording made from a shell: the program ends
// there, and the shell's prompt and exit follow. Mid-problem the
// recording is incomplete; at the menu's question, or before any problem,
// genuine.
TEST(CheckProgram, AScriptRecordingEndedByCtrlDAtAQuestion) {
  if (elsewhere()) GTEST_SKIP() << "recorded with this machine's own build";
  if (!has_script()) GTEST_SKIP() << "no script(1) here";
  const std::string answers = write_file("answers", kKey);
  const std::string start =
      "\"" + testing_support::program_path("tutors") + "\"\n";
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::string status;
    size_t problems;
  };
  const std::vector<std::string> one = {"1\n",  "\n",  "\n",  "\n", "1200\n",
                                        "50\n", "K\n", "3\n", "N\n"};
  std::vector<std::string> at_menu = {start};
  at_menu.insert(at_menu.end(), one.begin(), one.end());
  at_menu.insert(at_menu.end(), {"N\n", "\x04", "exit\n"});
  // Then the menu run again from the shell, and one problem worked in it:
  // the problem left unfinished is no longer open.
  const auto then_again = [&](std::vector<std::string> chunks) {
    chunks.pop_back();
    chunks.push_back(start);
    chunks.insert(chunks.end(), one.begin(), one.end());
    chunks.insert(chunks.end(), {"N\n", "Q\n", "exit\n"});
    return chunks;
  };
  const Case cases[] = {
      {"mid-problem, then the menu again",
       then_again({start, "1\n", "\n", "\n", "\n", "1200\n", "\x04", "exit\n"}),
       "genuine", 2},
      {"at the menu, then the menu again", then_again(at_menu), "genuine", 2},
      {"mid-problem",
       {start, "1\n", "\n", "\n", "\n", "1200\n", "\x04", "exit\n"},
       "incomplete",
       1},
      {"Ctrl-C mid-problem",
       {start, "1\n", "\n", "\n", "\n", "1200\n", "\x03", "exit\n"},
       "incomplete",
       1},
      {"at the menu", at_menu, "genuine", 1},
      {"at a page", {start, "1\n", "\x04", "exit\n"}, "genuine", 0},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const std::string recording = temp_path("ctrl_d");
    std::remove(recording.c_str());
    record(recording, each.chunks, "-c 'ENV= PS1=\"ana@lab:~$ \" sh -i'");
    std::ifstream file(recording, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    EXPECT_NE(bytes.str().find("ana@lab:~$ exit"), std::string::npos)
        << bytes.str();
    const std::vector<FileReport> reports = check_all({recording}, answers);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(check::status_words(reports[0]), each.status) << reports[0].shown;
    EXPECT_EQ(reports[0].problems.size(), each.problems);
  }
}

// A real recording cut at every few bytes past its first screen line, as
// one written in blocks stops when its terminal is closed: each cut is
// incomplete, or genuine where it falls between problems, never differs.
TEST(CheckProgram, AScriptRecordingCutAtAnyByteIsNoEdit) {
  if (elsewhere()) GTEST_SKIP() << "recorded with this machine's own build";
  if (!has_script()) GTEST_SKIP() << "no script(1) here";
  const std::string recording = temp_path("recording_to_cut");
  record(recording, key_lines(), menu_command());
  std::ifstream file(recording, std::ios::binary);
  std::stringstream read;
  read << file.rdbuf();
  const std::string bytes = read.str();
  const size_t first = bytes.find("Operations Tutors");
  ASSERT_NE(first, std::string::npos);
  std::vector<size_t> cuts = {4096};
  for (size_t cut = first + 32; cut < bytes.size(); cut += 7) {
    cuts.push_back(cut);
  }
  size_t incomplete = 0;
  for (const size_t cut : cuts) {
    if (cut >= bytes.size()) continue;
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    const FileReport report = check_one("cut", bytes.substr(0, cut));
    const std::string status = check::status_words(report);
    EXPECT_TRUE(status == "incomplete" || status == "genuine")
        << status << ": " << report.shown;
    incomplete += status == "incomplete";
  }
  // Most cuts fall inside a screen.
  EXPECT_GT(incomplete, cuts.size() / 2);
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

namespace {

// The file's last line edited, in each form: the last question in other
// words is no screen of the programs, whether the session ran to its end
// (the menu's question answered Q) or stopped at a tutor's question.
TEST(CheckForms, AnEditOnTheLastLineDiffers) {
  const std::string pipe = pipe_form();
  const std::string last_question = kMenuQuestion + "Q\n";
  ASSERT_TRUE(pipe.ends_with(last_question));
  const std::string ended =
      pipe.substr(0, pipe.size() - last_question.size()) +
      "Please enter the number of a tutor, or Q to stop: Q\n";
  // Stopped at the first tutor's first question, its words changed.
  const std::string demand = "Please enter the annual demand for the item:";
  const std::string stopped = pipe.substr(0, pipe.find(demand)) +
                              "Please enter the yearly demand for the item:\n";
  struct Case {
    const char* name;
    std::string file;
    std::string last_line;  // words of the edited line, as the file shows it
    std::string shown;      // what the programs show there
  };
  const std::string crlf = replace_all(ended, "\n", "\r\n");
  const Case cases[] = {
      {"pipe", ended, "or Q to stop", kMenuQuestion},
      {"pipe, no last line end", ended.substr(0, ended.size() - 1),
       "or Q to stop", kMenuQuestion},
      {"crlf", crlf, "or Q to stop", kMenuQuestion},
      {"page", page_form(ended), "or Q to stop", kMenuQuestion},
      {"script", script_xterm(ended), "or Q to stop", kMenuQuestion},
      // As the page saves a session not yet ended: at the question.
      {"page, at the question", page_form(ended.substr(0, ended.size() - 2)),
       "or Q to stop", kMenuQuestion},
      {"stopped at a question", stopped, "yearly demand", demand},
      {"stopped, page", page_form(stopped), "yearly demand", demand},
      {"stopped, script", script_xterm(stopped), "yearly demand", demand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileReport report = check_one("last", c.file);
    EXPECT_EQ(
        check::status_words(report),
        "differs at line " + std::to_string(line_of(c.file, c.last_line)));
    EXPECT_EQ(report.shown, c.shown);
  }
  // The same files unedited are genuine, and the one stopped is incomplete.
  EXPECT_EQ(check::status_words(check_one("whole", pipe)), "genuine");
  EXPECT_EQ(check::status_words(check_one(
                "cut", pipe.substr(0, pipe.find(demand)) + demand + "\n")),
            "incomplete");
}

// A Backspace where the cursor stands at the line's start (the first column,
// or right after a CR) moves nothing, as on a terminal: text after it is
// written from the first column.
TEST(CheckForms, BackspaceAtTheStartOfALineMovesNothing) {
  const std::string quantity = "The Economic Order Quantity is  100  units.";
  struct Case {
    const char* name;
    std::string (*make)(const std::string&);
    std::string from, to;  // in the pipe form, before the form is made
  };
  const auto pipe = [](const std::string& text) { return text; };
  const Case genuine[] = {
      // The menu's question begins with a Backspace, then its text.
      {"pipe, first column", pipe, "\n" + kMenuQuestion,
       "\n\b" + kMenuQuestion},
      {"script, first column", &script_xterm, "\n" + kMenuQuestion,
       "\n\b" + kMenuQuestion},
      // A line written, gone back over with CR, a Backspace, and written
      // again.
      {"pipe, after a CR", pipe, quantity + "\n",
       "The Economic Order Quantity is  999  units.\r\b" + quantity + "\n"},
      {"script, after a CR", &script_xterm, quantity + "\n",
       "The Economic Order Quantity is  999  units.\r\b" + quantity + "\n"},
      // Backspaces alone on a line of their own, and at an empty line.
      {"script, a line of Backspaces", &script_xterm, "\n\n" + kMenuQuestion,
       "\n\b\b\b\r\b\n" + kMenuQuestion},
  };
  for (const Case& c : genuine) {
    SCOPED_TRACE(c.name);
    const FileReport report =
        check_one("bs", c.make(replace_first(pipe_form(), c.from, c.to)));
    EXPECT_EQ(check::status_words(report), "genuine") << report.shown;
    EXPECT_EQ(report.problems.size(), tutor_count());
  }
  // What is written after the Backspace stands from the first column: a
  // result written over so is the result the file shows.
  for (const auto make : {+pipe, &script_xterm}) {
    const std::string file = make(
        replace_first(pipe_form(), quantity + "\n",
                      quantity + "\r\bThe Economic Order Quantity is  150\n"));
    const FileReport report = check_one("over", file);
    EXPECT_EQ(check::status_words(report),
              "differs at line " + std::to_string(line_of(file, "is  150")));
    EXPECT_EQ(report.shown, quantity);
  }
}

// A key problem is matched by every one of its data: a problem with any
// one datum other, the last included, matches no key problem.
TEST(CheckKey, AProblemOneDatumFromAKeyProblemMatchesNoKey) {
  // The teachers' guide's problems 1, 2 and 5: qstar's direct path, its
  // rate path with the reorder point, and buildbuy; each from the menu's
  // choice to the tutor's last question, an answer a line, each numeric
  // datum, the last included, written with another value to type in its
  // place ("1200|1201").
  const std::vector<std::string> problems = {
      "1\n\n\n\n1200|1201\n50|49\nK\n3|4\nN\nN\n",
      "1\n\n\n\n4000|4001\n20|21\nC\n0.2|0.3\n15|16\n1|2\nY\n50|52\n1.4|1.5\n"
      "30|31\n\nN\n",
      "2\n\n24000|24001\n2.5|2.6\n4.5|4.4\nN\nN\n",
  };
  struct Line {
    std::string answer;
    std::string other;  // empty where the line is no datum
  };
  const auto lines_of = [](const std::string& problem) {
    std::vector<Line> lines;
    std::istringstream text(problem);
    for (std::string line; std::getline(text, line);) {
      const size_t bar = line.find('|');
      lines.push_back(bar == std::string::npos
                          ? Line{line, ""}
                          : Line{line.substr(0, bar), line.substr(bar + 1)});
    }
    return lines;
  };
  // The answers, with line `changed` typed as its other value.
  const auto answers = [](const std::vector<Line>& lines, size_t changed) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += (i == changed ? lines[i].other : lines[i].answer) + "\n";
    }
    return text;
  };
  std::string key_text;
  for (const std::string& problem : problems) {
    key_text += answers(lines_of(problem), std::string::npos);
  }
  const std::string key = write_file("key", key_text + "Q\n");
  std::vector<std::string> paths;
  std::vector<std::string> names;
  for (size_t p = 0; p < problems.size(); ++p) {
    const std::vector<Line> lines = lines_of(problems[p]);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].other.empty()) continue;
      names.push_back("key problem " + std::to_string(p + 1) + ", " +
                      lines[i].answer + " typed as " + lines[i].other);
      paths.push_back(write_file("near" + std::to_string(paths.size()),
                                 answers(lines, i) + "Q\n"));
    }
  }
  const std::vector<FileReport> reports = check_all(paths, key);
  ASSERT_EQ(reports.size(), paths.size());
  for (size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(check::status_words(reports[i]), "genuine");
    ASSERT_EQ(reports[i].problems.size(), 1u);
    EXPECT_EQ(reports[i].problems[0].key, 0u);
    EXPECT_TRUE(reports[i].key_worked.empty());
    EXPECT_EQ(reports[i].key_not_worked, (std::vector<size_t>{1, 2, 3}));
  }
  // And each unchanged is its key problem.
  for (size_t p = 0; p < problems.size(); ++p) {
    const std::vector<FileReport> itself = check_all(
        {write_file("same" + std::to_string(p),
                    answers(lines_of(problems[p]), std::string::npos) + "Q\n")},
        key);
    ASSERT_EQ(itself.size(), 1u);
    EXPECT_EQ(itself[0].key_worked, (std::vector<size_t>{p + 1}));
  }
}

// RFC 4180: a field is quoted where it holds a comma, a quote, a CR or an
// LF, even one alone, and a quote inside is doubled; any other field stands
// as it is. A field led by a CR also gets the spreadsheet's text mark, so
// that no spreadsheet takes it for anything but text.
TEST(CheckCsv, FieldsAreQuotedWhereTheyHoldACommaAQuoteOrALineEnd) {
  const struct {
    const char* file;
    const char* field;
  } cases[] = {
      {",", "\",\""},
      {",,", "\",,\""},
      {"a,b", "\"a,b\""},
      {"one, two.txt", "\"one, two.txt\""},
      {"\"", "\"\"\"\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"ok\r", "\"ok\r\""},
      {"\r", "\"'\r\""},
      {"a\nb", "\"a\nb\""},
      {"plain.txt", "plain.txt"},
      {"semi;colon 'quote'", "semi;colon 'quote'"},
  };
  const std::string header = check::csv_header();
  const auto columns =
      static_cast<size_t>(std::count(header.begin(), header.end(), ','));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    FileReport report;
    report.file = c.file;
    report.status = FileReport::kUnreadable;
    report.reason = "an empty file";
    // The file, its status, and an empty cell for each other column.
    EXPECT_EQ(check::csv_rows(report),
              std::string(c.field) + ",unreadable: an empty file" +
                  std::string(columns - 1, ',') + "\r\n");
  }
  // A reason with a comma in it, as the checker gives it.
  const FileReport other =
      check_one("other", "total 8\n-rw-r--r-- 1 ana ana 6475 session.txt\n");
  const std::string rows = check::csv_rows(other);
  const std::string status =
      ",\"unreadable: not a session of the tutors, nor an answers file\",";
  EXPECT_NE(rows.find(status), std::string::npos) << rows;
}

// The program's CSV, for files whose names hold a comma and no quote (a
// name Windows takes too): each name quoted.
TEST(CheckProgram, CsvQuotesANameWithACommaAlone) {
  const std::string folder = temp_path("names");
  ::mkdir(folder.c_str(), 0700);
  for (const std::string name : {",", "a,b"}) {
    std::ofstream(folder + "/" + name, std::ios::binary) << kProblemOne;
  }
  testing_support::Session session;
  session.input_mode = testing_support::Input::kClosed;
  session.working_directory = folder;
  session.arguments = {"--csv", ",", "a,b"};
  const testing_support::Result run = testing_support::run(
      testing_support::program_path("tutors-check"), session);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  std::vector<std::string> rows;
  for (size_t at = 0, end;
       (end = run.out.find("\r\n", at)) != std::string::npos; at = end + 2) {
    rows.push_back(run.out.substr(at, end - at));
  }
  // The header, then each file's two problems.
  ASSERT_EQ(rows.size(), 5u) << run.out;
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(rows[i].substr(0, 12), "\",\",genuine,") << rows[i];
  }
  for (size_t i = 3; i < 5; ++i) {
    EXPECT_EQ(rows[i].substr(0, 14), "\"a,b\",genuine,") << rows[i];
  }
}

}  // namespace

// What a student wrote above the session's first screen: a name line
// gives the name, any other line is counted, and the session is checked
// as it stands, its lines numbered as the file's. A recording's shell
// lines after its header are the shell's, not counted; a name it shows
// (echo Name: ...) is the name. At the top of an answers file a name line
// is no answer: the menu is given the lines after it.
TEST(CheckForms, WhatAStudentWroteAboveTheSessionIsListed) {
  const std::string shell = "\x1b[01;32mana@lab\x1b[00m:~$ ";
  const auto after_header = [](std::string text, const std::string& lines) {
    return text.insert(text.find('\n') + 1, lines);
  };
  struct Case {
    const char* name;
    std::string text;
    std::string student;  // the name listed
    size_t lines_before;
  };
  const Case cases[] = {
      {"page, named", "Name: Amara Okafor\n" + page_form(pipe_form()),
       "Amara Okafor", 0},
      {"page, two lines and a blank",
       "Amara Okafor\nHomework 3\n\n" + page_form(pipe_form()), "", 2},
      {"page exported, a mark and blanks",
       "\xef\xbb\xbfname:  Zo\xc3\xab \xc3\x91\xc3\xba\xc3\xb1\x65z  \r\n" +
           replace_all(pipe_form(), "\n", "\r\n"),
       "Zo\xc3\xab \xc3\x91\xc3\xba\xc3\xb1\x65z", 0},
      {"page, an empty name line", "Name:\n" + page_form(pipe_form()), "", 1},
      {"recording, named above its header",
       "Name: Amara Okafor\n" + script_xterm(pipe_form()), "Amara Okafor", 0},
      {"recording, lines above its header and the shell's below",
       "Homework 3\nName: Amara Okafor\n" +
           after_header(script_xterm(pipe_form()),
                        shell + "cd hw3\r\n" + shell + "tutors\r\n"),
       "Amara Okafor", 1},
      {"recording, the name echoed by the shell",
       after_header(script_dumb(pipe_form()), shell +
                                                  "echo Name: Amara Okafor\r\n"
                                                  "Name: Amara Okafor\r\n" +
                                                  shell + "tutors\r\n"),
       "Amara Okafor", 0},
      {"answers, named", "Name: Amara Okafor\n" + answers_form(),
       "Amara Okafor", 0},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const FileReport report = check_one("written", each.text);
    EXPECT_EQ(check::status_words(report), "genuine") << report.shown;
    EXPECT_EQ(report.problems.size(), tutor_count());
    EXPECT_EQ(report.name, each.student);
    EXPECT_EQ(report.lines_before, each.lines_before);
    const std::string text = check::report_text(report, false);
    EXPECT_EQ(text.find("  name: " + each.student + "\n") != std::string::npos,
              !each.student.empty())
        << text;
    EXPECT_EQ(text.find("  written before the session: ") != std::string::npos,
              each.lines_before > 0)
        << text;
  }
  // As the report lists them, controls in caret form.
  FileReport listed;
  listed.file = "hand-in.txt";
  listed.name = "Amara\x1b[2J Okafor";
  listed.lines_before = 1;
  EXPECT_EQ(check::report_text(listed, false),
            "hand-in.txt: genuine\n"
            "  name: Amara^[[2J Okafor\n"
            "  written before the session: 1 line\n"
            "  no problem worked\n");
  listed.lines_before = 3;
  EXPECT_NE(check::report_text(listed, false)
                .find("  written before the session: 3 lines\n"),
            std::string::npos);
}

// A name line makes no forged screen genuine: the edit differs at its
// line of the file, the name line counted; and a file of a name alone is
// no session.
TEST(CheckForms, AForgedScreenAfterANameLineDiffers) {
  const std::string quantity = "The Economic Order Quantity is  100  units.";
  const std::string forged = "The Economic Order Quantity is  150  units.";
  for (const bool recording : {false, true}) {
    SCOPED_TRACE(recording ? "recording" : "page");
    const std::string pipe = replace_first(pipe_form(), quantity, forged);
    const std::string file = "Name: Amara Okafor\n" +
                             (recording ? script_xterm(pipe) : page_form(pipe));
    const FileReport report = check_one("forged", file);
    EXPECT_EQ(
        check::status_words(report),
        "differs at line " + std::to_string(line_of(file, "Quantity is  150")));
    EXPECT_EQ(report.shown, quantity);
    EXPECT_EQ(report.name, "Amara Okafor");
  }
  const FileReport alone = check_one("alone", "Name: Amara Okafor\n");
  EXPECT_EQ(check::status_words(alone),
            "unreadable: not a session of the tutors, nor an answers file");
  EXPECT_EQ(alone.name, "");
}
