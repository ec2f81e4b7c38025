#pragma once

#include "engine/host/app_file_class.h"

namespace zentor {

class Database;
class Host;

// The engine's default file names, all in the data folder, with a recovery file for each bank and user.
class HostFileClass final : public AppFileClass {
 public:
  // The database counter that holds the last transfer id.
  static constexpr std::string_view kTransferCounter = "transfer";

  explicit HostFileClass(Host& host) : m_host(host) {}

  // Starts a new data file's counter of transfer ids at random (Database::StartAtRandom). GetNextXferID
  // does the same for a file that an earlier version made.
  [[nodiscard]] static bool StartTransferIds(Database& database);

  uint32_t GetNextMessageID() override;
  int32_t GetNextXferID() override;
  bool IsValidAcctRef(AcctRef account) override;
  // The data file stays open for as long as the Host lives, and any other for as long as its store objects
  // do.
  void CloseDataFiles() override {}
  std::string GetMerchFileName() override { return "MERCHANT.DAT"; }
  // The store's closings are all that this host knows.
  std::optional<ONLINE_DATE_TYPE> GetLastStatementDate(AcctRef) override { return std::nullopt; }
  std::string GetRPXErrorRecoveryFileName(BID bid, std::string_view user) override;
  std::string GetOFXErrorRecoveryFileName(BID bid, std::string_view user) override;

 private:
  std::string RecoveryFileName(std::string_view stem, BID bid, std::string_view user) const;

  Host& m_host;
};

}  // namespace zentor
