#include "testing/session.h"

#include <dirent.h>
#include <fcntl.h>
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
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include "testing/number_form.h"
#include "testing/registry.h"

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// One descriptor, closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Both ends of a new pipe.
std::pair<Descriptor, Descriptor> make_pipe() {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("pipe");
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

Descriptor open_path(const std::string& path, int flags) {
  Descriptor fd(::open(path.c_str(), flags));
  if (!fd.is_open()) throw std::runtime_error("open " + path);
  return fd;
}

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

// A terminal whose far end becomes the program's standard output, in raw
// mode so that its bytes arrive as written.
std::pair<Descriptor, Descriptor> open_terminal() {
  Descriptor near_end(::posix_openpt(O_RDWR | O_NOCTTY));
  if (!near_end.is_open() || ::grantpt(near_end.get()) != 0 ||
      ::unlockpt(near_end.get()) != 0) {
    throw std::runtime_error("posix_openpt");
  }
  Descriptor far_end(::open(::ptsname(near_end.get()), O_RDWR | O_NOCTTY));
  termios raw{};
  if (!far_end.is_open() || ::tcgetattr(far_end.get(), &raw) != 0) {
    throw std::runtime_error("open terminal");
  }
  ::cfmakeraw(&raw);
  ::tcsetattr(far_end.get(), TCSANOW, &raw);
  return {std::move(near_end), std::move(far_end)};
}

// The descriptors of one run: the program's ends, handed to it and closed
// here once it has them, and this process's ends.
struct Ends {
  Descriptor program_in, program_out, program_error;
  Descriptor writer, out_reader, error_reader;
};

void open_input(const Session& session, Ends& ends) {
  switch (session.input_mode) {
    case Input::kPipe: {
      auto [reader, writer] = make_pipe();
      if (session.nonblocking_input) set_nonblocking(reader.get());
      ends.program_in = std::move(reader);
      ends.writer = std::move(writer);
      break;
    }
    case Input::kPath:
      ends.program_in = open_path(session.input_path, O_RDONLY);
      break;
    case Input::kClosed:
      break;
  }
}

void open_output(const Session& session, Ends& ends) {
  switch (session.output_mode) {
    case Output::kPipe: {
      auto [reader, writer] = make_pipe();
      set_pipe_size(writer.get(), session.pipe_size);
      if (session.nonblocking_output) set_nonblocking(writer.get());
      // A pipe with no reader from the start fails every write the same
      // way, however fast the program runs.
      if (session.close_output_after != 0) ends.out_reader = std::move(reader);
      ends.program_out = std::move(writer);
      break;
    }
    case Output::kTerminal:
      std::tie(ends.out_reader, ends.program_out) = open_terminal();
      break;
    case Output::kPath:
      ends.program_out = open_path(session.output_path, O_WRONLY);
      break;
    case Output::kReadOnly:
      ends.program_out = open_path("/dev/null", O_RDONLY);
      break;
    case Output::kClosed:
      break;
  }
}

void open_error(const Session& session, Ends& ends) {
  auto [reader, writer] = make_pipe();
  set_pipe_size(writer.get(), session.pipe_size);
  if (session.error_prefill > 0) {
    const std::string fill(session.error_prefill, 'x');
    if (::write(writer.get(), fill.data(), fill.size()) !=
        static_cast<ssize_t>(fill.size())) {
      throw std::runtime_error("prefill");
    }
  }
  if (session.nonblocking_error) set_nonblocking(writer.get());
  ends.error_reader = std::move(reader);
  ends.program_error = std::move(writer);
}

// The environment the program gets: this one, with PATH given and TERM as
// the session says. Built before fork, since the child may only make
// async-signal-safe calls.
std::vector<std::string> environment_for(const Session& session) {
  const char* inherited = std::getenv("PATH");
  std::string path =
      session.path_first.empty() ? menu_folder() : session.path_first;
  if (!session.path_only) path += ":" + std::string(inherited ? inherited : "");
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
                              const Session& session, const Ends& ends) {
  if (ends.program_in.is_open()) {
    ::dup2(ends.program_in.get(), STDIN_FILENO);
  } else {
    ::close(STDIN_FILENO);
  }
  if (ends.program_out.is_open()) {
    ::dup2(ends.program_out.get(), STDOUT_FILENO);
  } else {
    ::close(STDOUT_FILENO);
  }
  ::dup2(ends.program_error.get(), STDERR_FILENO);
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

// Starts the program on the program's ends, which are closed here once it
// has them. Returns its process id.
pid_t spawn(const std::string& program, const Session& session, Ends& ends) {
  std::vector<std::string> words = command_for(program);
  words.insert(words.end(), session.arguments.begin(), session.arguments.end());
  std::vector<std::string> environment = environment_for(session);
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) start_child(argv.data(), envp.data(), session, ends);
  ends.program_in.close();
  ends.program_out.close();
  ends.program_error.close();
  return pid;
}

// The moments a run is measured against, from its start.
struct Timeline {
  Clock::time_point deadline, input_from, reading_from;

  Timeline(const Session& session, Clock::time_point started) {
    const auto after = [&](double seconds) {
      return started + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds));
    };
    // An emulator's own start-up and scheduling can take longer than any
    // limit meant for a native program.
    const double scale = std::getenv("TUTORS_RUNNER") != nullptr ? 5 : 1;
    deadline = after(session.time_limit_seconds * scale);
    input_from = after(session.input_delay_seconds);
    reading_from = after(session.reading_delay_seconds);
  }

  // How long a poll at `now` may wait: to the deadline, or to the end of a
  // hold on the input or the reading, whichever comes first.
  int wait_ms(Clock::time_point now) const {
    auto wake = deadline;
    if (now < input_from) wake = std::min(wake, input_from);
    if (now < reading_from) wake = std::min(wake, reading_from);
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(wake - now)
            .count() +
        1);
  }
};

