// The store of the user's online accounts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/dates.h"
#include "engine/core/eb_types.h"
#include "engine/store/accounts/acct_setup_info.h"
#include "engine/store/cache/cache_items.h"
#include "engine/store/tools/fix_record.h"
#include "engine/store/transactions/account_status.h"
#include "engine/store/zeb.h"

namespace zentor {

class AppIO;
class CCStatementClosing;
class TagBuff;
class TransList;

// An account's statement state, from its statement interval. Balances are in hundredths, and one that does
// not fit reads as 0.
struct ZEBAcctData {
  uint16_t last_num_tx = 0;
  int32_t ledger_balance = 0;
  int32_t previous_ledger_balance = 0;
  int32_t available_balance = 0;
  ONLINE_DATE_TYPE ledger_balance_date{};
  ONLINE_DATE_TYPE last_accessed_date{};
  ONLINE_DATE_TYPE next_online_date{};
  uint16_t sequence_number = 0;
  EBAccountStatus account_status = EBAccountStatus::kOpen;
  int32_t total_num_tx = 0;
  bool statement_deleted = false;
};

// A transfer as older data files keep it. The engine reads these and never writes one.
struct FundsTransferInfo {
  int32_t id = 0;
  AcctRef to_account = kAccountNotFound;
  AcctRef from_account = kAccountNotFound;
  int32_t amount = 0;
  ONLINE_DATE_TYPE date_sent{};
  ONLINE_DATE_TYPE date_recorded{};
  int32_t status = 0;
};

// Reads each account's set-up record, and reads and changes its statement state. Made for one operation by
// AppClass::NewZEBBank. Records are found by the account's reference string, so an account that the cache
// does not know has none.
class ZEBBank : public ZEB {
 public:
  // To GetAcctInfo and the four interval setters, stands for the account given to SetCurrentAcct.
  static constexpr AcctRef kCurrentAccount = 255;

  using ZEB::ZEB;

  virtual void SetCurrentAcct(AcctRef account) { m_current_account = account; }

  // ---- Set-up records

  virtual std::optional<AcctSetupInfo> GetAcctSetupInfo(AcctRef account);
  // Parses a record's body, and brings its BID and bank name up to date from the cache.
  virtual AcctSetupInfo ReadAcctSetupInfo(AcctRef account, std::span<const uint8_t> body);
  // The same for the older layout, whose personal data are not encrypted.
  static AcctSetupInfo ReadOldAcctSetupInfo(AcctRef account, std::span<const uint8_t> body);

  // Each holds at most `max` items, and logs it when there are more. Of an account's records the newest
  // counts.
  virtual std::vector<AcctInfoListItem> EnumAccountList(size_t max);
  // The accounts of one bank; of every bank when the name is unknown.
  virtual std::vector<AcctNameListItem> EnumAccountList(std::string_view bank_name, size_t max);
  virtual std::vector<BankInfoListItem> EnumBankList(size_t max);

  // Nullopt when the record or its item is missing; the style to use is then kDefault.
  virtual std::optional<EBReconStyle> GetAcctReconType(AcctRef account);
  virtual EBUpdateRegState GetUpdateRegState(AcctRef account);
  // These are false when the account has no record or the write fails. Only SetUpdateRegState adds an item
  // that the record lacks.
  [[nodiscard]] virtual bool SetAcctReconType(AcctRef account, EBReconStyle style);
  [[nodiscard]] virtual bool SetUpdateRegState(AcctRef account, EBUpdateRegState state);
  [[nodiscard]] virtual bool SetAcctRegistration(EBAcctStatus status, AcctRef account);

  // ---- The statement interval. Nullopt or false when the account has none.

  virtual std::optional<ZEBAcctData> GetAcctInfo(AcctRef account);
  // Seconds since 1970; 0 when the next request should ask for everything.
  virtual std::optional<int64_t> GetNextRequestDate(AcctRef account);
  [[nodiscard]] virtual bool SetAcctNewNumTx(int16_t count, AcctRef account);
  [[nodiscard]] virtual bool SetAcctNewTotalNumTxs(int32_t count, AcctRef account);
  [[nodiscard]] virtual bool SetAcctStmtDeleted(bool deleted, AcctRef account);
  [[nodiscard]] virtual bool SetLastSequenceNum(AcctRef account, uint16_t number);

  // ---- The card closing. Nullopt or false when the account has none.

  [[nodiscard]] virtual bool GetCreditCardClosing(AcctRef account, CCStatementClosing& closing);
  // Stores the closing under its own account.
  [[nodiscard]] virtual bool WriteCreditCardClosing(const CCStatementClosing& closing);
  [[nodiscard]] virtual bool SetCreditCardPaymentFlag(AcctRef account, bool payment_made);
  // Without a closing the host is asked.
  virtual std::optional<ONLINE_DATE_TYPE> GetLastStatementDate(AcctRef account);
  virtual std::optional<ONLINE_DATE_TYPE> GetNextStatementDate(AcctRef account);
  // Seconds since 1970.
  virtual std::optional<int64_t> GetNextDownloadDate(AcctRef account);

  // ---- Other records

  // The mark that the account's statements have moved to another provider since its last download.
  virtual bool HasStatementSPChanged(AcctRef account);
  [[nodiscard]] virtual bool SetStatementSPChanged(AcctRef account, bool changed);

  [[nodiscard]] virtual bool WriteStatementDetail(AcctRef account, TransList& list);
  virtual std::optional<FundsTransferInfo> GetTransferInfo(uint16_t id);
  static FundsTransferInfo TagBuffToTFInfo(TagBuff& body);

  // ---- Tools

  // Hooks for a debugging subclass: these read the account's records and write nothing.
  virtual void DumpZebAcctHeader(AcctRef account);
  virtual void DumpZebAcctSetup(AcctRef account);

  // False, with nothing written, for a record that is not this store's.
  static bool DumpRec(RecordType type, std::span<const uint8_t> body, AppIO& out);
  // Removes an account's card records of the older layout along with the account.
  static FR_RET_ENUM FixRecord(FixRecordBatch& batch, ZEB& store);

 private:
  AcctRef OrCurrent(AcctRef account) const {
    return account == kCurrentAccount ? m_current_account : account;
  }

  AcctRef m_current_account = kCurrentAccount;
};

}  // namespace zentor
