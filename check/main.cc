// tutors-check: checks hand-ins of the operations tutors (check.h).
//
//   tutors-check [--key ANSWERS] [--csv | --html] FILE...
//
// Exit status 0 when every file is genuine, 1 when any is not or cannot be
// read, 2 for a usage error.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/csv.h"
#include "check/html.h"
#include "check/platform.h"
#include "check/report_text.h"
#include "check/text.h"

namespace {

constexpr const char* kHelp =
    "Usage: tutors-check [--key ANSWERS] [--csv | --html] FILE...\n"
    "Checks hand-ins of the operations tutors: each FILE (a saved session "
    "from\n"
    "the page, a script(1) recording, what 'tutors < answers.txt' wrote, or "
    "an\n"
    "answers file) is run again through the same programs, and every screen\n"
    "is compared with the file. For each file it reports genuine, the line of\n"
    "the first difference, incomplete, or why it cannot be read; then each\n"
    "problem worked, with its data and its results.\n"
    "\n"
    "  --key ANSWERS  the problems set, as an answers file or a session: "
    "each\n"
    "                 file's report says which of them were worked and "
    "which\n"
    "                 were not\n"
    "  --csv          the report as CSV, one row per problem worked\n"
    "  --html         the report as one HTML page, each problem with its\n"
    "                 picture\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 if every file is genuine, 1 if any is not or cannot be\n"
    "read, 2 for a usage error. See tutors-check(1).\n";

int usage(const std::string& what) {
  std::fprintf(stderr, "tutors-check: %s\n", what.c_str());
  std::fputs("Try 'tutors-check --help' for more information.\n", stderr);
  return 2;
}

bool all_genuine = true;
bool write_failed = false;

void print(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    write_failed = true;
  }
}

int end_status() {
  if (std::fflush(stdout) != 0 || write_failed) {
    std::fputs("tutors-check: cannot write to standard output\n", stderr);
    return 1;
  }
  return all_genuine ? 0 : 1;
}

// What the command line asks for.
struct Options {
  std::string key;
  bool csv = false;
  bool html = false;
  std::vector<std::string> files;
};

// Takes the option `arg` (the one at `i`, which --key's file may move on
// past); a status to exit with where the program ends here.
std::optional<int> take_option(const std::vector<std::string>& args, size_t& i,
                               Options& options) {
  const std::string_view arg = args[i];
  if (arg == "--help") {
    print(kHelp);
    return end_status();
  }
  if (arg == "--version") {
    print("tutors-check (operations tutors) " TUTORS_VERSION "\n");
    return end_status();
  }
  if (arg == "--csv") {
    options.csv = true;
  } else if (arg == "--html") {
    options.html = true;
  } else if (arg == "--key" || arg.starts_with("--key=")) {
    if (arg == "--key") {
      if (i + 1 == args.size()) {
        return usage("option '--key' needs an answers file");
      }
      options.key = args[++i];
    } else {
      options.key = std::string(arg.substr(6));
    }
    if (options.key.empty()) {
      return usage("option '--key' needs an answers file");
    }
  } else {
    return usage("unrecognized option '" + check::caret_form(arg) + "'");
  }
  return std::nullopt;
}

// The command line read into `options`; a status to exit with where the
// program ends here (help, version, a usage error).
std::optional<int> parse(const std::vector<std::string>& args,
                         Options& options) {
  bool more_options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (more_options && arg == "--") {
      more_options = false;
    } else if (more_options && arg.size() > 1 && arg[0] == '-') {
      if (const std::optional<int> status = take_option(args, i, options)) {
        return status;
      }
    } else {
      options.files.emplace_back(arg);
    }
  }
  if (options.files.empty()) return usage("no FILE to check");
  if (options.csv && options.html) {
    return usage("options '--csv' and '--html' go not together");
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  check::prepare_output();
  Options options;
  if (const std::optional<int> status =
          parse(check::command_line(argc, argv), options)) {
    return *status;
  }
  const std::string& key = options.key;
  const bool csv = options.csv;
  const bool html = options.html;
  if (csv) print(check::csv_header());
  if (html) {
    check::keep_pictures(true);
    print(check::html_start());
  }
  bool key_failed = false;
  check::check_files(
      options.files, key,
      [&](check::FileReport&& report) {
        if (report.status != check::FileReport::kGenuine) all_genuine = false;
        print(csv    ? check::csv_rows(report)
              : html ? check::html_file(report, !key.empty())
                     : check::report_text(report, !key.empty()));
      },
      [&](const std::string& reason) {
        key_failed = true;
        std::fprintf(stderr, "tutors-check: cannot use the key %s: %s\n",
                     check::caret_form(key).c_str(),
                     check::caret_form(reason).c_str());
      },
      [&] {
        if (html && !key_failed) print(check::html_end());
        return key_failed ? 2 : end_status();
      });
  if (key_failed) return 2;
  if (html) print(check::html_end());
  return end_status();
}
