// The menu's lines and the reading of a choice.

#include "tutors/menu_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/console_screens.h"
#include "tutors/tutor_list.h"

namespace tutors {
namespace {

TEST(MenuText, ChoosesOnlyANumberFromTheList) {
  const struct {
    std::string reply;
    size_t count;
    size_t chosen;
  } cases[] = {
      {"1", 2, 1},
      {"2", 2, 2},
      {"02", 2, 2},
      {"", 2, 0},
      {"0", 2, 0},
      {"00", 2, 0},
      {"3", 2, 0},
      {"1.5", 2, 0},
      {"1.0", 2, 0},
      {"+1", 2, 0},
      {"-1", 2, 0},
      {"1 2", 2, 0},
      {"x", 2, 0},
      {"q1", 2, 0},
      {"1e0", 2, 0},
      {"12", 12, 12},
      {"13", 12, 0},
      // Values that would wrap round a 64-bit count to a small one.
      {"18446744073709551617", 2, 0},
      // The longest line a reader keeps.
      {std::string(testing_support::kMaxLineLength, '9'), 2, 0},
      {std::string(testing_support::kMaxLineLength - 1, '0') + "1", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.reply.substr(0, 40) + "\"");
    EXPECT_EQ(chosen_tutor(c.reply, c.count), c.chosen);
  }
}

TEST(MenuText, LinesLineUpAndFitEightyColumns) {
  const Tutor few[] = {{"qstar", "Inventory"}, {"buildbuy", "Make or buy"}};
  EXPECT_EQ(menu_line(few, 1), "     1  qstar      Inventory");
  EXPECT_EQ(menu_line(few, 2), "     2  buildbuy   Make or buy");

  // With ten or more, the numbers are right-aligned.
  std::vector<Tutor> many(10, Tutor{"a", "t"});
  many[9].name = "longer";
  EXPECT_EQ(menu_line(many, 1), "      1  a        t");
  EXPECT_EQ(menu_line(many, 10), "     10  longer   t");

  for (size_t number = 1; number <= std::size(kTutors); ++number) {
    SCOPED_TRACE(kTutors[number - 1].name);
    EXPECT_LE(menu_line(kTutors, number).size(), 80u);
  }
}

TEST(MenuText, RefusalNamesTheRange) {
  EXPECT_EQ(refusal(2), "Please enter a number from 1 to 2, or Q to quit.");
  EXPECT_EQ(refusal(12), "Please enter a number from 1 to 12, or Q to quit.");
}

}  // namespace
}  // namespace tutors
