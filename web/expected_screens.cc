// Writes, as JSON into the file FILE, the screens an 80x24 terminal shows
// at each question of whole sessions of the programs, with the cursor's
// place and the answer typed there, from the programs' session scripts
// (testing/session_script.h), the same that the terminal tests walk. The
// page's browser tests type the answers and compare what xterm.js shows
// with these screens.
//
//   expected_screens FILE
//
//   {"qstar": [{"screen": [24 lines], "cursor": [column, line],
//               "answer": "..."}, ...], "buildbuy": [...],
//    "loop": [...], "menu": [...], "loop_transcript": "...",
//    "loop_saved": "...", "tutors": ["qstar", ...],
//    "pictures": {"qstar": 8, ...}}
//
// Each tutor of the list has its walk through every question under its
// name; "loop" is the menu's loop through one problem of each tutor, and
// "menu" the menu's first screen and its refusals. "loop_transcript" is the
// loop as a pipe (or a TERM=dumb terminal) records it, and "loop_saved"
// the same in the form the page's "Save session" must save it. "tutors"
// names the tutors of the list, in its order; "pictures" gives, for each
// tutor, the first step of "loop" whose screen shows one of its results
// (one of its number marks), where the page's pictures of the tutors are
// taken.

#include <cstdio>
#include <fstream>
#include <string>

#include "testing/registry.h"
#include "testing/session_script.h"

namespace {

using testing_support::Program;
using testing_support::Screen;
using testing_support::SessionScript;

std::string quoted(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

// The screen at each question of `script`, with its cursor and the answer
// typed there.
std::string steps(const SessionScript& script) {
  std::string json;
  for (size_t i = 0; i < script.steps.size(); ++i) {
    const Screen screen = testing_support::screen_of(shown_before(script, i));
    std::string lines;
    for (const std::string& line : screen.lines) {
      lines += (lines.empty() ? "" : ", ") + quoted(line);
    }
    json += std::string(json.empty() ? "" : ",\n    ") + "{\"screen\": [" +
            lines + "], \"cursor\": [" + std::to_string(screen.column) + ", " +
            std::to_string(screen.row) +
            "], \"answer\": " + quoted(script.steps[i].answer) + "}";
  }
  return "[\n    " + json + "\n  ]";
}

// The first step of `loop` whose screen shows a number where `tutor` shows
// one (a line that holds one of its number marks), or -1.
long results_step(const SessionScript& loop, const Program& tutor) {
  for (size_t i = 0; i < loop.steps.size(); ++i) {
    std::string shown;
    for (const std::string& line :
         testing_support::screen_of(shown_before(loop, i)).lines) {
      shown += line + "\n";
    }
    for (const auto& mark : tutor.scripts.number_marks) {
      const size_t at = shown.find(mark.before);
      if (at != std::string::npos &&
          shown.find(mark.after, at + mark.before.size()) !=
              std::string::npos) {
        return static_cast<long>(i);
      }
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: expected_screens FILE\n", stderr);
    return 2;
  }
  std::string json;
  for (const Program* tutor : testing_support::tutors()) {
    json += "  " + quoted(tutor->name) + ": " + steps(tutor->session("walk")) +
            ",\n";
  }
  const Program& menu = *testing_support::find_program("tutors");
  json += "  \"loop\": " + steps(menu.session("loop")) + ",\n";
  json += "  \"menu\": " + steps(menu.session("refusals")) + ",\n";
  const std::string loop = transcript_of(menu.session("loop"));
  json += "  \"loop_transcript\": " + quoted(loop) + ",\n";
  json +=
      "  \"loop_saved\": " + quoted(testing_support::saved_form(loop)) + ",\n";
  std::string names, pictures;
  for (const Program* tutor : testing_support::tutors()) {
    names += (names.empty() ? "" : ", ") + quoted(tutor->name);
    const long step = results_step(menu.session("loop"), *tutor);
    if (step < 0) continue;
    pictures += std::string(pictures.empty() ? "" : ", ") +
                quoted(tutor->name) + ": " + std::to_string(step);
  }
  json += "  \"tutors\": [" + names + "],\n";
  json += "  \"pictures\": {" + pictures + "}\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << "{\n" << json << "}\n";
  file.close();
  if (!file) {
    std::fprintf(stderr, "expected_screens: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
