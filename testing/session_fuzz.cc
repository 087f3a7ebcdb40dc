// Drives a real program binary with random and mutated sessions through
// standard input, seeded with real sessions, and counts crashes and hangs.
//
//   session_fuzz PROGRAM SECONDS SEEDS_FOLDER FAILURES_FOLDER [RANDOM_SEED]
//
// A session fails when the program is ended by a signal, runs for more than
// a second, exits with a status other than 0, writes to standard error, or
// shows "nan" or "inf". Each failing input is saved in FAILURES_FOLDER, to be
// kept as a permanent test case. Exits 1 when any session failed.

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/session.h"

namespace {

using testing_support::Result;
using testing_support::Session;

using Lines = std::vector<std::string>;

// Answers that reach the programs' branches and limits.
const Lines kDictionary = {
    "",
    "Y",
    "y",
    "N",
    "n",
    "K",
    "k",
    "C",
    "c",
    "yes",
    "no",
    "0",
    "-0",
    "1",
    "0.5",
    "0.99",
    "0.99999999",
    "1.5",
    "52",
    "52.000001",
    "53",
    "-52",
    "400",
    "25",
    "2",
    "1.4",
    "1e38",
    "3.4e38",
    "-3.4e38",
    "3.5e38",
    "1e-45",
    "-1e-45",
    "1e-30",
    "nan",
    "inf",
    "0x10",
    "1,000",
    "$25",
    " 400 ",
    "400\r",
    "4e2",
    "+400",
    "400.",
    ".5",
    "5.",
    "e5",
    "1e",
    "--1",
    "\t",
    "\r",
    std::string(5000, '9'),
    std::string(1, '\0'),
    "\x1b[2J",
};

Lines read_lines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  Lines lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

std::vector<Lines> read_seeds(const std::string& folder) {
  std::vector<Lines> seeds;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      seeds.push_back(read_lines(folder + "/" + entry->d_name));
    }
    ::closedir(dir);
  }
  return seeds;
}

// One session: a seed changed in a few places, or now and then lines made
// up from nothing. The text may end without a line end, or mid-session.
std::string make_session(const std::vector<Lines>& seeds, std::mt19937& rng) {
  auto pick = [&](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
  };
  Lines lines;
  if (seeds.empty() || pick(10) == 0) {
    const size_t count = pick(40);
    for (size_t i = 0; i < count; ++i)
      lines.push_back(kDictionary[pick(kDictionary.size())]);
  } else {
    lines = seeds[pick(seeds.size())];
    const size_t changes = 1 + pick(4);
    for (size_t c = 0; c < changes; ++c) {
      const size_t at = lines.empty() ? 0 : pick(lines.size());
      switch (pick(7)) {
        case 0:
          if (!lines.empty()) lines[at] = kDictionary[pick(kDictionary.size())];
          break;
        case 1:
          lines.insert(lines.begin() + static_cast<ptrdiff_t>(at),
                       kDictionary[pick(kDictionary.size())]);
          break;
        case 2:
          if (!lines.empty())
            lines.erase(lines.begin() + static_cast<ptrdiff_t>(at));
          break;
        case 3:
          if (!lines.empty())
            lines.insert(lines.begin() + static_cast<ptrdiff_t>(at), lines[at]);
          break;
        case 4:  // a byte changed at random
          if (!lines.empty() && !lines[at].empty()) {
            lines[at][pick(lines[at].size())] = static_cast<char>(pick(256));
          }
          break;
        case 5:  // random bytes
          if (!lines.empty()) {
            std::string bytes(pick(12), '\0');
            for (char& b : bytes) b = static_cast<char>(pick(256));
            lines[at] = bytes;
          }
          break;
        default:  // the session cut short
          lines.resize(at);
          break;
      }
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (!text.empty() && pick(8) == 0) text.pop_back();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: session_fuzz PROGRAM SECONDS SEEDS FAILURES [SEED]\n";
    return 2;
  }
  const std::string program = argv[1];
  const double seconds = std::stod(argv[2]);
  const std::vector<Lines> seeds = read_seeds(argv[3]);
  const std::string failures = argv[4];
  std::mt19937 rng(argc > 5 ? static_cast<unsigned>(std::stoul(argv[5]))
                            : std::random_device{}());

  const auto stop =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(seconds));
  size_t sessions = 0, crashes = 0, hangs = 0, other = 0;
  while (std::chrono::steady_clock::now() < stop) {
    const std::string input = make_session(seeds, rng);
    Session session;
    session.input = {{input}};
    session.time_limit_seconds = 1;
    const Result result = testing_support::run(program, session);
    ++sessions;
    const std::string failure = testing_support::session_failure(result);
    if (failure.empty()) continue;
    (failure == "hang" ? hangs : failure == "crash" ? crashes : other)++;
    const std::string name =
        failures + "/" + std::to_string(std::hash<std::string>{}(input));
    std::ofstream(name, std::ios::binary) << input;
    std::cerr << program << ": " << failure << ", input saved as " << name
              << "\n";
  }
  std::cout << program << ": " << sessions << " sessions, " << crashes
            << " crashes, " << hangs << " hangs, " << other
            << " other failures\n";
  return crashes + hangs + other == 0 ? 0 : 1;
}
