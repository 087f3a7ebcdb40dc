// The words a program's screen script is written in, brought into its main
// file at once, so that the script reads as the screens do.
#ifndef CONSOLE_DIALOGUE_H_
#define CONSOLE_DIALOGUE_H_

#include "console/console.h"
#include "console/page.h"
#include "numbers/number.h"

using console::clear_screen;
using console::hand_over;
using console::pause_for_enter;
using console::read_number;
using console::read_reply;
using console::Real;
using console::Reply;
using console::write_empty_lines;
using console::write_line;
using console::write_number;
using console::write_paragraph;
using console::write_text;
using numbers::whole_number;

#endif  // CONSOLE_DIALOGUE_H_
