// The menu's dialogue: it lists the tutors and starts the one chosen in its
// place; each tutor's hand-over to "menu" brings it back, until the user
// quits.

#include "tutors/menu.h"

#include <string>

#include "console/dialogue.h"
#include "tutors/menu_text.h"
#include "tutors/tutor_list.h"

namespace tutors {

using namespace console::words;  // NOLINT: the screen script's own words

namespace {

constexpr size_t kTutorCount = std::size(kTutors);

Reply choice;

// The cleared screen with the list of tutors.
void show_menu() {
  clear_screen();
  write_line("                              Operations Tutors");
  write_line("");
  for (size_t number = 1; number <= kTutorCount; ++number) {
    write_line(menu_line(kTutors, number));
  }
  write_line("");
}

}  // namespace

void dialogue() {
  show_menu();

  // Only a tutor's number or Q leaves the question: an Enter pressed by
  // accident asks again. A tutor that cannot be started is named on
  // standard error, and the question comes again.
  for (;;) {
    write_text("Please enter the number of a tutor, or Q to quit: ");
    read_reply("", choice);
    if (choice == "Q" || choice == "q") console::quit();
    const size_t number = chosen_tutor(choice, kTutorCount);
    if (number == 0) {
      write_line(refusal(kTutorCount));
      continue;
    }
    // A tutor that comes back (on Windows, where the menu waits for it)
    // brings the whole menu back, as a hand-over to "menu" does elsewhere.
    if (console::run_beside(std::string(kTutors[number - 1].name).c_str())) {
      show_menu();
    }
  }
}

}  // namespace tutors
