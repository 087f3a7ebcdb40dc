/*
 * Builds all page spacing from write_line() calls alone: a paragraph of two lines makes five,
 * three of them empty.
 */
#include "console/page.h"

#include "console/console.h"

namespace console {

void write_empty_lines(int count) {
  for (int i = 0; i < count; ++i) write_line("");
}

void write_paragraph(std::initializer_list<std::string_view> lines) {
  for (const std::string_view text : lines) {
    write_line(text);
    write_line("");
  }
  write_line("");
}

}  // namespace console
