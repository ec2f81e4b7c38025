#pragma once

#include <optional>
#include <string>

#include "engine/directory/provider_change/sp_change_details.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/globals.h"

namespace zentor {

// Puts the engine's own policy in place of the reference host's, for as long as it lives.
class DefaultPolicy : public AppProfBrand {
 public:
  DefaultPolicy() { Install(*this); }
  DefaultPolicy(const DefaultPolicy&) = delete;
  DefaultPolicy& operator=(const DefaultPolicy&) = delete;
  ~DefaultPolicy() override { Install(m_previous); }

  OEString GetSoftwareProductCode() override { return "TEST"; }
  OEString GetSoftwareVersion() override { return "1"; }
  OEString GetSoftwareOSCode() override { return "TEST"; }
  std::string GetServerHostName(ProductServer /*server*/) override { return server; }
  bool SeparateFIListDB() override { return separate_fi_list; }

  bool AdviseUserSPChange(BID /*bid*/, bool ready, const SPChangeDetails& details) override {
    advice = details;
    return ready;
  }
  void AdviseUserForcedSPChange(BID /*bid*/, bool /*failed*/, const SPChangeDetails& details) override {
    advice = details;
  }

  std::string server;
  bool separate_fi_list = false;
  std::optional<SPChangeDetails> advice;  // What the user was last told.

 private:
  static void Install(AppProfBrand& policy) {
    InitGlobals(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &policy);
  }

  AppProfBrand& m_previous = TheAppProfBrand();
};

}  // namespace zentor
