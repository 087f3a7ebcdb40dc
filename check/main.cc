// tutors-check: checks hand-ins of the operations tutors (check.h).
//
//   tutors-check [--key ANSWERS] [--csv | --html] FILE...
//   tutors-check --assignment ASSIGNMENT [--roster ROSTER]
//                [--html | --grades [--title TITLE]] FILE_OR_FOLDER...
//
// Exit status 0 when every file is genuine, 1 when any is not or cannot be
// read, 2 for a usage error or a key, assignment or roster that cannot be
// used.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assign/csv.h"
#include "assign/mark_class.h"
#include "check/check.h"
#include "check/html.h"
#include "check/platform.h"

namespace {

// Adjacent literals join into one string, so each output line needs its own \n. An option added
// here must also be handled in take_option() and, where it takes a value, in valued(),
// what_it_needs() and take_value().
constexpr const char* kHelp =
    "Usage: tutors-check [--key ANSWERS] [--csv | --html] FILE...\n"
    "       tutors-check --assignment ASSIGNMENT [--roster ROSTER] [--html |\n"
    "                    --grades [--title TITLE]] FILE_OR_FOLDER...\n"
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
    "  --assignment ASSIGNMENT\n"
    "                 mark each student against their own problems, as\n"
    "                 tutors-assign wrote them in assignment.csv: each file "
    "is\n"
    "                 matched to a student by its name or its Name: line, "
    "and\n"
    "                 a folder stands for every file in it; the report opens\n"
    "                 with one line per student\n"
    "  --roster ROSTER\n"
    "                 the class list the assignment was made from (Moodle's "
    "or\n"
    "                 Canvas's export, or id,name,email): its logins and\n"
    "                 Canvas's numbers match files too, and --grades takes "
    "its\n"
    "                 form\n"
    "  --grades       in place of the report, the marks as a CSV that the\n"
    "                 roster's gradebook imports (without --roster:\n"
    "                 id,name,email,TITLE,status)\n"
    "  --title TITLE  the grades' column (default: Assignment, as\n"
    "                 tutors-assign's)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 if every file is genuine, 1 if any is not or cannot be\n"
    "read, 2 for a usage error. See tutors-check(1).\n";

// Returns the exit status itself, so a caller can end with `return usage(...)`. The message goes
// to stderr, which keeps it out of a report redirected from stdout.
int usage(const std::string& what) {
  std::fprintf(stderr, "tutors-check: %s\n", what.c_str());
  std::fputs("Try 'tutors-check --help' for more information.\n", stderr);
  return 2;
}

// The options that take a value, as "--key VALUE" or "--key=VALUE".
bool valued(std::string_view arg) {
  for (const std::string_view name :
       {"--key", "--assignment", "--roster", "--title"}) {
    // A longer word that merely begins with a name does not count: "--key=a" passes, "--keys" does
    // not and ends as an unrecognized option. The size test comes first so that the index stays in
    // range.
    if (arg == name || (arg.starts_with(name) && arg.size() > name.size() &&
                        arg[name.size()] == '=')) {
      return true;
    }
  }
  return false;
}

// Expects a name valued() accepts: whatever is not one of the first three is taken to be
// "--title".
std::string_view what_it_needs(std::string_view option) {
  return option == "--key"          ? "an answers file"
         : option == "--assignment" ? "the assignment's CSV file"
         : option == "--roster"     ? "a class list"
                                    : "a title";
}

// Takes the value of the option at args[i] (its next argument, or after
// its '='), moving i past it; returns what is wrong, or nothing.
std::string take_value(const std::vector<std::string>& args, size_t& i,
                       std::string& key, assign::MarkOptions& marking) {
  const std::string_view arg = args[i];
  // Without an '=' find() gives npos and substr() the whole argument, so `name` equals `arg`
  // exactly when the value is to come from the next argument.
  const std::string_view name = arg.substr(0, arg.find('='));
  std::string value;
  if (arg == name) {
    // The next argument is taken whatever it looks like: "--key --csv" makes "--csv" the key's
    // path. Moving `i` here keeps parse() from reading the value again as an option or a file.
    if (i + 1 < args.size()) value = args[++i];
  } else {
    // Only the first '=' divides: "--title=a=b" gives the title "a=b".
    value = std::string(arg.substr(name.size() + 1));
  }
  // Covers a missing last argument, "--key=" and an empty argument alike. An empty value must not
  // get through, since later code reads an empty string as the option not given.
  if (value.empty()) {
    return "option '" + std::string(name) + "' needs " +
           std::string(what_it_needs(name));
  }
  (name == "--key"          ? key
   : name == "--assignment" ? marking.assignment
   : name == "--roster"     ? marking.roster
                            : marking.title) = value;
  return {};
}

// What is wrong with the options marking takes, as given; or nothing.
std::string misused(const std::string& key, bool csv, bool html,
                    const assign::MarkOptions& marking) {
  if (marking.assignment.empty()) {
    if (!marking.grades && marking.roster.empty() && marking.title.empty()) {
      return {};
    }
    // Only one offending option is named, --grades before --roster before --title.
    return std::string("option '") +
           (marking.grades           ? "--grades"
            : marking.roster.empty() ? "--title"
                                     : "--roster") +
           "' needs '--assignment'";
  }
  if (!key.empty() || csv) {
    return std::string("option '") + (csv ? "--csv" : "--key") +
           "' cannot be used with '--assignment'";
  }
  if (marking.grades && html) {
    return "options '--grades' and '--html' cannot be used together";
  }
  return {};
}

// Starts true and is only ever cleared, so one file that is not genuine decides the exit status
// whatever follows it.
bool all_genuine = true;
// A failed write does not stop the run: it is remembered here and told once, by end_status().
bool write_failed = false;

void print(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    write_failed = true;
  }
}

