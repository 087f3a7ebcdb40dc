#include <string_view>

#include "console/system.h"

namespace console::system {

Clear clear_for(bool output_is_terminal, const char* term, bool takes_escapes) {
  // A terminal that cannot clear (an editor's shell buffer, an IDE's pane)
  // would show the escape sequence as garbage; it gets the form feed that
  // marks a new screen in a transcript, as a file or a pipe does.
  if (!output_is_terminal || term == nullptr || *term == '\0' ||
      std::string_view(term) == "dumb") {
    return Clear::kFormFeed;
  }
  return takes_escapes ? Clear::kEscape : Clear::kConsoleApi;
}

}  // namespace console::system
