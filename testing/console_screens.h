// What the console layer itself shows on a piped screen, the same for every
// program, and the longest line it keeps, for the programs' tests.
#ifndef TESTING_CONSOLE_SCREENS_H_
#define TESTING_CONSOLE_SCREENS_H_

#include <string>
#include <vector>

#include "console/line_reader.h"

namespace testing_support {

// The longest line a reader keeps, and writes back: of a longer one, only
// this many bytes.
using console::kMaxLineLength;

// A cleared screen, as a pipe carries it.
inline const std::string kClear = "\f";

// The text of a pause, before its reading.
inline const std::string kPause = "Please press ENTER to continue.";

// The line after a refused number.
inline const std::string kNotANumber = "Please enter a number, such as 1.4.\n";

// What follows `question` on a piped screen when it is answered `answers`,
// all but the last refused: each refused answer written back, the line
// after it, and the question's line again.
inline std::string refused_then(const std::string& question,
                                const std::vector<std::string>& answers) {
  std::string text;
  for (size_t i = 0; i + 1 < answers.size(); ++i) {
    text += answers[i] + "\n" + kNotANumber + question;
  }
  return text + answers.back();
}

}  // namespace testing_support

#endif  // TESTING_CONSOLE_SCREENS_H_
