// Times both programs through a pipe beside cat writing the same bytes, and
// reports their peak resident memory.
//
//   bench BIN_FOLDER MENU_FOLDER WORK_FOLDER [REPEATS]
//
// BIN_FOLDER holds the programs and peak_memory.
//
// For each program: one whole session (every question, then the hand-over
// to a menu that does nothing) and a batch of 10,000 problems. Each run's
// standard input is a file and its standard output a pipe that this program
// drains; cat of the program's own output bytes runs the same way, in turn
// with it, and the medians are compared. The session and batch inputs are
// left in WORK_FOLDER for the instruction count (see bench/run_bench).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Run {
  double seconds;
  std::string out;
};

Run run(const std::vector<std::string>& command, const std::string& input,
        const std::string& path) {
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::setenv("PATH", path.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& word : command) {
      argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Run result{};
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
    result.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status;
  ::waitpid(pid, &status, 0);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string repeat(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

struct Workload {
  const char* program;
  const char* what;
  std::string input;
  int repeats;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: bench BIN_FOLDER MENU_FOLDER WORK_FOLDER [REPEATS]\n";
    return 2;
  }
  const std::string bin = argv[1];
  const std::string path = std::string(argv[2]) + ":/usr/bin:/bin";
  const std::string work = argv[3];
  const int repeats = argc > 4 ? std::atoi(argv[4]) : 200;

  // Every question of qstar once, re-asked rate and weeks included.
  const std::string qstar_session =
      "\n\n\nabc\n400\n25\nC\n1\n0.25\n6\n0.5\nY\n53\n52\n2\n0\n\nY\n"
      "400\n25\nK\n2\nN\nN\n";
  // Half the problems on each carrying-cost path, half with a reorder point.
  const std::string qstar_batch =
      "\n\n\n" +
      repeat(
          "400\n25\nK\n2\nN\nY\n5200\n1\nC\n0.25\n6\n0.5\nY\n52\n2\n0\n\nY\n",
          5000) +
      "400\n25\nK\n2\nN\nN\n";
  const std::string buildbuy_session =
      "\nx\n1000\n5\n5\n1000\n5\n15\nY\n1000\n5\n15\nN\nY\n10\n5\n15\nN\nN\n";
  const std::string buildbuy_batch =
      "\n" + repeat("1000\n5\n15\nN\nY\n10\n5\n15\nN\nY\n", 5000) +
      "1000\n5\n8\nN\nN\n";
  const Workload workloads[] = {
      {"qstar", "session", qstar_session, repeats},
      {"qstar", "batch", qstar_batch, std::max(5, repeats / 20)},
      {"buildbuy", "session", buildbuy_session, repeats},
      {"buildbuy", "batch", buildbuy_batch, std::max(5, repeats / 20)},
  };

  std::printf("%-9s %-8s %10s %12s %12s %7s %10s\n", "program", "run",
              "bytes out", "program ms", "cat ms", "ratio", "peak KiB");
  for (const Workload& w : workloads) {
    const std::string name = work + "/" + w.program + "-" + w.what;
    write_file(name + ".in", w.input);
    const std::vector<std::string> program = {bin + "/" + w.program};
    const Run first = run(program, name + ".in", path);
    write_file(name + ".out", first.out);
    const std::vector<std::string> cat = {"/bin/cat"};
    std::vector<double> mine, theirs;
    for (int i = 0; i < w.repeats; ++i) {
      const Run a = run(program, name + ".in", path);
      if (a.out != first.out) {
        std::cerr << w.program << ": output changed between runs\n";
        return 1;
      }
      mine.push_back(a.seconds);
      // cat reads its bytes from a file, as the program reads its answers.
      theirs.push_back(run(cat, name + ".out", path).seconds);
    }
    run({bin + "/peak_memory", name + ".peak", name + ".in", program[0]},
        name + ".in", path);
    long peak = 0;
    std::ifstream(name + ".peak") >> peak;
    const double m = median(mine) * 1000, c = median(theirs) * 1000;
    std::printf("%-9s %-8s %10zu %12.3f %12.3f %7.2f %10ld\n", w.program,
                w.what, first.out.size(), m, c, m / c, peak);
  }
  return 0;
}
