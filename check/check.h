// The teacher's check as its users see it: each hand-in's answers are
// recovered from its screens and run again through the suite's own
// dialogues, in process (the jobs, jobs.cc, on the replay platform,
// system_replay.cc), and every screen is compared with the file
// (matching.h). What it finds (report.h) is reported as text
// (report_text.h), as CSV (csv.h) or as HTML (html.h); text.h makes a
// file's text safe for a terminal.
#ifndef CHECK_CHECK_H_
#define CHECK_CHECK_H_

#include <functional>
#include <string>
#include <vector>

#include "check/csv.h"
#include "check/report.h"
#include "check/report_text.h"
#include "check/text.h"

namespace check {

// Whether the tutors' pictures of their problems are kept in each Problem
// (for the HTML report) by the runs of check_files() after it; they are not
// unless asked for.
void keep_pictures(bool keep);

// Checks the files at `paths` in turn, each against the key problems of
// the answers file `key_path` where it is not empty, and gives each
// report to `done` as it is made. A key file that cannot be read, or
// holds no problem, goes to `key_failed` with the reason instead, and
// nothing is checked. Returns when all are done; built without
// exceptions, the replay runs on the stack instead, and the process ends
// with `finish()`'s status in place of returning; `finish()` may start the
// next run, the last being over then.
void check_files(const std::vector<std::string>& paths,
                 const std::string& key_path,
                 const std::function<void(FileReport&&)>& done,
                 const std::function<void(const std::string&)>& key_failed,
                 const std::function<int()>& finish);

}  // namespace check

#endif  // CHECK_CHECK_H_
