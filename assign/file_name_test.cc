#include "assign/file_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace assign {
namespace {

TEST(FileNames, SafeIdentifiersAreTheirOwnNames) {
  EXPECT_EQ(file_names({"20260101", "a.okafor@school.example", "s-01_b+c"}),
            (std::vector<std::string>{"20260101", "a.okafor@school.example",
                                      "s-01_b+c"}));
}

// Each would leave the folder, name a device, hide itself or lose its end
// on some system: each is made safe, and keeps a hash of what it was.
TEST(FileNames, UnsafeIdentifiersAreMadeSafeAndKeptApart) {
  const std::vector<std::string> ids = {"../x", "..",
                                        "a/b",  "a\\b",
                                        "CON",  "nul.txt",
                                        "com1", "x.",
                                        ".env", "a..b",
                                        "a b",  "tab\there",
                                        "Zoë",  std::string(80, 'z'),
                                        "a_b"};
  const std::vector<std::string> names = file_names(ids);
  ASSERT_EQ(names.size(), ids.size());
  std::set<std::string> distinct;
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    const std::string& name = names[i];
    distinct.insert(name);
    EXPECT_EQ(name.find_first_of("/\\ \t"), std::string::npos) << name;
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
    EXPECT_NE(name.back(), '.') << name;
    EXPECT_LE(name.size(), 64u + 9u) << name;
    for (const char c : name) {
      EXPECT_LT(static_cast<unsigned char>(c), 0x80) << name;
    }
  }
  EXPECT_EQ(distinct.size(), ids.size());
  // "a/b" and "a_b" look alike once made safe; "a_b" itself is safe.
  EXPECT_EQ(names[14], "a_b");
  EXPECT_EQ(names[2].substr(0, 4), "a_b-");
  EXPECT_EQ(names[4].substr(0, 4), "CON-");
}

// On a system that ignores case the two would be one file.
TEST(FileNames, IdentifiersDifferingInCaseAloneGetAHashEach) {
  const std::vector<std::string> names = file_names({"Ab1", "s2", "aB1"});
  EXPECT_NE(names[0], "Ab1");
  EXPECT_NE(names[2], "aB1");
  EXPECT_NE(names[0], names[2]);
  EXPECT_EQ(names[1], "s2");
}

// A student added to the roster changes no other student's name.
TEST(FileNames, AStudentAddedLeavesTheOthersNames) {
  const std::vector<std::string> before = file_names({"s1", "a/b", "s3"});
  const std::vector<std::string> after =
      file_names({"s1", "new/one", "a/b", "s3"});
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[1]);
  EXPECT_EQ(after[3], before[2]);
}

}  // namespace
}  // namespace assign
