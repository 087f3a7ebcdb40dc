#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#elif defined(__FreeBSD__) || defined(__DragonFly__)
#include <sys/sysctl.h>
#elif defined(__linux__)
#include <sys/auxv.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/system.h"

namespace console::system {
namespace {

// Waits until `fd` can be read or written. A parent may have left the
// descriptor non-blocking; waiting here keeps the session going exactly as
// on a blocking one. Returns false with `error` set if even waiting fails.
bool wait_until_ready(int fd, short events, Error& error) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int n = ::poll(&entry, 1, -1);
    if (n > 0) {
      if (entry.revents & POLLNVAL) {
        error = EBADF;
        return false;
      }
      // Ready, or hung up or in error: the next read or write tells which.
      return true;
    }
    if (n < 0 && errno != EINTR) {
      error = errno;
      return false;
    }
  }
}

bool is_not_ready(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// The paths this program may be found by, best first, as the system knows
// them (links not yet resolved); any may be empty.
struct OwnPaths {
  std::string running;  // the file running, as the system names it
  std::string started;  // the path it was started by
};

OwnPaths own_paths() {
  OwnPaths paths;
#if defined(__APPLE__)
  char path[PATH_MAX];
  uint32_t size = sizeof path;
  if (::_NSGetExecutablePath(path, &size) == 0) paths.running = path;
#elif defined(__FreeBSD__) || defined(__DragonFly__)
  int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
  char path[PATH_MAX];
  size_t size = sizeof path;
  if (::sysctl(name, 4, path, &size, nullptr, 0) == 0) paths.running = path;
#elif defined(__linux__)
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n > 0 && static_cast<size_t>(n) < sizeof path) {
    paths.running.assign(path, static_cast<size_t>(n));
  }
  // Without /proc (a bare chroot): the path that the program was started
  // by, which holds while the working folder is the one it started in.
  if (const auto* started =
          reinterpret_cast<const char*>(::getauxval(AT_EXECFN))) {
    paths.started = started;
  }
#endif
  return paths;
}

// This program's file, every link resolved, or empty. A file replaced while
// it runs (dpkg renames the new one over it; a linker writes a new one) is
// named by Linux with " (deleted)" after its path: the file now at that
// path, the new one, is this program's.
std::string own_file() {
  const OwnPaths paths = own_paths();
  constexpr std::string_view kDeleted = " (deleted)";
  std::string replaced;
  if (paths.running.ends_with(kDeleted)) {
    replaced = paths.running.substr(0, paths.running.size() - kDeleted.size());
  }
  char resolved[PATH_MAX];
  for (const std::string* path :
       {&paths.running, &std::as_const(replaced), &paths.started}) {
    if (!path->empty() && ::realpath(path->c_str(), resolved) != nullptr) {
      return resolved;
    }
  }
  return {};
}

// Where the suite's own menu stands, from the folder of this program's
// file: as installed (LIBDIR/operations-tutors/menu from BINDIR, the
// install folders as configured), then as in the build tree, where each
// program is in bin/ beside lib/. Both are the same where the install
// folders are the usual ones.
#ifndef TUTORS_INSTALLED_MENU
#define TUTORS_INSTALLED_MENU "../lib/operations-tutors/menu"
#endif
constexpr std::string_view kSuiteMenus[] = {TUTORS_INSTALLED_MENU,
                                            "../lib/operations-tutors/menu"};
// The second is tried only where it is another path, told at compile time
// so that a hand-over compares nothing for it.
constexpr size_t kSuiteMenusToTry =
    kSuiteMenus[1] == kSuiteMenus[0] ? 1 : std::size(kSuiteMenus);

// The suite's menu that started this program, where one did: the absolute
// path run_beside() left in the mark.
const char* menu_of_suite() {
  const char* mark = std::getenv(kMenuMark);
  return mark != nullptr && mark[0] == '/' ? mark : nullptr;
}

// Replaces this process with the program at `file`, named `name`. Returns
// only on failure.
Failure run_file(const std::string& file, const char* name) {
  char* const argv[] = {const_cast<char*>(name), nullptr};
  ::execv(file.c_str(), argv);
  const Error error = errno;
  if (error == ENOENT) return {127, "not found"};
  return {126, error_text(error)};
}

}  // namespace

std::string error_text(Error error) { return std::strerror(error); }