// Writes the session's chunks into the input pipe as fast as the program
// takes them, and closes the pipe after the last one.
class Feeder {
 public:
  Feeder(const std::vector<Chunk>& input, Descriptor& writer,
         const std::string& out)
      : input_(input), writer_(writer), out_(out) {
    if (writer_.is_open()) set_nonblocking(writer_.get());
    skip_empty();
  }

  int fd() const { return writer_.get(); }

  // Whether the next chunk may be written now: it has no condition, or its
  // condition was met by the output so far.
  bool ready() {
    if (!writer_.is_open()) return false;
    const Chunk& chunk = input_[chunk_];
    if (!released_ && chunk.when) released_ = chunk.when(out_);
    return released_ || !chunk.when;
  }

  // Writes what the pipe takes now. A program that stopped reading ends
  // the input.
  void write_some() {
    const std::string& text = input_[chunk_].text;
    const ssize_t n =
        ::write(writer_.get(), text.data() + offset_, text.size() - offset_);
    if (n < 0) {
      if (errno != EAGAIN) writer_.close();
      return;
    }
    offset_ += static_cast<size_t>(n);
    if (offset_ < text.size()) return;
    offset_ = 0;
    if (++repeat_ == input_[chunk_].repeat) {
      repeat_ = 0;
      ++chunk_;
      released_ = false;
      skip_empty();
    }
  }

 private:
  void skip_empty() {
    while (chunk_ < input_.size() &&
           (input_[chunk_].repeat == 0 || input_[chunk_].text.empty())) {
      ++chunk_;
    }
    if (chunk_ == input_.size()) writer_.close();
  }

  const std::vector<Chunk>& input_;
  Descriptor& writer_;
  const std::string& out_;
  bool released_ = false;
  size_t chunk_ = 0;
  size_t repeat_ = 0;
  size_t offset_ = 0;
};

// Reads what `reader` has into `target`; at its end, or EIO from a
// terminal whose program is gone, closes it.
void drain(Descriptor& reader, std::string& target) {
  char buffer[65536];
  const ssize_t n = ::read(reader.get(), buffer, sizeof buffer);
  if (n <= 0) {
    reader.close();
    return;
  }
  target.append(buffer, static_cast<size_t>(n));
}

// The descriptors to wait on at `now`: the input unless it is held back or
// its next chunk waits for the output, the outputs once reading has begun.
// Returns how many it put in `fds`.
nfds_t wanted(const Session& session, const Ends& ends,
              const Timeline& timeline, Clock::time_point now, Feeder& feeder,
              pollfd (&fds)[3]) {
  const bool holding =
      (session.hold_input_until_output_closed && ends.out_reader.is_open()) ||
      now < timeline.input_from;
  nfds_t count = 0;
  if (!holding && feeder.ready()) {
    fds[count++] = {ends.writer.get(), POLLOUT, 0};
  }
  if (now < timeline.reading_from) return count;
  for (const Descriptor* reader : {&ends.out_reader, &ends.error_reader}) {
    if (reader->is_open()) fds[count++] = {reader->get(), POLLIN, 0};
  }
  return count;
}

