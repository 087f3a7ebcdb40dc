#include <gtest/gtest.h>

#include "testing/session.h"

namespace {
TEST(QstarSession, Smoke) {
  auto r = testing_support::run_lines(testing_support::program_path("qstar"),
                                      {"", "", "", "400", "25", "K", "2", "N", "N"});
  std::cout << r.out << "---\n" << r.err << "status " << r.exit_status << "\n";
}
}  // namespace
