// What only the Windows build does, as text mode has it there: a Ctrl-Z
// ends typed input. (In out.txt it is whitespace on both builds.)
#include <gtest/gtest.h>

#include "e2e/scenario.h"
#include "support/program.h"

namespace {

class TextModeTest : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    if (!testing_windows_build()) GTEST_SKIP() << "Ctrl-Z ends text only on Windows";
  }
};
TEST_P(TextModeTest, CtrlZ) { check_scenario(GetParam()); }

// Ctrl-Z as a string of its own: "\x1a2" would be one escape.
const std::string kCtrlZ = "\x1a";

INSTANTIATE_TEST_SUITE_P(
    Windows, TextModeTest,
    testing::Values(Scenario{"EndsInputAtTheChoice", std::nullopt, kCtrlZ + "2\n", "\n"},
                    Scenario{"EndsInputInsideAnAnswer", "", "1\n1 a" + kCtrlZ + " 1 1\n\n",
                             kNum + kName + kScore + "\n"}),
    ScenarioName());

}  // namespace
