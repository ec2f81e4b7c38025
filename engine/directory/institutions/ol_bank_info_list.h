#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/directory/bank_pin_params.h"
#include "engine/directory/institutions/directory_types.h"
#include "engine/directory/institutions/ol_bank_info.h"
#include "engine/store/cache/cache_items.h"

namespace zentor {

// The directory of institutions that the bank list describes. Active ones come first, so that the position
// of one is its handle; then the obsolete ones, then the inactive.
//
// The name of an obsolete or inactive entry leads to the first active one with its BID. Names are compared
// by the host's rules. A service type of kNone asks for the institution's main service, but not where a
// query says "exactly". A query about an unknown institution gives nothing, false or 0.
class OlBankInfoList {
 public:
  enum class Entries { kAll, kDirtyOnly };

  // Call SortByStatus after the last one.
  void AddItem(std::unique_ptr<OlBankInfo> entry);
  // Puts the entries in order, and drops those of an unknown status.
  void SortByStatus();
  // All of them, whatever their status.
  const std::vector<std::unique_ptr<OlBankInfo>>& GetEntries() const { return m_entries; }

  // Replaces the entries by the stored active and obsolete ones. Test banks need the host's consent.
  [[nodiscard]] bool LoadFromZEB();
  // True when every entry was written. An active institution leaves no record under a former name.
  [[nodiscard]] bool WriteToZEB(Entries which);
  const std::string& GetListTimeStamp() const { return m_time_stamp; }

  // The number of active institutions.
  int GetNumBanks() const { return static_cast<int>(m_active_count); }

  std::optional<std::string> BankNameFromHandle(BankHandle handle) const;
  BID MapHandleToBID(BankHandle handle) const;
  // The service's own FID if it has one, else the institution's.
  FID MapHandleToFID(BankHandle handle, ONLINE_SERVICE_TYPE type) const;
  // A service that the institution lacks counts as reached through the service bureau.
  std::optional<ONLINE_ACCESS_METHOD> GetAccessMethod(BankHandle handle, ONLINE_SERVICE_TYPE type) const;
  // The same for every institution.
  static uint16_t GetBankInterval(BankHandle handle);
  std::optional<BANK_PROFILE_INFO> GetBankProfileInfo(BankHandle handle) const;
  std::optional<std::string> GetClientApp(BankHandle handle) const;
  // As OlBankInfo::GetPinParams; the default rules for an unknown institution.
  void GetPinParams(BankHandle handle, BANK_PIN_PARAMS& params, ONLINE_SERVICE_TYPE type) const;
  // As OlBankInfo::GetProperty, with an empty text for an unknown key.
  std::optional<std::string> GetProperty(std::string_view key, BankHandle handle) const;
  std::optional<std::string> GetTradingURL(BankHandle handle) const;
  std::optional<std::string> INetProcessingURLForService(BankHandle handle, ONLINE_SERVICE_TYPE type) const;
  // For exactly that service type.
  bool IsAcctTypeSupportedForService(BankHandle handle, EBAccountType account,
                                     ONLINE_SERVICE_TYPE type) const;
  // Whether its banking service lists card-statement download.
  bool IsBankZAC(BankHandle handle) const;
  // Whether the name is the institution's, now or formerly.
  bool MatchBankName(BankHandle handle, std::string_view name) const;

  BankHandle MapBIDToHandle(BID bid) const;
  // Nothing for a logo whose file is missing.
  std::optional<std::string> GetLogoTimeStamp(BID bid, const LogoKind& kind) const;

  BankHandle MapBankNameToHandle(std::string_view name) const;
  std::optional<std::string> GetLogoFileName(std::string_view name, const LogoKind& kind) const;
  std::optional<int16_t> GetLogoResID(std::string_view name, const LogoKind& kind) const;
  std::optional<std::string> GetNthRoutingNumForBank(std::string_view name, int n) const;
  int GetNumRoutingNumsForBank(std::string_view name) const;
  // For exactly that service type. Unless `exact`, an entry for all functions stands for a missing one.
  bool IsFunctionSupported(std::string_view name, ONLINE_SERVICE_TYPE type, ONLINE_FUNCTION_ID function,
                           bool exact) const;
  // For exactly that service type.
  bool IsServiceSupported(std::string_view name, ONLINE_SERVICE_TYPE type) const;
  bool ShowEMailDisclaimer(std::string_view name) const;
  // Card-statement banks do not count, and without `search` no bank does.
  bool IsBankKnown(std::string_view name, bool search) const;

  // What enrolment in a service asks of the user. Joint accounts are unrestricted unless it says otherwise.
  ONLINE_ENROLL_JOINT EnrollJointAcctHandling(std::string_view name, ONLINE_SERVICE_TYPE type) const;
  bool EnrollPromptForAllAccts(std::string_view name, ONLINE_SERVICE_TYPE type) const;
  bool EnrollPromptForRoutingNum(std::string_view name, ONLINE_SERVICE_TYPE type) const;
  bool EnrollRequireBOLForPOL(std::string_view name, ONLINE_SERVICE_TYPE type) const;

  // The name of the institution that serves card statements.
  std::string GetBankNameZAC() const;

 private:
  const OlBankInfo* EntryAt(BankHandle handle) const;
  const OlBankInfo* ActiveAt(BankHandle handle) const;
  const OlBankInfo* Named(std::string_view name) const;
  const OlFunctionAttrsEnroll& EnrollAttrs(std::string_view name, ONLINE_SERVICE_TYPE type) const;

  std::vector<std::unique_ptr<OlBankInfo>> m_entries;
  std::string m_time_stamp;
  size_t m_active_count = 0;
};

}  // namespace zentor
