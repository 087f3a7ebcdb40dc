// Typed text as it is safe to show again: what a pipe carried is written
// back to the screen, and must not be able to control the terminal.
#ifndef CONSOLE_VISIBLE_H_
#define CONSOLE_VISIBLE_H_

#include <cstddef>
#include <string_view>

namespace console {

// The most bytes visible_form() writes for one byte of its text ("\xff").
inline constexpr size_t kMaxVisibleBytes = 4;

// Writes `text` to `out` with printable ASCII as it is and every other byte
// in a visible form: a C0 control character or DEL in the caret form a
// terminal's own echo uses (ESC is "^[", BS "^H", CR "^M", NUL "^@", DEL
// "^?"), and every byte from 0x80 up as "\xHH" in lower-case hex. So no
// byte a terminal could act on passes, not even a C1 control carried
// inside well-formed UTF-8 (U+201B is E2 80 9B, and 9B is CSI). Takes any
// bytes. REQUIRES: `out` has room for kMaxVisibleBytes bytes for each byte
// of `text`. Returns how many it wrote.
size_t visible_form(std::string_view text, char* out);

}  // namespace console

#endif  // CONSOLE_VISIBLE_H_
