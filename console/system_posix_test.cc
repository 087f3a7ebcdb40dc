// The POSIX seam's own contract, against the real kernel: pipes, signals,
// descriptors left non-blocking, failed writes and the search for the
// program to hand over to.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "console/system.h"

namespace console::system {
namespace {

namespace fs = std::filesystem;

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read_end >= 0) ::close(read_end);
    read_end = -1;
  }
  void close_write() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
};

void set_non_blocking(int fd) {
  ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
}

TEST(SystemPosix, ReadsWhatIsThereThenTheEnd) {
  Pipe pipe;
  Error error = 0;
  ASSERT_TRUE(write_all(pipe.write_end, "12\nY", 4, error));
  pipe.close_write();
  char buffer[16];
  EXPECT_EQ(read_some(pipe.read_end, buffer, sizeof buffer, error), 4);
  EXPECT_EQ(std::string(buffer, 4), "12\nY");
  EXPECT_EQ(read_some(pipe.read_end, buffer, sizeof buffer, error), 0);
  EXPECT_EQ(read_some(pipe.read_end, buffer, sizeof buffer, error), 0);
}

std::atomic<int> signals_seen{0};
void count_signal(int) { ++signals_seen; }

TEST(SystemPosix, StartSaysWhetherInputIsAtItsStart) {
  // A file says where this process stands in it; a pipe cannot, and there
  // a program that the suite's menu started (its mark set) reads on.
  const std::string file = fs::temp_directory_path() /
                           ("system_posix_test_" + std::to_string(::getpid()));
  std::ofstream(file) << "1\n2\n";
  const struct {
    const char* what;
    bool pipe;
    off_t offset;
    const char* mark;  // null: unset
    bool at_start;
  } cases[] = {
      {"a file at its start", false, 0, nullptr, true},
      {"a file read on", false, 2, nullptr, false},
      {"a file at its start, the mark set", false, 0, "/menu", true},
      {"a pipe", true, 0, nullptr, true},
      {"a pipe, the mark empty", true, 0, "", true},
      {"a pipe, the mark set", true, 0, "/menu", false},
  };
  const int saved = ::dup(kInput);
  ASSERT_GE(saved, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pipe pipe;
    const int fd = c.pipe ? pipe.read_end : ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, c.offset, SEEK_SET) == -1, c.pipe);
    ASSERT_EQ(::dup2(fd, kInput), kInput);
    if (c.mark != nullptr) {
      ::setenv(kMenuMark, c.mark, 1);
    } else {
      ::unsetenv(kMenuMark);
    }
    const Start start = system::start();
    ::unsetenv(kMenuMark);
    ASSERT_EQ(::dup2(saved, kInput), kInput);
    if (!c.pipe) ::close(fd);
    EXPECT_EQ(start.input_at_start, c.at_start);
    EXPECT_EQ(start.input_can_seek, !c.pipe);
  }
  ::close(saved);
  fs::remove(file);
}

TEST(SystemPosix, ReadIsRetriedWhenASignalInterruptsIt) {
  // A handler installed without SA_RESTART makes a blocked read fail with
  // EINTR; read_some() reads on, and gets the bytes that come after.
  struct sigaction action {};
  action.sa_handler = count_signal;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  signals_seen = 0;
  Pipe pipe;
  const pthread_t reader = ::pthread_self();
  std::thread interrupter([&] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::pthread_kill(reader, SIGUSR1);
    }
    Error ignored = 0;
    write_all(pipe.write_end, "x", 1, ignored);
  });
  char buffer[4];
  Error error = 0;
  const long n = read_some(pipe.read_end, buffer, sizeof buffer, error);
  interrupter.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_GT(signals_seen.load(), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(buffer[0], 'x');
}

TEST(SystemPosix, NonBlockingDescriptorsAreWaitedFor) {
  // Reading: nothing there yet. Writing: a pipe already full. Both wait
  // until the other end moves, and neither reports EAGAIN.
  Pipe in;
  set_non_blocking(in.read_end);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Error ignored = 0;
    write_all(in.write_end, "400\n", 4, ignored);
  });
  char buffer[8];
  Error error = 0;
  EXPECT_EQ(read_some(in.read_end, buffer, sizeof buffer, error), 4);
  writer.join();

  Pipe out;
  set_non_blocking(out.write_end);
  const std::string block(65536, 'x');
  while (::write(out.write_end, block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
  size_t drained = 0;
  std::thread reader([&] {
    std::string chunk(65536, '\0');
    for (;;) {
      const ssize_t n = ::read(out.read_end, chunk.data(), chunk.size());
      if (n <= 0) break;
      drained += static_cast<size_t>(n);
    }
  });
  const std::string screen(200000, 's');
  EXPECT_TRUE(write_all(out.write_end, screen.data(), screen.size(), error));
  out.close_write();
  reader.join();
  EXPECT_GT(drained, screen.size());
}

TEST(SystemPosix, FailedWritesNameTheirReason) {
  // A closed pipe with SIGPIPE ignored, as a parent may leave it, and a
  // full disk.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  Pipe pipe;
  pipe.close_read();
  Error error = 0;
  EXPECT_FALSE(write_all(pipe.write_end, "x", 1, error));
  EXPECT_EQ(error, EPIPE);
  EXPECT_EQ(error_text(error), "Broken pipe");
  ::sigaction(SIGPIPE, &previous, nullptr);

  const int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    EXPECT_FALSE(write_all(full, "x", 1, error));
    EXPECT_EQ(error_text(error), "No space left on device");
    ::close(full);
  }
  EXPECT_FALSE(write_all(-1, "x", 1, error));
  EXPECT_EQ(error, EBADF);
}

