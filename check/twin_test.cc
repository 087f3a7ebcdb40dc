// A tutor whose first line is another's (check/twin_tutor.h, after buildbuy
// in a table of the programs of this test's own): a session of either,
// started on its own, is told apart by replaying it, and is genuine; an
// edit in the second one's is found at its line. The twin draws a rule of
// 80 '-', which is text, not a cleared screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/programs.h"
#include "check/twin_tutor.h"
#include "testing/registry.h"
#include "testing/session_script.h"

namespace {

using check::FileReport;

FileReport check_one(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "tutors_check_twin_" +
                           std::to_string(::getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << text;
  std::vector<FileReport> reports;
  check::check_files(
      {path}, "", [&](FileReport&& report) { reports.push_back(report); },
      [](const std::string&) {}, [] { return 0; });
  EXPECT_EQ(reports.size(), 1u);
  return reports.empty() ? FileReport{} : reports[0];
}

// The menu's first screen, answered Q, as a pipe shows it.
std::string menu_quit() {
  const std::string loop = testing_support::transcript_of(
      testing_support::find_program("tutors")->session("loop"));
  const std::string question =
      "Please enter the number of a tutor, or Q to quit: ";
  return loop.substr(0, loop.find(question) + question.size()) + "Q\n";
}

// The twin started on its own, one problem, then the menu's Q, as a pipe
// shows it.
std::string twin_session() {
  return "\f" + std::string(twin::kTitle) + "\n\n" +
         std::string(twin::kIntroduction) + "\n\n" +
         std::string(twin::kBegins.text) + "\n" +
         std::string(twin::kFixedCost.text) + "1000\n" +
         std::string(twin::kEnds.text) + "\n" + std::string(twin::kRule) +
         "\n" + menu_quit();
}

TEST(CheckTwin, TheTableHoldsBothWithOneFirstLine) {
  ASSERT_GE(std::size(check::kPrograms), 2u);
  EXPECT_EQ(check::kPrograms[std::size(check::kPrograms) - 1].name, "twin");
  bool buildbuy = false;
  for (const check::Program& program : check::kPrograms) {
    buildbuy = buildbuy || program.name == "buildbuy";
  }
  EXPECT_TRUE(buildbuy);
}

TEST(CheckTwin, EachSessionIsItsOwnTutorsAndGenuine) {
  const std::string buildbuy =
      testing_support::transcript_of(
          testing_support::find_program("buildbuy")->session("one_problem")) +
      menu_quit();
  struct Case {
    const char* name;
    std::string session;
    std::string_view tutor;
  };
  const Case cases[] = {
      {"twin", twin_session(), "twin"},
      {"twin saved", testing_support::saved_form(twin_session()), "twin"},
      {"buildbuy", buildbuy, "buildbuy"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const FileReport report = check_one(each.name, each.session);
    EXPECT_EQ(check::status_words(report), "genuine") << report.shown;
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].tutor, each.tutor);
  }
  const FileReport twin = check_one("twin_data", twin_session());
  ASSERT_EQ(twin.problems.size(), 1u);
  ASSERT_EQ(twin.problems[0].data.size(), 1u);
  EXPECT_EQ(twin.problems[0].data[0].second, "1000");
}

// An edit in the twin's session differs where the twin's replay does, not
// where buildbuy's first does (its second line).
TEST(CheckTwin, AnEditIsFoundAtItsLineInTheSecondOnesSession) {
  std::string session = twin_session();
  const std::string ends(twin::kEnds.text);
  session.replace(session.find(ends), ends.size(), "That is all.");
  const FileReport report = check_one("edited", session);
  EXPECT_EQ(check::status_words(report), "differs at line 7");
  EXPECT_EQ(report.shown, ends);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].tutor, "twin");
}

// The twin's rule is a line it shows, compared as any line: genuine in
// every saved form, the older one with bare rule lines for its cleared
// screens included; a cleared screen's mark in its place, or the rule
// dropped, differs there. (Were every such line a clear, both would pass.)
TEST(CheckTwin, ARuleLineATutorDrawsIsTextNotAClear) {
  const std::string rule(twin::kRule);
  const std::string saved = testing_support::saved_form(twin_session());
  ASSERT_NE(saved.find("\f" + rule + "\n"), std::string::npos);
  std::string rule_lines = saved;
  for (size_t at = 0; (at = rule_lines.find('\f', at)) != std::string::npos;) {
    rule_lines.erase(at, 1);
  }
  const std::string mark_instead = [&] {
    std::string text = saved;
    const size_t at = text.find(rule + "\n");
    EXPECT_NE(at, 0u);
    text.insert(at, "\f");
    return text;
  }();
  const std::string dropped = [&] {
    std::string text = saved;
    text.erase(text.find(rule + "\n"), rule.size() + 1);
    return text;
  }();
  struct Case {
    const char* name;
    std::string file;
    std::string status;
  };
  const Case cases[] = {
      {"pipe", twin_session(), "genuine"},
      {"saved", saved, "genuine"},
      {"saved with rule lines", rule_lines, "genuine"},
      {"a clear in its place", mark_instead, "differs at line 8"},
      {"dropped", dropped, "differs at line 8"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const FileReport report = check_one("rule", each.file);
    EXPECT_EQ(check::status_words(report), each.status);
    if (each.status != "genuine") {
      EXPECT_EQ(report.shown, rule);
    }
  }
}

}  // namespace
