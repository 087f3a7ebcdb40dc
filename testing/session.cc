#include "testing/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "testing/number_form.h"

extern char** environ;

namespace testing_support {
namespace {

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Linux alone can size a pipe; elsewhere the system's size stays.
void set_pipe_size(int fd, int size) {
#ifdef F_SETPIPE_SZ
  if (size > 0) ::fcntl(fd, F_SETPIPE_SZ, size);
#else
  (void)fd;
  (void)size;
#endif
}

// The environment the program gets: this one, with PATH given and TERM as
// the session says. Built before fork, since the child may only make
// async-signal-safe calls.
std::vector<std::string> environment_for(const Session& session,
                                         const std::string& path) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (text.rfind("PATH=", 0) == 0) continue;
    if (session.term && text.rfind("TERM=", 0) == 0) continue;
    environment.emplace_back(text);
  }
  environment.push_back("PATH=" + path);
  if (programs_are_windows()) {
    // Under wine a Windows program's PATH is the registry's, after the
    // folders of WINEPATH: the same first entries, as Windows names them.
    std::string folders;
    std::istringstream entries(session.path_first.empty() ? menu_folder()
                                                          : session.path_first);
    for (std::string entry; std::getline(entries, entry, ':');) {
      std::replace(entry.begin(), entry.end(), '/', '\\');
      folders += (folders.empty() ? "Z:" : ";Z:") + entry;
    }
    environment.push_back("WINEPATH=" + folders);
    environment.push_back("WINEDEBUG=-all");
  }
  if (session.term && !session.term->empty()) {
    environment.push_back("TERM=" + *session.term);
  }
  return environment;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void start_child(char* const* argv, char* const* envp,
                              const Session& session, int in_fd, int out_fd,
                              int err_fd) {
  if (session.input_mode == Input::kClosed) {
    ::close(STDIN_FILENO);
  } else {
    ::dup2(in_fd, STDIN_FILENO);
  }
  if (session.output_mode == Output::kClosed) {
    ::close(STDOUT_FILENO);
  } else {
    ::dup2(out_fd, STDOUT_FILENO);
  }
  ::dup2(err_fd, STDERR_FILENO);
  for (int fd = 3; fd < 256; ++fd) ::close(fd);
  ::signal(SIGPIPE, session.ignore_sigpipe ? SIG_IGN : SIG_DFL);
  if (!session.working_directory.empty() &&
      ::chdir(session.working_directory.c_str()) != 0) {
    ::_exit(254);
  }
  if (session.address_space_limit > 0) {
    rlimit limit{session.address_space_limit, session.address_space_limit};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  ::execve(argv[0], argv, envp);
  ::_exit(255);
}

// A terminal whose far end becomes the program's standard output, in raw
// mode so that its bytes arrive as written. Returns the near end.
int open_terminal(int& far_end) {
  const int near_end = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (near_end < 0 || ::grantpt(near_end) != 0 || ::unlockpt(near_end) != 0) {
    throw std::runtime_error("posix_openpt");
  }
  far_end = ::open(::ptsname(near_end), O_RDWR | O_NOCTTY);
  termios raw{};
  if (far_end < 0 || ::tcgetattr(far_end, &raw) != 0) {
    throw std::runtime_error("open terminal");
  }
  ::cfmakeraw(&raw);
  ::tcsetattr(far_end, TCSANOW, &raw);
  return near_end;
}

}  // namespace

std::string program_path(const std::string& name) {
  const char* bin = std::getenv("TUTORS_BIN");
  const char* suffix = std::getenv("TUTORS_EXE_SUFFIX");
  return std::string(bin != nullptr ? bin : TUTORS_BIN_DEFAULT) + "/" + name +
         (suffix != nullptr ? suffix : "");
}

bool programs_are_windows() {
  const char* suffix = std::getenv("TUTORS_EXE_SUFFIX");
  return suffix != nullptr && std::string_view(suffix) == ".exe";
}

std::string menu_folder() {
  const char* folder = std::getenv("TUTORS_MENU");
  return folder != nullptr ? folder : TUTORS_MENU_DEFAULT;
}

std::vector<std::string> command_for(const std::string& program) {
  std::vector<std::string> words;
  if (const char* runner = std::getenv("TUTORS_RUNNER")) {
    std::istringstream split(runner);
    for (std::string word; split >> word;) words.push_back(word);
  }
  // The child runs words[0] by its path, found here: searching PATH after
  // fork would not be async-signal-safe.
  if (!words.empty() && words[0].find('/') == std::string::npos) {
    std::istringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
      const std::string candidate = folder + "/" + words[0];
      if (::access(candidate.c_str(), X_OK) == 0) {
        words[0] = candidate;
        break;
      }
    }
  }
  words.push_back(program);
  return words;
}

