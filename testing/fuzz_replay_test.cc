// Replays every fuzzing input kept in the project: the number corpus through
// the number fuzzer's checks, and every seed and saved failing session
// through the real programs.

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using testing_support::program_path;
using testing_support::Result;
using testing_support::Session;
using testing_support::session_failure;

const std::string kFuzz = TUTORS_FUZZ_FOLDER;

// The contents of each file in `folder`, dotfiles left out. A folder that
// cannot be read fails the test: a replay of nothing must not pass.
std::vector<std::pair<std::string, std::string>> files_in(
    const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    ADD_FAILURE() << "cannot read " << folder;
    return files;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream file(folder + "/" + entry->d_name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    files.emplace_back(entry->d_name, text.str());
  }
  ::closedir(dir);
  return files;
}

TEST(FuzzReplay, NumberCorpus) {
  const auto files = files_in(kFuzz + "/numbers");
  EXPECT_FALSE(files.empty());
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    // The fuzzer's checks abort on a fault; reaching the end is the pass.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()),
                           text.size());
  }
}

TEST(FuzzReplay, SeedsAndSavedFailures) {
  for (const char* program : testing_support::kPrograms) {
    for (const char* kind : {"seeds", "regressions"}) {
      const auto files = files_in(kFuzz + "/" + kind + "/" + program);
      // There are always seeds; there are saved failures only once one was
      // found.
      if (std::string(kind) == "seeds") {
        EXPECT_FALSE(files.empty()) << "no seeds for " << program;
      }
      for (const auto& [name, text] : files) {
        SCOPED_TRACE(std::string(program) + " " + kind + "/" + name);
        Session session;
        session.input = {{text}};
        const Result result =
            testing_support::run(program_path(program), session);
        EXPECT_EQ(session_failure(result), "");
      }
    }
  }
}

}  // namespace
