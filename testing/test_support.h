// GoogleTest checks on sessions, for the tests; the session library itself
// stays free of any test framework.
#ifndef TESTING_TEST_SUPPORT_H_
#define TESTING_TEST_SUPPORT_H_

#include <cstddef>
#include <string>

#include "testing/session.h"

namespace testing_support {

// Expects a session that ended well, before its deadline, with exactly
// `expected` on standard output and nothing on standard error.
void expect_session(const Result& result, const std::string& expected);

// `text` up to the end of the first `mark` in it at or after `from`. A
// missing mark fails the test, and the whole text is returned.
std::string through(const std::string& text, const std::string& mark,
                    size_t from = 0);

// A scratch folder, removed with all it holds at the end of the scope. A
// folder that cannot be made fails the test, and path() is then empty.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support

#endif  // TESTING_TEST_SUPPORT_H_
