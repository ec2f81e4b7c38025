#pragma once

#include "engine/host/app_util.h"

namespace zentor {

class Host;

class HostUtil final : public AppUtil {
 public:
  explicit HostUtil(Host& host) : m_host(host) {}

  // Both as "-12.50".
  std::string FormatAmount(const OEPrecisionInteger& amount) override;
  std::string FormatCurrency(int32_t cents, int16_t flag) override;
  bool MailUseHTML() override { return false; }
  bool MailIncludeImages() override { return false; }
  // An id without a text is a fault of the program's own, and is reported as a failed assertion.
  const char* LoadResString(StretchyString& buffer, TextId id) override;

  // All accounts share the one data file.
  std::string GetNewDataFileName(std::string_view) override { return {}; }
  bool DeleteFile(std::string_view path) override;
  bool RenameFile(std::string_view from, std::string_view to) override;
  std::optional<int64_t> GetFileSize(std::string_view path) override;

  // The file of certificates to trust.
  std::string GetNetAccessString() override;
  // Ignores the case of ASCII letters.
  int CompareText(std::string_view a, std::string_view b) override;
  // Each command reads the payees afresh.
  void RefreshPayeeList() override {}

  std::optional<AcctRef> CreateAccount(AccountData& account) override;
  bool EnableAccount(AccountData& data, AcctRef account) override;
  bool UpdateAcctSSN(AcctRef account, std::string_view user) override;
  // Several people may each have their accounts at one bank.
  bool SupportsMultiSSN(EBAccountType) override { return true; }
  bool IsUniqueAcctName(std::string_view name) override;
  bool IsValidAccount(AcctRef account) override;
  bool BuildTxList(AcctRef account, IoBuffBig& ids) override;

  bool IsVelmoraOnly() override;
  void BeginCachingTransactions() override;
  void EndCachingTransactions() override;

 private:
  Host& m_host;
};

}  // namespace zentor
