// The checker's report as CSV (tutors-check --csv), one row per problem.
#ifndef CHECK_CSV_H_
#define CHECK_CSV_H_

#include <string>

#include "check/report.h"

namespace check {

// The CSV header row and one file's rows (RFC 4180, CRLF line ends): the
// columns file, status, tutor, key, then each tutor's data and results, by
// the tutor's name and the entry's name ("qstar.demand"). A file with no
// problem worked gets one row with an empty tutor. A cell a spreadsheet
// would take as a formula starts with "'".
std::string csv_header();
std::string csv_rows(const FileReport& report);

}  // namespace check

#endif  // CHECK_CSV_H_
