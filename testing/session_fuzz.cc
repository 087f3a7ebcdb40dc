// Drives a real program binary with random and mutated sessions through
// standard input, seeded with real sessions, and counts the sessions that
// fail.
//
//   session_fuzz PROGRAM SEEDS_FOLDER FAILURES_FOLDER
//                (--sessions N | --seconds S) [--seed N] [--deadline S]
//
// Runs N sessions, or as many as S seconds take. With --seed, the sessions
// are the same on every run (N of them are the same on any machine);
// without it, new ones each time. A session fails as session_failure()
// says: a crash, a hang (not ended by the deadline, a second unless given),
// an exit status other than 0, anything on standard error, or a number
// shown other than in its form. Each failing input is saved in FAILURES_FOLDER,
// to be kept as a permanent test case. Exits 1 when any session failed, 2 on a
// wrong command line.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "testing/console_screens.h"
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
    std::string(testing_support::kMaxLineLength + 1, '9'),
    std::string(1, '\0'),
    "\x1b[2J",
};

// The seeds, one answer a line, in the order of their names.
std::vector<Lines> read_seeds(const std::string& folder) {
  std::vector<Lines> seeds;
  for (const auto& [name, text] : testing_support::read_seed_folder(folder)) {
    seeds.push_back(testing_support::lines_of(text));
  }
  return seeds;
}

// A number from 0 to n - 1; n is not 0.
size_t pick(std::mt19937& rng, size_t n) {
  return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

const std::string& any_answer(std::mt19937& rng) {
  return kDictionary[pick(rng, kDictionary.size())];
}

// One change at a random place of `lines`: a line replaced, put in,
// dropped or doubled, a byte of it changed, random bytes in its place, or
// the session cut short there.
void change_once(Lines& lines, std::mt19937& rng) {
  const size_t at = lines.empty() ? 0 : pick(rng, lines.size());
  const auto where = lines.begin() + static_cast<ptrdiff_t>(at);
  const size_t kind = pick(rng, 7);
  if (kind == 1) {
    lines.insert(where, any_answer(rng));
  } else if (kind == 6) {
    lines.resize(at);
  } else if (lines.empty()) {
    return;
  } else if (kind == 0) {
    lines[at] = any_answer(rng);
  } else if (kind == 2) {
    lines.erase(where);
  } else if (kind == 3) {
    lines.insert(where, lines[at]);
  } else if (kind == 4) {
    if (!lines[at].empty()) {
      lines[at][pick(rng, lines[at].size())] =
          static_cast<char>(pick(rng, 256));
    }
  } else {
    std::string bytes(pick(rng, 12), '\0');
    for (char& b : bytes) b = static_cast<char>(pick(rng, 256));
    lines[at] = bytes;
  }
}

// One session: a seed changed in a few places, or now and then lines made
// up from nothing. The text may end without a line end, or mid-session.
std::string make_session(const std::vector<Lines>& seeds, std::mt19937& rng) {
  Lines lines;
  if (seeds.empty() || pick(rng, 10) == 0) {
    const size_t count = pick(rng, 40);
    for (size_t i = 0; i < count; ++i) lines.push_back(any_answer(rng));
  } else {
    lines = seeds[pick(rng, seeds.size())];
    const size_t changes = 1 + pick(rng, 4);
    for (size_t c = 0; c < changes; ++c) change_once(lines, rng);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (!text.empty() && pick(rng, 8) == 0) text.pop_back();
  return text;
}

// The command line, checked.
struct Options {
  std::string program, seeds, failures;
  size_t sessions = 0;  // 0: as many as `seconds` take
  double seconds = 0;
  std::optional<unsigned> seed;
  double deadline = 1;
};

std::optional<Options> parse_options(int argc, char** argv) {
  if (argc < 6) return std::nullopt;
  Options options;
  options.program = argv[1];
  options.seeds = argv[2];
  options.failures = argv[3];
  try {
    for (int i = 4; i + 1 < argc; i += 2) {
      const std::string flag = argv[i];
      const std::string value = argv[i + 1];
      if (flag == "--sessions") {
        options.sessions = std::stoul(value);
      } else if (flag == "--seconds") {
        options.seconds = std::stod(value);
      } else if (flag == "--seed") {
        options.seed = static_cast<unsigned>(std::stoul(value));
      } else if (flag == "--deadline") {
        options.deadline = std::stod(value);
      } else {
        return std::nullopt;
      }
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (argc % 2 != 0 || (options.sessions == 0) == (options.seconds <= 0) ||
      options.deadline <= 0) {
    return std::nullopt;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse_options(argc, argv);
  if (!options) {
    std::cerr << "usage: session_fuzz PROGRAM SEEDS_FOLDER FAILURES_FOLDER "
                 "(--sessions N | --seconds S) [--seed N] [--deadline S]\n";
    return 2;
  }
  const std::string& program = options->program;
  std::vector<Lines> seeds;
  try {
    seeds = read_seeds(options->seeds);
  } catch (const std::exception& error) {
    std::cerr << "session_fuzz: " << error.what() << "\n";
    return 2;
  }
  std::mt19937 rng(options->seed ? *options->seed : std::random_device{}());

  const auto stop =
      std::chrono::steady_clock::now() +
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(options->seconds));
  const auto more = [&](size_t done) {
    return options->sessions > 0 ? done < options->sessions
                                 : std::chrono::steady_clock::now() < stop;
  };
  size_t sessions = 0, crashes = 0, hangs = 0, other = 0;
  while (more(sessions)) {
    const std::string input = make_session(seeds, rng);
    Session session;
    session.input = {{input}};
    session.time_limit_seconds = options->deadline;
    const Result result = testing_support::run(program, session);
    ++sessions;
    const std::string failure = testing_support::session_failure(result);
    if (failure.empty()) continue;
    (failure == "hang" ? hangs : failure == "crash" ? crashes : other)++;
    // A failure not kept would be lost with the run: the folder is made
    // where it is missing, and a file that cannot be written is said so.
    const std::string name = options->failures + "/" +
                             std::to_string(std::hash<std::string>{}(input));
    std::error_code ignored;
    std::filesystem::create_directories(options->failures, ignored);
    std::ofstream file(name, std::ios::binary);
    file << input;
    file.close();
    std::cerr << program << ": " << failure
              << (file ? ", input saved as " : ", input NOT saved as ") << name
              << "\n";
  }
  std::cout << program << ": " << sessions << " sessions, " << crashes
            << " crashes, " << hangs << " hangs, " << other
            << " other failures\n";
  return crashes + hangs + other == 0 ? 0 : 1;
}
