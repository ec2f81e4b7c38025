#pragma once

#include "engine/host/app_session.h"

namespace zentor {

class Host;

// The host's side of an online run or an import.
class HostSession final : public AppSession {
 public:
  explicit HostSession(Host& host) : m_host(host) {}

  void ShowStatusText(std::string_view text) override;
  void ShowProgress(uint32_t done, uint32_t total) override;
  OnlineSummary* GetOnlineSummary() override { return m_summary; }
  std::string GetAppVersion(BID bid) override;
  std::string GetAppID(BID bid) override;

  // Never asked, since HostSwitches turns UseCertFile off.
  bool TestBrandingHook(OENetRequest&) override { return false; }
  bool TestRequestHook(OENetRequest&) override { return false; }
  bool TestResponseHook(OENetRequest&) override { return false; }

  // The summary of the operation that is under way, or null.
  void SetOnlineSummary(OnlineSummary* summary) { m_summary = summary; }

 private:
  Host& m_host;
  OnlineSummary* m_summary = nullptr;
  std::string m_status_text;
};

}  // namespace zentor
