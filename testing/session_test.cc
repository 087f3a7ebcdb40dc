// The oracle that the fuzzers and the replay trust: every bad session must
// be flagged, and a good one must not.

#include "testing/session.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/number_form.h"

namespace testing_support {
namespace {

Result good(const std::string& out) {
  Result result;
  result.out = out;
  result.exit_status = 0;
  return result;
}

TEST(SessionFailure, FlagsEveryKindOfBadSession) {
  const std::string results =
      "The Economic Order Quantity is  100  units.\n"
      "The total inventory cost is $ 200 .\n"
      "You will have  4 orders per year.\n";
  Result hang = good(results);
  hang.timed_out = true;
  Result crash = good(results);
  crash.exit_status = -1;
  crash.signal = 11;
  Result status = good(results);
  status.exit_status = 1;
  Result message = good(results);
  message.err = "qstar: cannot write to standard output: Broken pipe\n";
  const struct {
    const char* what;
    Result result;
    std::string failure;
  } cases[] = {
      {"a good session", good(results), ""},
      {"answers written back are not numbers shown",
       good("Please enter the annual demand for the item:nan\n"), ""},
      {"a hang", hang, "hang"},
      {"a crash", crash, "crash"},
      {"an exit status", status, "exit status 1"},
      {"a message", message, "standard error: " + message.err},
      {"nan", good("The Economic Order Quantity is nan units.\n"),
       "number shown as \"nan \""},
      {"inf", good("The total inventory cost is $inf .\n"),
       "number shown as \"inf \""},
      {"negative zero", good("You will have -0 orders per year.\n"),
       "number shown as \"-0 \""},
      {"no sign position", good("The reorder point for this situation is 200 "),
       "number shown as \"200 \""},
      {"a fraction", good("that when the inventory drops to  2.5  units"),
       "number shown as \" 2.5 \""},
      {"a leading zero", good("usage of the item is above 0100 units"),
       "number shown as \" 0100 \""},
      {"an exponent", good("is below\n 1e+30 units, you should buy"),
       "number shown as \" 1e+30 \""},
      {"-undefined", good("You will have -undefined orders per year.\n"),
       "number shown as \"-undefined \""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(session_failure(c.result), c.failure) << c.what;
  }
}

TEST(IsNumberForm, TakesTheFormAndNothingElse) {
  const struct {
    const char* text;
    bool form;
  } cases[] = {
      {" 0 ", true},
      {" 100 ", true},
      {"-200 ", true},
      {" undefined ", true},
      {" infinite ", true},
      {"-infinite ", true},
      {" 340282346638528859811704183484516925440 ", true},
      {"-0 ", false},
      {"-undefined ", false},
      {" 0100 ", false},
      {" 1.5 ", false},
      {"100 ", false},
      {" 100", false},
      {" 100  ", false},
      {"+100 ", false},
      {" nan ", false},
      {" inf ", false},
      {"  ", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_number_form(c.text), c.form) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace testing_support
