// Typed text as it is safe to show again: what a pipe carried is written
// back to the screen, and must not be able to control the terminal.
#ifndef CONSOLE_VISIBLE_H_
#define CONSOLE_VISIBLE_H_

#include <cstddef>
#include <string_view>

namespace console {

// Writes `text` to `out` with printable UTF-8 as it is, and everything a
// terminal could act on in a visible form: a C0 control character or DEL
// in the caret form a terminal's own echo uses (ESC is "^[", BS "^H", CR
// "^M", NUL "^@", DEL "^?"), and each byte of a C1 control character
// (U+0080 to U+009F) and each byte that is not part of well-formed UTF-8 as
// "\xHH" in lower-case hex. Takes any bytes. `out` must have room for four
// bytes for each byte of `text`; returns how many it wrote.
size_t visible_form(std::string_view text, char* out);

}  // namespace console

#endif  // CONSOLE_VISIBLE_H_
