// Writes out the sessions of a program's session script, for the scripts
// that run programs by hand: valgrind, the write count, the bench, the
// fuzzers and the README's pictures.
//
//   tutor_sessions answers PROGRAM SESSION   the answers, one a line
//   tutor_sessions batch PROGRAM REPEATS     the bench's batch, its
//                                            problems REPEATS times
//   tutor_sessions seeds PROGRAM FOLDER      every session's answers, as
//                                            FOLDER/SESSION
//   tutor_sessions picture PROGRAM FOLDER    the steps to the README's
//                                            picture, as FOLDER/0, 1, ...
//   tutor_sessions saved-form                standard input, as a pipe
//                                            shows a session, in the form
//                                            the page's Save session saves
//
// A step of a picture is its cursor ("COLUMN ROW", from 0), the answer
// typed there and the 24 lines of the screen, a line each; the last step is
// the picture, whose answer is not typed; FOLDER/shows, where the script
// says it, is what the picture shows, in words. A program without a
// picture gets no step. Exits 1 when a file cannot be written, 2 on a
// wrong command line.

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "testing/registry.h"
#include "testing/session_script.h"

namespace {

using testing_support::Program;
using testing_support::Screen;
using testing_support::SessionScript;
using testing_support::typed;

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (file) return true;
  std::cerr << "tutor_sessions: cannot write " << path << "\n";
  return false;
}

std::string batch(const Program& program, size_t repeats) {
  const testing_support::Batch& batch = program.scripts.batch;
  std::string text = typed(batch.start);
  const std::string problems = typed(batch.problems);
  for (size_t i = 0; i < repeats; ++i) text += problems;
  return text + typed(batch.end);
}

bool write_picture(const Program& program, const std::string& folder) {
  for (const SessionScript& script : program.scripts.sessions) {
    if (!script.picture) continue;
    for (size_t step = 0; step <= *script.picture; ++step) {
      const Screen screen =
          testing_support::screen_of(shown_before(script, step));
      std::string text = std::to_string(screen.column) + " " +
                         std::to_string(screen.row) + "\n" +
                         script.steps[step].answer + "\n";
      for (const std::string& line : screen.lines) text += line + "\n";
      if (!write_file(folder + "/" + std::to_string(step), text)) return false;
    }
  }
  return program.scripts.picture_shows.empty() ||
         write_file(folder + "/shows", program.scripts.picture_shows + "\n");
}

int usage() {
  std::cerr << "usage: tutor_sessions answers PROGRAM SESSION\n"
               "       tutor_sessions batch PROGRAM REPEATS\n"
               "       tutor_sessions seeds PROGRAM FOLDER\n"
               "       tutor_sessions picture PROGRAM FOLDER\n"
               "       tutor_sessions saved-form\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "saved-form") {
    const std::string transcript((std::istreambuf_iterator<char>(std::cin)),
                                 std::istreambuf_iterator<char>());
    std::cout << testing_support::saved_form(transcript);
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  if (argc != 4) return usage();
  const std::string_view mode = argv[1];
  const Program* program = testing_support::find_program(argv[2]);
  const std::string argument = argv[3];
  if (program == nullptr) {
    std::cerr << "tutor_sessions: no program " << argv[2] << "\n";
    return 2;
  }
  if (mode == "answers") {
    std::cout << typed(answers_of(program->session(argument)));
  } else if (mode == "batch") {
    size_t repeats = 0;
    const auto [end, error] = std::from_chars(
        argument.data(), argument.data() + argument.size(), repeats);
    if (error != std::errc() || end != argument.data() + argument.size()) {
      return usage();
    }
    std::cout << batch(*program, repeats);
  } else if (mode == "seeds") {
    for (const SessionScript& script : program->scripts.sessions) {
      if (!write_file(argument + "/" + script.name,
                      typed(answers_of(script)))) {
        return 1;
      }
    }
  } else if (mode == "picture") {
    if (!write_picture(*program, argument)) return 1;
  } else {
    return usage();
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
