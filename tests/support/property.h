// A RapidCheck property whose every case runs the real programs, and so takes seconds: it runs as a
// GoogleTest with a few cases, on the seed that RC_PARAMS names, and with as many cases as RC_PARAMS names if
// it does.
#pragma once

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
// After GoogleTest, which it builds on.
#include <rapidcheck.h>

namespace zentor {

template <typename Testable>
void CheckSlowProperty(int cases, Testable&& testable) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  const char* given = std::getenv("RC_PARAMS");
  if (given == nullptr || std::string_view(given).find("max_success") == std::string_view::npos) {
    params.maxSuccess = cases;
  }
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  rc::detail::TestMetadata metadata;
  metadata.id = std::string(test->test_suite_name()) + "/" + test->name();
  metadata.description = test->name();
  const rc::detail::TestResult result =
      rc::detail::checkTestable(std::forward<Testable>(testable), metadata, params);
  std::ostringstream told;
  rc::detail::printResultMessage(result, told);
  if (!result.template is<rc::detail::SuccessResult>()) {
    ADD_FAILURE() << told.str();
  } else {
    std::cout << told.str() << std::endl;
  }
}

}  // namespace zentor
