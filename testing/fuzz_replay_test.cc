// Replays every fuzzing input kept in the project: the number corpus through
// the number fuzzer's checks, and, for every program of the suite, each
// session of its session script, each seed and each saved failing session
// through the real program.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/registry.h"
#include "testing/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using testing_support::Program;
using testing_support::program_path;
using testing_support::read_seed_folder;
using testing_support::Result;
using testing_support::Session;
using testing_support::session_failure;

TEST(FuzzReplay, NumberCorpus) {
  const auto files =
      read_seed_folder(std::string(TUTORS_FUZZ_FOLDER) + "/numbers");
  EXPECT_FALSE(files.empty());
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    // The fuzzer's checks abort on a fault; reaching the end is the pass.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()),
                           text.size());
  }
}

class SessionReplay : public ::testing::TestWithParam<const Program*> {};

TEST_P(SessionReplay, SessionsSeedsAndSavedFailures) {
  const Program& program = *GetParam();
  // The fuzzer starts from the session script's sessions and the seeds.
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const testing_support::SessionScript& script :
       program.scripts.sessions) {
    inputs.emplace_back("session " + script.name,
                        testing_support::typed(answers_of(script)));
  }
  for (const std::string& folder :
       {program.seeds_folder(), program.regressions_folder()}) {
    for (auto& [name, text] : read_seed_folder(folder)) {
      inputs.emplace_back(folder + "/" + name, std::move(text));
    }
  }
  for (const auto& [name, text] : inputs) {
    SCOPED_TRACE(name);
    Session session;
    session.input = {{text}};
    const Result result =
        testing_support::run(program_path(program.name), session);
    EXPECT_EQ(session_failure(result), "");
  }
}

INSTANTIATE_TEST_SUITE_P(, SessionReplay,
                         ::testing::ValuesIn(testing_support::programs()),
                         [](const auto& each) { return each.param->name; });

}  // namespace
