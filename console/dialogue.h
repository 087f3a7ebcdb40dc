// The words a program's screen script is written in, gathered in one
// namespace: a program's own file brings them in with one using-directive
// inside its own namespace, so that its script reads as the screens do and
// no other file sees the names.
#ifndef CONSOLE_DIALOGUE_H_
#define CONSOLE_DIALOGUE_H_

#include "console/console.h"
#include "console/page.h"
#include "numbers/number.h"

namespace console::words {

using console::ask;
using console::clear_screen;
using console::hand_over;
using console::pause_for_enter;
using console::pictures_wanted;
using console::read_number;
using console::read_reply;
using console::Real;
using console::Reply;
using console::show;
using console::show_picture;
using console::write_empty_lines;
using console::write_line;
using console::write_number;
using console::write_paragraph;
using console::write_text;
using numbers::whole_number;

}  // namespace console::words

#endif  // CONSOLE_DIALOGUE_H_