namespace {

Result run_once(const std::string& program, const Session& session) {
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  int in_fd = -1;
  int out_fd = -1;
  if (session.input_mode == Input::kPipe) {
    if (::pipe(in_pipe) != 0) throw std::runtime_error("pipe");
    in_fd = in_pipe[0];
    if (session.nonblocking_input) set_nonblocking(in_fd);
  } else if (session.input_mode == Input::kPath) {
    in_fd = ::open(session.input_path.c_str(), O_RDONLY);
    if (in_fd < 0) throw std::runtime_error("open " + session.input_path);
  }
  if (session.output_mode == Output::kPipe) {
    if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe");
    out_fd = out_pipe[1];
    set_pipe_size(out_fd, session.pipe_size);
    if (session.nonblocking_output) set_nonblocking(out_fd);
  } else if (session.output_mode == Output::kTerminal) {
    out_pipe[0] = open_terminal(out_fd);
  } else if (session.output_mode == Output::kPath) {
    out_fd = ::open(session.output_path.c_str(), O_WRONLY);
    if (out_fd < 0) throw std::runtime_error("open " + session.output_path);
  } else if (session.output_mode == Output::kReadOnly) {
    out_fd = ::open("/dev/null", O_RDONLY);
  }
  if (::pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  set_pipe_size(err_pipe[1], session.pipe_size);
  if (session.error_prefill > 0) {
    const std::string fill(session.error_prefill, 'x');
    if (::write(err_pipe[1], fill.data(), fill.size()) !=
        static_cast<ssize_t>(fill.size())) {
      throw std::runtime_error("prefill");
    }
  }
  if (session.nonblocking_error) set_nonblocking(err_pipe[1]);

  const char* inherited = std::getenv("PATH");
  std::string path =
      session.path_first.empty() ? menu_folder() : session.path_first;
  if (!session.path_only) path += ":" + std::string(inherited ? inherited : "");
  std::vector<std::string> words = command_for(program);
  std::vector<std::string> environment = environment_for(session, path);
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // A pipe with no reader from the start fails every write the same way,
  // however fast the program runs.
  if (session.output_mode == Output::kPipe && session.close_output_after == 0) {
    ::close(out_pipe[0]);
    out_pipe[0] = -1;
  }

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    start_child(argv.data(), envp.data(), session, in_fd, out_fd, err_pipe[1]);
  }
  if (in_fd >= 0) ::close(in_fd);
  if (out_fd >= 0) ::close(out_fd);
  ::close(err_pipe[1]);
  int writer = in_pipe[1];
  int out_reader = out_pipe[0];
  int err_reader = err_pipe[0];
  if (writer >= 0) set_nonblocking(writer);

  Result result;
  size_t chunk = 0;
  size_t repeat = 0;
  size_t offset = 0;
  const auto after = [&](double seconds) {
    return started +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(seconds));
  };
  // An emulator's own start-up and scheduling can take longer than any
  // limit meant for a native program.
  const double scale = std::getenv("TUTORS_RUNNER") != nullptr ? 5 : 1;
  const auto deadline = after(session.time_limit_seconds * scale);
  const auto input_from = after(session.input_delay_seconds);
  const auto reading_from = after(session.reading_delay_seconds);
  // Keep the writer from dying on a program that stopped reading.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  while (out_reader >= 0 || err_reader >= 0) {
    while (writer >= 0 && chunk < session.input.size() &&
           session.input[chunk].repeat == 0) {
      ++chunk;
    }
    if (writer >= 0 && chunk >= session.input.size()) {
      ::close(writer);
      writer = -1;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    nfds_t count = 0;
    const bool holding =
        (session.hold_input_until_output_closed && out_reader >= 0) ||
        now < input_from;
    const bool reading = now >= reading_from;
    if (writer >= 0 && !holding) fds[count++] = {writer, POLLOUT, 0};
    if (out_reader >= 0 && reading) fds[count++] = {out_reader, POLLIN, 0};
    if (err_reader >= 0 && reading) fds[count++] = {err_reader, POLLIN, 0};
    // While holding back, wake up when the hold ends.
    auto wake = deadline;
    if (now < input_from) wake = std::min(wake, input_from);
    if (!reading) wake = std::min(wake, reading_from);
    const int wait_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(wake - now)
            .count() +
        1);
    if (::poll(fds, count, wait_ms) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == writer) {
        const std::string& text = session.input[chunk].text;
        const ssize_t n =
            ::write(writer, text.data() + offset, text.size() - offset);
        if (n < 0) {
          if (errno == EAGAIN) continue;
          ::close(writer);  // the program stopped reading
          writer = -1;
          continue;
        }
        offset += static_cast<size_t>(n);
        if (offset == text.size()) {
          offset = 0;
          if (++repeat == session.input[chunk].repeat) {
            repeat = 0;
            ++chunk;
          }
        }
        continue;
      }
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      const bool is_out = fds[i].fd == out_reader;
      if (n <= 0) {
        // The end of a pipe, or EIO from a terminal whose program is gone.
        ::close(fds[i].fd);
        (is_out ? out_reader : err_reader) = -1;
        continue;
      }
      std::string& target = is_out ? result.out : result.err;
      target.append(buffer, static_cast<size_t>(n));
      if (is_out && result.out.size() >= session.close_output_after) {
        ::close(out_reader);
        out_reader = -1;
      }
    }
  }
  for (int fd : {writer, out_reader, err_reader}) {
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  // The outputs can close before the program ends; wait for it within the
  // same time limit.
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(1000);
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

// Wine now and then fails a process of its own when many start one after
// another: the process ends with status 1 having written nothing at all,
// which no run of these programs does; a CreateProcess of the program's
// own ends in ERROR_INTERNAL_ERROR; or the Linux loader under wine trips
// over its own assertion as the process ends. None is the program's doing.
bool wine_failed(const Result& result) {
  return (result.exit_status == 1 && result.out.empty() &&
          result.err.empty()) ||
         result.err.find("cannot start menu: Internal error") !=
             std::string::npos ||
         result.err.find("Inconsistency detected by ld.so:") !=
             std::string::npos;
}

}  // namespace

