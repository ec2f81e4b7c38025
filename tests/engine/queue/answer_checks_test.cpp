#include "engine/queue/answer_checks.h"

#include <string_view>

#include <gtest/gtest.h>

namespace zentor {
namespace {

// A number that only begins another is another account, unless a fixed-width field may have cut it.
TEST(AnswerChecks, AnAccountNumberIsTheOneAskedForOnlyWhenItIsWhole) {
  struct Case {
    std::string_view asked;
    std::string_view named;
    bool whole;
    bool narrow;
  };
  constexpr Case kCases[] = {
      {"1000001", "1000001", true, true},      {"1000-001", " 1000001 ", true, true},
      {"00012345601", "12345601", true, true}, {"ab12", "AB12", true, true},
      {"1000001", "1000002", false, false},    {"1234", "12345", false, true},
      {"12345", "1234", false, true},          {"", "", false, false},
      {"1000001", "", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.asked << "\" and \"" << c.named << '"');
    EXPECT_EQ(NamesSameAccount(c.asked, c.named), c.whole);
    EXPECT_EQ(NamesSameAccount(c.asked, c.named, AccountNumberField::kNarrow), c.narrow);
  }
}

}  // namespace
}  // namespace zentor