// Serves one descriptor that poll found ready.
void serve(int fd, const Session& session, Ends& ends, Feeder& feeder,
           Result& result) {
  if (fd == feeder.fd()) {
    feeder.write_some();
  } else if (fd == ends.out_reader.get()) {
    drain(ends.out_reader, result.out);
    if (result.out.size() >= session.close_output_after) {
      ends.out_reader.close();
    }
  } else {
    drain(ends.error_reader, result.err);
  }
}

// Feeds the input and drains both outputs until they end. Returns false
// when the deadline came first.
bool exchange(const Session& session, Ends& ends, const Timeline& timeline,
              Result& result) {
  Feeder feeder(session.input, ends.writer, result.out);
  while (ends.out_reader.is_open() || ends.error_reader.is_open()) {
    const auto now = Clock::now();
    if (now >= timeline.deadline) return false;
    pollfd fds[3];
    const nfds_t count = wanted(session, ends, timeline, now, feeder, fds);
    if (::poll(fds, count, timeline.wait_ms(now)) < 0 && errno != EINTR) {
      return true;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents != 0) serve(fds[i].fd, session, ends, feeder, result);
    }
  }
  return true;
}

// Waits for the program, which may outlive its outputs, until the deadline;
// past it, kills it. Returns false when it had to be killed.
bool wait_for_exit(pid_t pid, Clock::time_point deadline, Result& result) {
  int status = 0;
  bool in_time = true;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (Clock::now() >= deadline) {
      in_time = false;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    ::usleep(1000);
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return in_time;
}

// Keeps this process from dying on a program that stopped reading, for as
// long as it lives.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~SigpipeIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  struct sigaction previous_ = {};
};

Result run_once(const std::string& program, const Session& session) {
  Ends ends;
  open_input(session, ends);
  open_output(session, ends);
  open_error(session, ends);
  const SigpipeIgnored sigpipe_ignored;
  const Timeline timeline(session, Clock::now());
  const pid_t pid = spawn(program, session, ends);
  Result result;
  if (!exchange(session, ends, timeline, result)) {
    result.timed_out = true;
    ::kill(pid, SIGKILL);
  }
  // The program's input ends here, whatever it still waits for.
  ends = Ends{};
  if (!wait_for_exit(pid, timeline.deadline, result)) result.timed_out = true;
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

Result run(const std::string& program, const Session& session) {
  for (int attempt = 1;; ++attempt) {
    Result result = run_once(program, session);
    if (attempt < 3 && programs_are_windows() && wine_failed(result)) {
      continue;
    }
    return result;
  }
}

const std::vector<NumberMark>& number_marks() {
  static const std::vector<NumberMark> marks = [] {
    std::vector<NumberMark> all;
    for (const Program* program : programs()) {
      all.insert(all.end(), program->scripts.number_marks.begin(),
                 program->scripts.number_marks.end());
    }
    return all;
  }();
  return marks;
}

std::string session_failure(const Result& result) {
  if (result.timed_out) return "hang";
  if (result.signal != 0) return "crash";
  if (result.exit_status != 0) {
    return "exit status " + std::to_string(result.exit_status);
  }
  if (!result.err.empty()) return "standard error: " + result.err;
  // The answers written back are left alone: they are what the user typed.
  const std::string& out = result.out;
  for (const NumberMark& mark : number_marks()) {
    for (size_t at = out.find(mark.before); at != std::string::npos;
         at = out.find(mark.before, at + 1)) {
      const size_t start = at + mark.before.size();
      const size_t end = out.find(mark.after, start);
      const std::string number = out.substr(
          start, end == std::string::npos ? std::string::npos : end - start);
      if (end == std::string::npos || !is_number_form(number)) {
        return "number shown as \"" + number.substr(0, 40) + "\"";
      }
    }
  }
  return "";
}

Result run_lines(const std::string& program,
                 const std::vector<std::string>& lines) {
  Session session;
  for (const std::string& line : lines) session.input.push_back({line + "\n"});
  return run(program, session);
}

std::vector<std::pair<std::string, std::string>> read_seed_folder(
    const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT) return files;
    throw std::runtime_error("cannot read " + folder);
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // By name, so that a fixed random seed makes the same sessions of them
  // whatever order the folder lists them in.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::ifstream file(folder + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) throw std::runtime_error("cannot read " + folder + "/" + name);
    files.emplace_back(name, text.str());
  }
  return files;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream split(text);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