Result run(const std::string& program, const Session& session) {
  for (int attempt = 1;; ++attempt) {
    Result result = run_once(program, session);
    if (attempt < 3 && programs_are_windows() && wine_failed(result)) {
      continue;
    }
    return result;
  }
}

std::string session_failure(const Result& result) {
  if (result.timed_out) return "hang";
  if (result.signal != 0) return "crash";
  if (result.exit_status != 0) {
    return "exit status " + std::to_string(result.exit_status);
  }
  if (!result.err.empty()) return "standard error: " + result.err;
  // Every number the programs show follows one of these texts. The answers
  // written back are left alone: they are what the user typed.
  static const char* const kBefore[] = {
      "Quantity is ", "cost is $",  "You will have ", "situation is ",
      "drops to ",    "is below\n", "is above"};
  const std::string& out = result.out;
  for (const char* before : kBefore) {
    const std::string_view mark = before;
    for (size_t at = out.find(mark); at != std::string::npos;
         at = out.find(mark, at + 1)) {
      const size_t start = at + mark.size();
      const size_t blank = out.find(' ', start + 1);
      const std::string number =
          out.substr(start, blank == std::string::npos ? std::string::npos
                                                       : blank - start + 1);
      if (!is_number_form(number)) {
        return "number shown as \"" + number + "\"";
      }
    }
  }
  return "";
}

void expect_session(const Result& result, const std::string& expected) {
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_FALSE(result.timed_out);
}

std::string through(const std::string& text, const std::string& mark,
                    size_t from) {
  const size_t at = text.find(mark, from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << mark << "\" in\n" << text;
    return text;
  }
  return text.substr(0, at + mark.size());
}

Result run_lines(const std::string& program,
                 const std::vector<std::string>& lines) {
  Session session;
  for (const std::string& line : lines) session.input.push_back({line + "\n"});
  return run(program, session);
}

}  // namespace testing_support
