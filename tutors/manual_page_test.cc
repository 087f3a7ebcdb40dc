// The manual pages against the suite's list, as the build writes it into
// them: the menu's page shows the menu and the refusal as the program does,
// every page names the suite's other programs under SEE ALSO, and every
// tutor's page has the NAME line that is its paragraph in the Debian
// package's description (packaging/make-deb). The menu's lines come from
// menu_text.h, whose own tests hold their form.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tutors/menu_text.h"
#include "tutors/tutor_list.h"
#include "tutors/tutors_test_screens.h"

namespace {

std::string page_of(const std::string& program) {
  const std::string path = TUTORS_MAN_DIR "/" + program + ".1";
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ManualPage, MenuShowsTheListAsTheMenuDoes) {
  // The page's roff comments are no part of what it shows.
  std::string page;
  {
    std::istringstream lines(page_of("tutors"));
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with(".\\\"")) page += line + "\n";
    }
  }
  std::string menu = ".nf\n";
  for (size_t number = 1; number <= tutors_screens::kTutorCount; ++number) {
    menu += tutors::menu_line(tutors::kTutors, number) + "\n";
  }
  // The question as the page shows it, without the blank the answer
  // follows.
  const std::string& question = tutors_screens::kQuestion;
  menu += "\n" + question.substr(0, question.size() - 1) + "\n.fi\n";
  EXPECT_NE(page.find(menu), std::string::npos)
      << "no menu as the program shows it:\n"
      << menu << "in build/man/tutors.1:\n"
      << page;
  EXPECT_NE(page.find(".nf\n" + tutors_screens::kRefusal + ".fi\n"),
            std::string::npos)
      << "no refusal \"" << tutors_screens::kRefusal
      << "\" in build/man/tutors.1";
}

TEST(ManualPage, SeeAlsoNamesTheOtherProgramsOfTheSuite) {
  std::vector<std::string> programs = {"tutors"};
  for (const tutors::Tutor& tutor : tutors::kTutors) {
    programs.emplace_back(tutor.name);
  }
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    std::string see_also = ".SH SEE ALSO\n";
    for (const std::string& other : programs) {
      if (other == program) continue;
      if (see_also.back() != '\n') see_also += ",\n";
      see_also += ".BR " + other + " (1)";
    }
    see_also += "\n";
    const std::string page = page_of(program);
    EXPECT_TRUE(page.size() >= see_also.size() &&
                page.compare(page.size() - see_also.size(), see_also.size(),
                             see_also) == 0)
        << "build/man/" << program << ".1 does not end with\n"
        << see_also;
  }
}

TEST(ManualPage, EachTutorsNameLineSaysWhatItDoes) {
  for (const tutors::Tutor& tutor : tutors::kTutors) {
    const std::string name(tutor.name);
    SCOPED_TRACE(name);
    const std::string page = page_of(name);
    const std::string line = ".SH NAME\n" + name + " \\- ";
    const size_t at = page.find(line);
    ASSERT_NE(at, std::string::npos)
        << "build/man/" << name << ".1 has no NAME line \"" << name
        << " \\- what it does\"";
    EXPECT_NE(page[at + line.size()], '\n') << "an empty NAME line";
  }
}

}  // namespace
