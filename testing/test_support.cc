#include "testing/test_support.h"

#include <gtest/gtest.h>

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
  return text.substr(0, at + mark.size());
}

}  // namespace testing_support
