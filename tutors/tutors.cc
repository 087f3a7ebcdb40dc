// tutors: the suite's menu (menu.h). It takes no arguments but --help and
// --version, which print and end as GNU programs do; anything else is a
// usage error.

#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "tutors/menu.h"

namespace {

constexpr const char* kHelp[] = {
    "Usage: tutors [--help | --version]",
    "The menu of the operations tutors: it lists the tutors and starts the one",
    "chosen; each brings the menu back when it is done. Q quits.",
    "",
    "  --help     show this help and exit",
    "  --version  show the version and exit",
    "",
    "See tutors(1) for the answers it takes and its exit status.",
};

// Writes `lines` through the console, then ends with status 0 (or 1 where
// standard output cannot be written, as for any screen).
[[noreturn]] void print(const char* const* lines, size_t count) {
  console::start_console("tutors");
  for (size_t i = 0; i < count; ++i) console::write_line(lines[i]);
  console::quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    print(kHelp, std::size(kHelp));
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    const char* const version[] = {
        "tutors (operations tutors) " TUTORS_VERSION};
    print(version, 1);
  }
  if (argc > 1) {
    // The first argument that is not one of the two options alone.
    int bad = 1;
    while (bad < argc - 1 && (std::string_view(argv[bad]) == "--help" ||
                              std::string_view(argv[bad]) == "--version")) {
      ++bad;
    }
    const std::string_view what = argv[bad];
    const bool option = what.size() > 1 && what[0] == '-' && what != "--help" &&
                        what != "--version";
    // Put together without printf, whose formatting would double the size
    // of the page's module.
    const std::string message =
        std::string("tutors: ") +
        (option ? "unrecognized option '" : "unexpected argument '") +
        std::string(what) + "'\nTry 'tutors --help' for more information.\n";
    std::fwrite(message.data(), 1, message.size(), stderr);
    return 2;
  }
  console::start_console("tutors");
  tutors::dialogue();
}