// A folder of its own for each search, removed after it.
class HandOverSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tutors-search-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
  }
  void TearDown() override { fs::remove_all(root_); }

  // Makes `folder` under the root, with a file `name` holding `text` of
  // mode `mode`, and returns the folder.
  std::string file(const std::string& folder, const std::string& name,
                   const std::string& text, fs::perms mode) {
    const fs::path where = root_ / folder;
    fs::create_directories(where);
    std::ofstream(where / name) << text;
    fs::permissions(where / name, mode);
    return where.string();
  }
  std::string folder(const std::string& name) {
    fs::create_directories(root_ / name);
    return (root_ / name).string();
  }

  // Runs run_in_place("menu") in a child with `path` as PATH, from the
  // root as working folder, with no input: what the started program wrote,
  // or else the status it ended with, or the failure as "status reason".
  std::string search(const std::string& path) {
    Pipe report;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(report.read_end);
      const int nothing = ::open("/dev/null", O_RDONLY);
      if (nothing < 0 || ::dup2(nothing, kInput) < 0 ||
          ::dup2(report.write_end, kOutput) < 0) {
        ::_exit(99);
      }
      if (::chdir(root_.c_str()) != 0) ::_exit(100);
      ::setenv("PATH", path.c_str(), 1);
      const Failure failure = run_in_place("menu");
      const std::string text =
          std::to_string(failure.status) + " " + failure.reason;
      Error ignored = 0;
      write_all(report.write_end, text.data(), text.size(), ignored);
      ::_exit(101);
    }
    report.close_write();
    std::string text;
    char buffer[256];
    Error error = 0;
    for (long n;
         (n = read_some(report.read_end, buffer, sizeof buffer, error)) > 0;) {
      text.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!text.empty()) return text;
    return "ran, status " + std::to_string(WEXITSTATUS(status));
  }

  fs::path root_;
};

constexpr fs::perms kRunnable = fs::perms::owner_all;
constexpr fs::perms kNotRunnable = fs::perms::owner_read;

TEST_F(HandOverSearch, FollowsTheShellsRules) {
  const std::string script = "#!/bin/sh\nexit 42\n";
  const std::string other =
      file("b", "menu", "#!/bin/sh\nexit 43\n", kRunnable);
  // An empty entry is the working folder, wherever it stands.
  file(".", "menu", script, kRunnable);
  EXPECT_EQ(search(":" + other), "ran, status 42");
  EXPECT_EQ(search("/nonexistent::" + other), "ran, status 42");
  EXPECT_EQ(search(other + ":"), "ran, status 43");
  fs::remove(root_ / "menu");

  // A folder named like the program is passed over.
  const std::string named = (root_ / "d").string();
  fs::create_directories(root_ / "d" / "menu");
  EXPECT_EQ(search(named + ":" + other), "ran, status 43");

  // A file that may not be run is remembered, and the search goes on.
  const std::string locked = file("e", "menu", script, kNotRunnable);
  EXPECT_EQ(search(locked + ":" + other), "ran, status 43");
  // And past PATH to the suite's own menu, found from this program's file
  // in the build tree's lib/ beside bin/ (where it is not there, the
  // programs' tests show the denial and "not found").
  const auto is_suites_menu = [](const std::string& shown) {
    return shown.starts_with("\f") &&
           shown.find("Operations Tutors") != std::string::npos;
  };
  EXPECT_PRED1(is_suites_menu, search(locked + ":" + folder("empty")));

  // A script without a #! line is run by sh.
  const std::string bare = file("f", "menu", "exit 44\n", kRunnable);
  EXPECT_EQ(search(bare + ":" + other), "ran, status 44");

  // Nothing by that name on PATH.
  EXPECT_PRED1(is_suites_menu, search(folder("empty") + ":/nonexistent"));
}

}  // namespace
}  // namespace console::system
