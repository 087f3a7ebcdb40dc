#include "assign/mark_class.h"

#include <algorithm>
#include <cstdio>
#if defined(__wasi__)
// (WASI's C++ library has no std::filesystem; its C library lists folders.)
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#else
#include <filesystem>
#endif
#include <functional>
#include <system_error>

#include "assign/assignment.h"
#include "assign/csv.h"
#include "assign/grades.h"
#include "assign/marking.h"
#include "assign/roster.h"
#include "check/check.h"
#include "check/platform.h"
#include "check/programs.h"

namespace assign {
namespace {

// Class lists and assignments are small; a bigger file is no such thing,
// and is refused before it takes the memory.
constexpr size_t kMaxListFile = size_t{64} << 20;

bool read_whole(const std::string& path, std::string& text,
                std::string& reason) {
  check::Input input;
  if (!input.open(path)) {
    reason = input.reason();
    return false;
  }
  char buffer[65536];
  for (;;) {
    const size_t got = input.read(buffer, sizeof buffer);
    if (got == 0) break;
    text.append(buffer, got);
    if (text.size() > kMaxListFile) {
      reason = "it is over 64 MiB";
      return false;
    }
  }
  reason = input.reason();
  return reason.empty();
}

int failed(const std::string& what) {
  std::fprintf(stderr, "tutors-check: %s\n", check::caret_form(what).c_str());
  return 2;
}

#if defined(__wasi__)
bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The paths of the files below the folder `path`, in no order.
bool files_below(const std::string& path, std::vector<std::string>& files,
                 std::string& reason) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  bool ok = true;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string below = path + (path.ends_with('/') ? "" : "/") + name;
    if (is_folder(below)) {
      ok = files_below(below, files, reason);
      if (!ok) break;
    } else {
      files.push_back(below);
    }
  }
  ::closedir(folder);
  return ok;
}
#else
std::filesystem::path path_of(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool is_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path_of(path), error);
}

// The paths of the files below the folder `path`, in no order, as UTF-8.
bool files_below(const std::string& path, std::vector<std::string>& files,
                 std::string& reason) {
  std::error_code error;
  std::filesystem::recursive_directory_iterator at(path_of(path), error), end;
  for (; !error && at != end; at.increment(error)) {
    if (!at->is_directory(error)) {
      const std::u8string text = at->path().generic_u8string();
      files.emplace_back(text.begin(), text.end());
    }
  }
  if (error) reason = error.message();
  return !error;
}
#endif

// The files to check: each path as it is, a folder's files in its place,
// sorted by their paths. Returns false, with `reason`, where a folder
// cannot be listed.
bool files_of(const std::vector<std::string>& paths,
              std::vector<std::string>& files, std::string& reason) {
  for (const std::string& path : paths) {
    if (!is_folder(path)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> below;
    if (!files_below(path, below, reason)) {
      reason = "cannot list the folder " + path + ": " + reason;
      return false;
    }
    std::sort(below.begin(), below.end());
    files.insert(files.end(), below.begin(), below.end());
  }
  return true;
}

std::vector<Tutor> tutors() {
  std::vector<Tutor> list;
  for (const check::Program& program : check::kPrograms) {
    if (!program.table.empty()) list.push_back({program.name, program.table});
  }
  return list;
}

bool written(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// The class: the roster at `path`, each of its students' place in the
// assignment in `assigned`; or, where `path` is empty, the assignment's
// own students. Returns what is wrong, or nothing.
std::string class_list(const std::string& path, const Assignment& assignment,
                       Roster& roster,
                       std::vector<std::optional<size_t>>& assigned) {
  if (path.empty()) {
    roster = roster_of(assignment);
    for (size_t s = 0; s < assignment.students.size(); ++s) {
      assigned.push_back(s);
    }
    return {};
  }
  std::string text, reason;
  if (!read_whole(path, text, reason)) {
    return "cannot read the roster " + path + ": " + reason;
  }
  RosterReading read = read_roster(text);
  if (!read.error.empty()) {
    return "cannot use the roster " + path + ": " + read.error;
  }
  roster = std::move(read.roster);
  RosterJoin joined = join(assignment, roster);
  if (!joined.error.empty()) {
    return "cannot use the roster " + path + ": " + joined.error;
  }
  assigned = std::move(joined.assigned);
  return {};
}

}  // namespace

int mark_class(const MarkOptions& options) {
  std::string text, reason;
  if (!read_whole(options.assignment, text, reason)) {
    return failed("cannot read the assignment " + options.assignment + ": " +
                  reason);
  }
  const std::vector<Tutor> known = tutors();
  const AssignmentReading reading = read_assignment(text, known);
  if (!reading.error.empty()) {
    return failed("cannot use the assignment " + options.assignment + ": " +
                  reading.error);
  }
  const Assignment& assignment = reading.assignment;
  std::string().swap(text);  // (The rows are read: their text goes.)
  Roster roster;
  std::vector<std::optional<size_t>> assigned;
  if (const std::string wrong =
          class_list(options.roster, assignment, roster, assigned);
      !wrong.empty()) {
    return failed(wrong);
  }
  std::vector<std::string> files;
  if (!files_of(options.paths, files, reason)) return failed(reason);

  Marking marking(assignment, roster, std::move(assigned), options.html);
  if (options.html) check::keep_pictures(true);
  const std::function<void(check::FileReport &&)> done =
      [&](check::FileReport&& report) { marking.add(std::move(report)); };
  const std::function<void(const std::string&)> no_key =
      [](const std::string&) {};
  const std::function<int()> finish = [&] {
    bool failed_write = false;
    const auto out = [&](const std::string& part) {
      failed_write = !written(part) || failed_write;
    };
    if (options.grades) {
      out(grades_csv(roster,
                     options.title.empty() ? "Assignment" : options.title,
                     marking.grades(), marking.points_possible()));
    } else {
      marking.report(out);
    }
    if (std::fflush(stdout) != 0 || failed_write) {
      std::fputs("tutors-check: cannot write to standard output\n", stderr);
      return 1;
    }
    return marking.all_genuine() ? 0 : 1;
  };
  check::check_files(files, "", done, no_key, finish);
  return finish();
}

}  // namespace assign
