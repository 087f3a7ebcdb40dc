#include "testing/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>

namespace testing_support {
namespace {

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void start_child(const std::string& program,
                              const Session& session, int in_fd, int out_fd,
                              int err_fd, const std::string& path) {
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
  if (session.address_space_limit > 0) {
    rlimit limit{session.address_space_limit, session.address_space_limit};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  ::setenv("PATH", path.c_str(), 1);
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ::execv(program.c_str(), argv);
  ::_exit(255);
}

}  // namespace

std::string program_path(const std::string& name) {
  const char* bin = std::getenv("TUTORS_BIN");
  return std::string(bin != nullptr ? bin : TUTORS_BIN_DEFAULT) + "/" + name;
}

std::string menu_folder() {
  const char* folder = std::getenv("TUTORS_MENU");
  return folder != nullptr ? folder : TUTORS_MENU_DEFAULT;
}

Result run(const std::string& program, const Session& session) {
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  int in_fd = -1;
  int out_fd = -1;
  if (session.input_mode == Input::kPipe) {
    if (::pipe(in_pipe) != 0) throw std::runtime_error("pipe");
    in_fd = in_pipe[0];
  } else if (session.input_mode == Input::kPath) {
    in_fd = ::open(session.input_path.c_str(), O_RDONLY);
    if (in_fd < 0) throw std::runtime_error("open " + session.input_path);
  }
  if (session.output_mode == Output::kPipe) {
    if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe");
    out_fd = out_pipe[1];
  } else if (session.output_mode == Output::kPath) {
    out_fd = ::open(session.output_path.c_str(), O_WRONLY);
    if (out_fd < 0) throw std::runtime_error("open " + session.output_path);
  } else if (session.output_mode == Output::kReadOnly) {
    out_fd = ::open("/dev/null", O_RDONLY);
  }
  if (::pipe(err_pipe) != 0) throw std::runtime_error("pipe");

  const char* inherited = std::getenv("PATH");
  std::string path =
      session.path_first.empty() ? menu_folder() : session.path_first;
  if (!session.path_only) path += ":" + std::string(inherited ? inherited : "");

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
    start_child(program, session, in_fd, out_fd, err_pipe[1], path);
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
  const auto deadline =
      started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(session.time_limit_seconds));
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
    pollfd fds[3];
    nfds_t count = 0;
    const bool holding =
        session.hold_input_until_output_closed && out_reader >= 0;
    if (writer >= 0 && !holding) fds[count++] = {writer, POLLOUT, 0};
    if (out_reader >= 0) fds[count++] = {out_reader, POLLIN, 0};
    if (err_reader >= 0) fds[count++] = {err_reader, POLLIN, 0};
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    const int wait_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)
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

std::string session_failure(const Result& result) {
  if (result.timed_out) return "hang";
  if (result.signal != 0) return "crash";
  if (result.exit_status != 0) {
    return "exit status " + std::to_string(result.exit_status);
  }
  if (!result.err.empty()) return "standard error: " + result.err;
  // Every number the programs show follows one of these texts. The answers
  // written back are left alone: they are what the user typed.
  static const std::regex shown(
      "(Quantity is |cost is \\$|You will have |situation is |drops to |"
      "is below\n|is above)([^\n]*)");
  static const std::regex form("[ -](0|[1-9][0-9]*|undefined|infinite) .*");
  for (std::sregex_iterator it(result.out.begin(), result.out.end(), shown),
       end;
       it != end; ++it) {
    const std::string number = (*it)[2];
    if (!std::regex_match(number, form) || number.rfind("-0 ", 0) == 0) {
      return "number shown as \"" + number + "\"";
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

Result run_lines(const std::string& program,
                 const std::vector<std::string>& lines) {
  Session session;
  for (const std::string& line : lines) session.input.push_back({line + "\n"});
  return run(program, session);
}

}  // namespace testing_support
