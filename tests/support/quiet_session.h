// A host's run callbacks that show nothing and change nothing, for tests that override only what they watch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/host/app_session.h"

namespace zentor {

class QuietSession : public AppSession {
 public:
  void ShowStatusText(std::string_view) override {}
  void ShowProgress(uint32_t, uint32_t) override {}
  OnlineSummary* GetOnlineSummary() override { return nullptr; }
  std::string GetAppVersion(BID) override { return {}; }
  std::string GetAppID(BID) override { return {}; }
  bool TestBrandingHook(OENetRequest&) override { return false; }
  bool TestRequestHook(OENetRequest&) override { return false; }
  bool TestResponseHook(OENetRequest&) override { return false; }
};

}  // namespace zentor
