// Writes the docs' pictures of worked problems: each tutor of the list that
// draws one, run in process (its dialogue on the fake platform, as the page
// runs it) through the "picture" session of its session script, the one
// the README's screens show, and the first picture it shows written as
// FOLDER/NAME.svg. The same code draws them as on the page.
//
//   render_pictures FOLDER           writes FOLDER/NAME.svg
//   render_pictures --check FOLDER   fails where a picture there differs
//                                    from what the tutor draws, or is
//                                    drawn by no tutor
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/system_fake.h"
#include "testing/registry.h"
#include "testing/session_script.h"
#include "testing/tutor_dialogues.h"

namespace {

// The first picture that `tutor` shows in its "picture" session, or "".
std::string first_picture(const testing_support::Program& tutor) {
  void (*dialogue)() = nullptr;
  for (const auto& each : testing_support::kTutorDialogues) {
    if (tutor.name == each.name) dialogue = each.dialogue;
  }
  if (dialogue == nullptr) return "";
  console::fake::Script script;
  script.start.shows_pictures = true;
  script.input.push_back(console::fake::data(testing_support::typed(
      testing_support::answers_of(tutor.session("picture")))));
  console::fake::install(std::move(script));
  try {
    console::start_console(tutor.name.c_str());
    dialogue();
  } catch (const console::fake::ProgramEnded&) {
  }
  const auto& pictures = console::fake::record().pictures;
  return pictures.empty() ? "" : pictures.front();
}

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: render_pictures [--check] FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[argc - 1];
  int status = 0;
  std::set<std::string> drawn;
  for (const testing_support::Program* tutor : testing_support::tutors()) {
    const std::string svg = first_picture(*tutor);
    if (svg.empty()) continue;  // a tutor without a picture
    const std::string name = tutor->name + ".svg";
    drawn.insert(name);
    if (!check) {
      std::ofstream(folder / name, std::ios::binary) << svg;
    } else if (contents(folder / name) != svg) {
      std::fprintf(stderr,
                   "render_pictures: %s no longer matches what %s draws "
                   "(render_pictures %s draws it again)\n",
                   (folder / name).c_str(), tutor->name.c_str(),
                   folder.c_str());
      status = 1;
    }
  }
  if (check) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".svg" && drawn.count(name) == 0) {
        std::fprintf(stderr, "render_pictures: %s is drawn by no tutor\n",
                     entry.path().c_str());
        status = 1;
      }
    }
  }
  return status;
}