Start start() {
  Start start{};
  start.input_is_terminal = ::isatty(kInput) == 1;
  const off_t offset = ::lseek(kInput, 0, SEEK_CUR);
  start.input_can_seek = offset != -1;
  // A file tells where this process starts in it; a pipe cannot, and there
  // a program that the suite started reads on after the one that started it.
  // The environment is looked up only for a pipe, so that a file's start
  // costs no scan of it.
  if (start.input_can_seek) {
    start.input_at_start = offset == 0;
  } else {
    const char* mark = std::getenv(kMenuMark);
    start.input_at_start = mark == nullptr || mark[0] == '\0';
  }
  // TERM matters only on a terminal, and is looked up only there.
  const bool output_is_terminal = ::isatty(kOutput) == 1;
  start.clear =
      clear_for(output_is_terminal,
                output_is_terminal ? std::getenv("TERM") : nullptr, true);
  return start;
}

long read_some(int fd, char* buffer, size_t size, Error& error) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (is_not_ready(errno)) {
      if (!wait_until_ready(fd, POLLIN, error)) return -1;
      continue;
    }
    error = errno;
    return -1;
  }
}

bool write_all(int fd, const char* data, size_t size, Error& error) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n == 0) {
      // No progress and no reason: retrying could loop for ever.
      error = EIO;
      return false;
    }
    if (errno == EINTR) continue;
    if (is_not_ready(errno)) {
      if (!wait_until_ready(fd, POLLOUT, error)) return false;
      continue;
    }
    error = errno;
    return false;
  }
  return true;
}

// A terminal or a console shows no pictures.
void show_picture(const char*, size_t) {}

void tell(const Entry&, std::string_view) {}

void clear_console() {}

bool give_back(size_t count) {
  return count > 0 &&
         ::lseek(kInput, -static_cast<off_t>(count), SEEK_CUR) != -1;
}

Failure run_in_place(const char* program) {
  const bool menu = std::string_view(program) == "menu";
  if (menu) {
    if (const char* started_by = menu_of_suite()) {
      return run_file(started_by, program);
    }
  }
  // The search is done here rather than by execvp, which can fail without
  // setting errno (every candidate too long to name) and then reports
  // whatever error came before. As a shell does: an empty entry is the
  // current folder, a folder named like the program is skipped, a file that
  // may not be run is remembered while the search goes on.
  char* const argv[] = {const_cast<char*>(program), nullptr};
  Error denied = 0;
  // Runs `candidate` where it is a file; returns the failure that ends the
  // search, or nothing to go on with the next.
  const auto attempt = [&](std::string& candidate) -> std::optional<Failure> {
    struct stat info;
    if (candidate.size() >= PATH_MAX || ::stat(candidate.c_str(), &info) != 0 ||
        S_ISDIR(info.st_mode)) {
      return std::nullopt;
    }
    ::execv(candidate.c_str(), argv);
    Error error = errno;
    if (error == ENOEXEC) {
      // A script without a #! line is a shell script, as shells and
      // execvp take it.
      char* const shell_argv[] = {const_cast<char*>("sh"), candidate.data(),
                                  nullptr};
      ::execv("/bin/sh", shell_argv);
      error = errno;
    }
    if (error != EACCES) return Failure{126, error_text(error)};
    denied = error;
    return std::nullopt;
  };
  const char* path = std::getenv("PATH");
  if (path == nullptr) path = "/bin:/usr/bin";
  std::string candidate;
  for (std::string_view rest = path;;) {
    const size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    candidate.assign(folder.empty() ? "." : folder);
    candidate += '/';
    candidate += program;
    if (auto failure = attempt(candidate)) return *failure;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  // Where PATH has no menu that runs, the one installed with this program
  // stands in for it, found from this program's own file (argv[0] may name
  // a link, or anything its starter chose). This is looked up only now, so
  // that a session that never gets here pays nothing for it.
  if (menu) {
    const std::string file = own_file();
    if (!file.empty()) {
      const std::string folder = file.substr(0, file.rfind('/') + 1);
      for (size_t i = 0; i < kSuiteMenusToTry; ++i) {
        candidate = folder;
        candidate += kSuiteMenus[i];
        if (auto failure = attempt(candidate)) return *failure;
      }
    }
  }
  if (denied != 0) return {126, error_text(denied)};
  return {127, "not found"};
}

std::optional<Failure> run_beside(const char* program) {
  const std::string file = own_file();
  if (file.empty())
    return Failure{126, "cannot tell which folder this program is in"};
  // The mark is this program's own path, absolute: the tutor started runs
  // it by that path, so no folder name can stand in the way, as one holding
  // a colon would on PATH.
  if (::setenv(kMenuMark, file.c_str(), 1) != 0) {
    return Failure{126, error_text(errno)};
  }
  return run_file(file.substr(0, file.rfind('/') + 1) + program, program);
}

void exit_process(int status) { std::exit(status); }

}  // namespace console::system
