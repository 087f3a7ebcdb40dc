// Page layout on top of the console dialogue: the empty lines and paragraphs
// the programs' text pages are made of.
#ifndef CONSOLE_PAGE_H_
#define CONSOLE_PAGE_H_

#include <initializer_list>
#include <string_view>

namespace console {

// Writes `count` empty lines; none for a count of 0 or less.
void write_empty_lines(int count);

// Writes each of `lines` as write_line() does, each followed by one empty
// line, then one more empty line to close the paragraph.
void write_paragraph(std::initializer_list<std::string_view> lines);

}  // namespace console

#endif  // CONSOLE_PAGE_H_