int end_status() {
  // Buffered output may fail only when it is flushed, so the flush comes before the verdict. A
  // failed write gives 1 even where every file was genuine.
  if (std::fflush(stdout) != 0 || write_failed) {
    std::fputs("tutors-check: cannot write to standard output\n", stderr);
    return 1;
  }
  return all_genuine ? 0 : 1;
}

// What the command line asks for.
struct Options {
  std::string key;
  assign::MarkOptions marking;
  bool csv = false;
  bool html = false;
  std::vector<std::string> files;
};

// Takes the option args[i] (moving i past its value, where it takes one);
// a status to exit with where the program ends here (help, version, a
// usage error).
std::optional<int> take_option(const std::vector<std::string>& args, size_t& i,
                               Options& options) {
  const std::string_view arg = args[i];
  if (arg == "--help") {
    // Acts as soon as it is reached: arguments after it are not read and no FILE is needed, but a
    // usage error before it wins.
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
  } else if (arg == "--grades") {
    options.marking.grades = true;
  } else if (valued(arg)) {
    const std::string wrong = take_value(args, i, options.key, options.marking);
    if (!wrong.empty()) return usage(wrong);
  } else {
    // A flag given a value, such as "--csv=x", ends here too, as its whole text is compared.
    return usage("unrecognized option '" + check::caret_form(arg) + "'");
  }
  return std::nullopt;
}

// The command line read into `options`; a status to exit with where the
// program ends here.
std::optional<int> parse(const std::vector<std::string>& args,
                         Options& options) {
  bool more_options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (more_options && arg == "--") {
      // Only the first "--" is dropped; after it "-x", and even a second "--", are file names.
      more_options = false;
    } else if (more_options && arg.size() > 1 && arg[0] == '-') {
      if (const std::optional<int> status = take_option(args, i, options)) {
        return status;
      }
    } else {
      // A lone "-" also lands here, as the option test wants more than one character.
      options.files.emplace_back(arg);
    }
  }
  // Combinations are judged only once everything is read, so the order of the options does not
  // matter.
  if (options.files.empty()) return usage("no FILE to check");
  if (options.csv && options.html) {
    return usage("options '--csv' and '--html' cannot be used together");
  }
  if (const std::string wrong =
          misused(options.key, options.csv, options.html, options.marking);
      !wrong.empty()) {
    return usage(wrong);
  }
  return std::nullopt;
}

// Checks the files and prints their report; the exit status.
int check_and_report(const Options& options) {
  const std::string& key = options.key;
  const bool csv = options.csv;
  const bool html = options.html;
  if (csv) print(std::string(assign::kByteOrderMark) + check::csv_header());
  if (html) {
    // Must come before check_files(), which copies the setting as it starts.
    check::keep_pictures(true);
    print(check::html_start());
  }
  bool key_failed = false;
  // With exceptions this returns and the lines after it end the report. Without them the process
  // exits inside the call with the last callback's result, so that callback must do the same
  // closing work: a change to one belongs in the other.
  check::check_files(
      options.files, key,
      [&](check::FileReport&& report) {
        // Incomplete and unreadable files count against the status as well as differing ones.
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
  // The page's end is not printed where the key failed, and 2 takes the place of end_status()'s
  // result.
  if (key_failed) return 2;
  if (html) print(check::html_end());
  return end_status();
}

}  // namespace

int main(int argc, char** argv) {
  check::prepare_output();
  Options options;
  if (const std::optional<int> status =
          parse(check::command_line(argc, argv), options)) {
    return *status;
  }
  if (!options.marking.assignment.empty()) {
    // parse() keeps --html and the files outside `marking`, so they are copied in here. --key and
    // --csv need no copy: misused() has refused them with --assignment.
    options.marking.html = options.html;
    options.marking.paths = options.files;
    return assign::mark_class(options.marking);
  }
  return check_and_report(options);
}
