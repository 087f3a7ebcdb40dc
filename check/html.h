// The checker's report as one self-contained HTML page (tutors-check
// --html): each file's status and the problems worked in it, each problem
// with its data, its results and the tutor's picture of it inline as SVG,
// with a table of the values the picture marks. It prints one file to a
// page. Written in pieces, so that each file's part goes out as it is
// checked.
#ifndef CHECK_HTML_H_
#define CHECK_HTML_H_

#include <string>
#include <string_view>

#include "check/report.h"

namespace check {

// `text` made safe inside an element or a quoted attribute: & < > and "
// as references, control characters (which no HTML page may hold) in
// caret form.
std::string escaped(std::string_view text);

// The page up to its first file, and after its last.
std::string html_start();
std::string html_end();

// One file's part of the page, with the key problems worked and not where
// `with_key`.
std::string html_file(const FileReport& report, bool with_key);

}  // namespace check

#endif  // CHECK_HTML_H_
