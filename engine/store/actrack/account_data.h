// One online account as the host's own account list sees it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/cache/cache_items.h"

namespace zentor {

class TagBuff;
class TagItems;
class ZEB;
struct AcctSetupInfo;

// A value that the host or an import fills, has named and created, and keeps as an account-tracker record,
// which is found by BID, account number and type. Each accessor reads without an argument and sets with one.
class AccountData {
 public:
  BID GetBID() const { return m_bid; }
  void SetBID(BID bid) { m_bid = bid; }
  EBAccountType AccountType() const { return m_type; }
  void AccountType(EBAccountType type) { m_type = type; }
  const std::string& AccountNum() const { return m_account_number; }
  void AccountNum(std::string_view number) { m_account_number = number; }
  const std::string& BrokerID() const { return m_broker_id; }
  void BrokerID(std::string_view id) { m_broker_id = id; }
  const std::string& RoutingNum() const { return m_routing_number; }
  void RoutingNum(std::string_view number) { m_routing_number = number; }
  const std::string& UserID() const { return m_user_id; }
  void UserID(std::string_view id) { m_user_id = id; }
  // The host's data file for the account.
  const std::string& FileName() const { return m_file_name; }
  void FileName(std::string_view name) { m_file_name = name; }
  bool POLEnabled() const { return m_bill_pay; }
  void POLEnabled(bool enabled) { m_bill_pay = enabled; }
  bool BOLEnabled() const { return m_bank_online; }
  void BOLEnabled(bool enabled) { m_bank_online = enabled; }
  bool IOLEnabled() const { return m_invest_online; }
  void IOLEnabled(bool enabled) { m_invest_online = enabled; }

  // These three are not stored.
  CONNECTION_TYPE VelmoraPreferred() const { return m_connection_type; }
  void VelmoraPreferred(CONNECTION_TYPE type) { m_connection_type = type; }
  const std::string& TPAccountID() const { return m_tp_account_id; }
  void TPAccountID(std::string_view id) { m_tp_account_id = id; }
  const std::string& Currency() const { return m_currency; }
  void Currency(std::string_view currency) { m_currency = currency; }

  void Name(std::string_view name) { m_name = name; }
  // The name cut to that length, and to 255, without trailing blanks.
  std::string GetName(size_t max_length) const;
  // False after a Read that found the account only under another type.
  bool ExactMatch() const { return m_exact_match; }

  // These take the name, the numbers, the bank, the user and the services.
  AccountData& operator<<(const AcctInfoListItem& item);
  AccountData& operator<<(const AcctSetupInfo& info);

  // A name from the type and the bank, numbered until the host finds it unique or 999 is reached.
  std::string FormatName() const;
  std::string FormatType() const;

  // Names the account if need be, stores the record and has the host create the account. kAccountNotFound
  // when the record could not be stored or the host made none.
  [[nodiscard]] AcctRef CreateNewAccount();
  // Has the host use one of its accounts for this one.
  [[nodiscard]] bool EnableAccount(AcctRef account);

  [[nodiscard]] bool Write() const;
  // False, with the object unchanged, when there is no record.
  [[nodiscard]] bool Read();
  // False when there is no record of this very type.
  bool Delete() const;
  // Lists every record in "account_tracker.txt", and is left holding the last.
  void Dump();

  [[nodiscard]] bool WriteToTagBuff(TagBuff& body) const;
  void ReadFromTagBuff(TagBuff& body);
  // The older layout, whose personal data are not encrypted.
  void ReadOldDataFromTagBuff(TagBuff& body);

 private:
  template <typename Account>
  AccountData& TakeFrom(const Account& account);
  std::string RecordKey(ZEB& store) const;
  // Personal data are decrypted with `cipher`, when there is one.
  void ReadItems(const TagItems& items, ZEB* cipher);

  BID m_bid = kNoBID;
  EBAccountType m_type = EBAccountType::kAny;
  std::string m_account_number;
  std::string m_broker_id;
  std::string m_routing_number;
  std::string m_file_name;
  std::string m_name;
  bool m_bill_pay = false;
  bool m_bank_online = false;
  bool m_invest_online = false;
  bool m_exact_match = true;
  std::string m_user_id;
  CONNECTION_TYPE m_connection_type = CONNECTION_TYPE::kDirect;
  std::string m_tp_account_id;
  std::string m_currency;
};

// The name that the engine gave an account of `type` at `bid` when it was set up, whole, where `stored` is
// that name cut to the length that the record keeps; any other name as it is stored.
std::string WholeAccountName(const std::string& stored, BID bid, EBAccountType type);

}  // namespace zentor
