// Times commands side by side, in turn, through the same kind of pipe, and
// reports the median wall time of each beside the first (the limit) and
// beside one named "cat".
//
//   bench PATH REPEATS NAME=INPUT=COMMAND...
//
// Each COMMAND (words split at blanks) runs with standard input from the
// file INPUT (or, where INPUT starts with "|", from a pipe that a process
// of this program's fills with that file, as cat would) and standard
// output into a pipe this program drains, with PATH as its PATH; every run
// of a command must write the same bytes as its first. Prints one line a
// command: its name, the bytes it wrote, its median time, and the ratios.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::string input;
  std::vector<std::string> words;
  std::string first_out;
  std::vector<double> seconds;
};

// Starts a process that writes the file `name` into a new pipe, and
// returns the pipe's reading end; `others` are closed in that process.
int feed(const std::string& name, const int (&others)[2], pid_t& feeder) {
  int in[2];
  if (::pipe(in) != 0) std::exit(2);
  feeder = ::fork();
  if (feeder == 0) {
    ::close(in[0]);
    ::close(others[0]);
    ::close(others[1]);
    const int file = ::open(name.c_str(), O_RDONLY);
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(file, buffer, sizeof buffer)) > 0) {
      if (::write(in[1], buffer, static_cast<size_t>(n)) != n) break;
    }
    ::_exit(0);
  }
  ::close(in[1]);
  return in[0];
}

double run(Command& command, const std::string& path) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  const bool piped = command.input.rfind('|', 0) == 0;
  std::vector<char*> argv;
  for (std::string& word : command.words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string path_entry = "PATH=" + path;
  char* envp[] = {path_entry.data(), nullptr};
  const auto started = std::chrono::steady_clock::now();
  pid_t feeder = -1;
  const int piped_in = piped ? feed(command.input.substr(1), out, feeder) : -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = piped ? piped_in : ::open(command.input.c_str(), O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execve(argv[0], argv.data(), envp);
    ::_exit(127);
  }
  ::close(out[1]);
  if (piped) ::close(piped_in);
  std::string text;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status;
  ::waitpid(pid, &status, 0);
  if (piped) ::waitpid(feeder, nullptr, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  if (command.first_out.empty()) {
    command.first_out = text;
  } else if (text != command.first_out) {
    std::fprintf(stderr, "bench: %s wrote other bytes than at first\n",
                 command.name.c_str());
    std::exit(1);
  }
  return seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench PATH REPEATS NAME=INPUT=COMMAND...\n");
    return 2;
  }
  const std::string path = argv[1];
  const int repeats = std::atoi(argv[2]);
  std::vector<Command> commands;
  for (int i = 3; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t first = argument.find('=');
    const size_t second = argument.find('=', first + 1);
    Command command;
    command.name = argument.substr(0, first);
    command.input = argument.substr(first + 1, second - first - 1);
    std::istringstream words(argument.substr(second + 1));
    for (std::string word; words >> word;) command.words.push_back(word);
    commands.push_back(command);
  }
  // In turn, so that whatever else the machine does falls on all alike.
  for (int r = 0; r < repeats; ++r) {
    for (Command& command : commands) {
      command.seconds.push_back(run(command, path));
    }
  }
  double cat = 0;
  for (const Command& command : commands) {
    if (command.name == "cat") cat = median(command.seconds);
  }
  const double limit = median(commands.front().seconds);
  std::printf("%-16s %10s %10s %9s %9s\n", "", "bytes out", "median ms",
              "x limit", "x cat");
  for (const Command& command : commands) {
    const double m = median(command.seconds);
    std::printf("%-16s %10zu %10.3f %9.2f %9.2f\n", command.name.c_str(),
                command.first_out.size(), m * 1000, m / limit,
                cat > 0 ? m / cat : 0.0);
  }
  return 0;
}
