// The checker's report as text, for a terminal (tutors-check's default).
#ifndef CHECK_REPORT_TEXT_H_
#define CHECK_REPORT_TEXT_H_

#include <string>

#include "check/report.h"

namespace check {

// The report of one file as the program prints it: lines of at most 80
// columns, each ended by a line end, what the file and its answers hold
// in caret form (text.h) and cut where too wide; the key problems worked
// and not where `with_key`.
std::string report_text(const FileReport& report, bool with_key);

}  // namespace check

#endif  // CHECK_REPORT_TEXT_H_
