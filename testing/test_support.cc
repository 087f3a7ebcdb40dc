/*
 * Reports each failed check or set-up step as a non-fatal GoogleTest failure, so the calling test
 * runs on with the whole text or an empty path.
 */
#include "testing/test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace testing_support {

void expect_session(const Result& result, const std::string& expected) {
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_FALSE(result.timed_out);
}

std::string through(const std::string& text, const std::string& mark,
                    size_t from) {
  const size_t at = text.find(mark, from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << mark << "\" in\n" << text;
    return text;
  }
  // Text before `from` stays: "a]b]" with "]" from 2 gives all four characters.
  return text.substr(0, at + mark.size());
}

ScratchFolder::ScratchFolder() {
  // A writable array, since mkdtemp puts the made name over the X's.
  char name[] = "/tmp/tutors-test-XXXXXX";
  if (::mkdtemp(name) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return;
  }
  path_ = name;
}

ScratchFolder::~ScratchFolder() {
  if (!path_.empty()) {
    // Takes the removal's error, which thrown from a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
}

}  // namespace testing_support
