// What the console layer itself shows on a piped screen, the same for both
// programs.
#ifndef TESTING_CONSOLE_SCREENS_H_
#define TESTING_CONSOLE_SCREENS_H_

#include <string>

namespace testing_support {

// A cleared screen, as a pipe carries it.
inline const std::string kClear = "\f";

// The text of a pause, before its reading.
inline const std::string kPause = "Please press ENTER to continue.";

// The line after a refused number.
inline const std::string kNotANumber = "Please enter a number, such as 1.4.\n";

}  // namespace testing_support

#endif  // TESTING_CONSOLE_SCREENS_H_
