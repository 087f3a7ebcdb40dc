#include "testing/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "testing/session.h"
#include "testing/session_script.h"

extern char** environ;

namespace testing_support {
namespace {

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

std::string strip_right(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

std::string shell_word(const std::string& text) {
  std::string word = "'";
  for (const char c : text) {
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return word + "'";
}

Terminal::Terminal(const std::string& command) {
  static int count = 0;
  socket_ = "tutors-test-" + std::to_string(::getpid()) + "-" +
            std::to_string(++count);
  const std::string path =
      menu_folder() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  // The pane stays once its command ends, and with it the server: set
  // before the command starts, or a command that ends at once would take
  // the server with it before any look at its screen. The command runs in
  // a subshell, and the shell holds the terminal open after it: what a
  // program writes just before it ends can be lost when the last process
  // on a terminal closes it before tmux has read it.
  tmux({"-f", "/dev/null", "start-server", ";", "set-option", "-g",
        "remain-on-exit", "on", ";", "new-session", "-d", "-x", "80", "-y",
        "24", "/bin/sh", "-c",
        "PATH=" + shell_word(path) + "; export PATH; (" + command +
            "); exec sleep 3600"});
}

Terminal::~Terminal() {
  // A destructor must not throw; a server left behind ends with its socket.
  try {
    tmux({"kill-server"});
  } catch (const std::exception&) {
  }
}

std::string Terminal::tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> words = {"tmux", "-L", socket_};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The command that starts the tmux server must not hand it the pipe, or
  // the pipe would never reach its end.
  if (arguments.front() == "-f") {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                     O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Its complaint too, which a failure names (tmux writes none on
    // success).
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  }
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  pid_t pid;
  const int error =
      posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (error != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start tmux");
  }
  std::string text = read_all(out[0]);
  ::close(out[0]);
  int status;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    // A key not typed would show, seconds later, as a screen that never
    // comes: the test stops here, with the command and what tmux said.
    std::string command;
    for (const std::string& word : arguments) command += " " + shell_word(word);
    throw std::runtime_error("tmux" + command + " failed: " + text);
  }
  return text;
}

void Terminal::answer_at(const std::string& transcript,
                         const std::string& answer) {
  // After one wrong screen every later one is wrong too; waiting for each
  // would only bury the first.
  if (::testing::Test::HasFailure()) return;
  const Screen expected = screen_of(transcript);
  const std::vector<std::string> shown = wait_for_screen(expected.lines);
  EXPECT_EQ(shown, expected.lines) << show(shown);
  EXPECT_EQ(cursor(), std::make_pair(expected.column, expected.row))
      << "the cursor is not right after the question";
  type_line(answer);
}

// ("--" ends tmux's options, so that text such as "-1" is typed, not taken
// for a flag.)
void Terminal::type_line(const std::string& text) {
  if (!text.empty()) tmux({"send-keys", "-l", "--", text});
  tmux({"send-keys", "Enter"});
}

void Terminal::type_keys(const std::string& text,
                         const std::vector<std::string>& keys) {
  if (!text.empty()) tmux({"send-keys", "-l", "--", text});
  std::vector<std::string> arguments = {"send-keys", "--"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

std::vector<std::string> Terminal::screen() const {
  const std::string text = tmux({"capture-pane", "-p"});
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size() && lines.size() < 24) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(strip_right(text.substr(start, end - start)));
    start = end + 1;
  }
  lines.resize(24);
  return lines;
}

namespace {

template <typename Done>
std::vector<std::string> wait_until(const Terminal& terminal, Done done,
                                    const std::string& what) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::string> lines;
  do {
    lines = terminal.screen();
    if (done(lines)) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  ADD_FAILURE() << "the terminal never showed " << what << "; it shows:\n"
                << Terminal::show(lines);
  return lines;
}

}  // namespace

std::vector<std::string> Terminal::wait_for_screen(
    const std::vector<std::string>& expected) const {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::string> lines;
  do {
    lines = screen();
    if (lines == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return lines;
}

std::pair<int, int> Terminal::cursor() const {
  const std::string text =
      tmux({"display-message", "-p", "#{cursor_x} #{cursor_y}"});
  const size_t blank = text.find(' ');
  return {std::stoi(text.substr(0, blank)), std::stoi(text.substr(blank + 1))};
}

std::vector<std::string> Terminal::wait_for_line(
    const std::string& text) const {
  return wait_until(
      *this,
      [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
          if (line == text) return true;
        }
        return false;
      },
      "the line \"" + text + "\"");
}

std::string Terminal::show(const std::vector<std::string>& screen) {
  std::string text;
  for (size_t i = 0; i < screen.size(); ++i) {
    text += (i < 9 ? " " : "") + std::to_string(i + 1) + "|" + screen[i] + "\n";
  }
  return text;
}

}  // namespace testing_support
