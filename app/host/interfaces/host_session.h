#pragma once

#include "engine/host/app_session.h"

namespace zentor {

class FileImport;
class Host;

// The host's side of an online run or an import.
class HostSession final : public AppSession {
 public:
  explicit HostSession(Host& host) : m_host(host) {}

  // Also the moment at which Ctrl-C takes effect.
  void UpdateSessionStatus(OEOpCode code, const OEOpDetails& details) override;
  void ShowStatusText(std::string_view text) override;
  void ShowProgress(uint32_t done, uint32_t total) override;
  OnlineSummary* GetOnlineSummary() override { return m_summary; }
  std::string GetAppVersion(BID bid) override;
  std::string GetAppID(BID bid) override;

  void NoteImportedSignOn(const OESignOnRs& signon) override;
  bool BeginMessageSet(BID bid, OEMessageSetRs& set, uintptr_t import_flag, std::string_view user) override;

  // Never asked, since HostSwitches turns UseCertFile off.
  bool TestBrandingHook(OENetRequest&) override { return false; }
  bool TestRequestHook(OENetRequest&) override { return false; }
  bool TestResponseHook(OENetRequest&) override { return false; }

  // The summary of the operation that is under way, or null.
  void SetOnlineSummary(OnlineSummary* summary) { m_summary = summary; }
  // The import that is under way, or null.
  void SetImport(FileImport* import) { m_import = import; }
  FileImport* GetImport() const { return m_import; }

 private:
  Host& m_host;
  OnlineSummary* m_summary = nullptr;
  FileImport* m_import = nullptr;
  std::string m_status_text;
};

}  // namespace zentor
