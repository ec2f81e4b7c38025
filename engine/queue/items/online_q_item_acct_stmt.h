#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/queue/items/online_q_item_stmt.h"
#include "platform/ofx/oe_utility.h"
#include "platform/ofx/values/oe_date_time.h"

namespace zentor {

class BankStatementInterval;
class BankTransList;
class OEBankTransactionList;
class OEGenericStatementRs;
class ZEBBank;
struct RPX_STMTDTL_RESP;
struct RPX_STMTTRL_RESP;

// Downloads one account's statement, and stores its new transactions, its balances and the date at which the
// next download is to start.
class OnlineQItemAcctStmt : public OnlineQItemStmt {
 public:
  // kNoAccount for an item that is made for a response, which then names the account.
  explicit OnlineQItemAcctStmt(AcctRef account);

  AcctRef GetAcctRef() const override { return m_account; }
  bool MatchesSSN(std::string_view user_id) const override;
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  // The account's closing download, the first time only: every session of a run walks the whole queue.
  void AppendRelatedItems(OnlineQ& queue) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;
  bool WantsResponse(const RPX_STMTHDR_RESP_TAG& header) const override;
  bool operator==(const OnlineQItem& other) const override;
  // False while the bank can have nothing newer than what is stored.
  bool IsValidItem() override;
  UserSkipItemRetCode UserSkipItem() override;

  // The RPX reader calls these during ProcessResponse. After the header, it goes on only for kOk and
  // kRpxStatementNothingNew.
  [[nodiscard]] virtual EBStatus HandleStmtHeader(const RPX_STMTHDR_RESP_TAG& header);
  [[nodiscard]] virtual EBStatus HandleStmtDetail(const RPX_STMTDTL_RESP& detail);
  [[nodiscard]] virtual EBStatus HandleStmtTrailer(const RPX_STMTTRL_RESP& trailer);

  // Where the last download ended; the start of 1970 when there was none.
  virtual OEDateTime GetStartDateTime() const;
  // Keeps the last RPX sequence number of the unbroken run that follows the stored one.
  virtual void SaveLastSequenceNumber(uint16_t sequence_number);

  void InitializeAccountInfo(AcctRef account);
  // Describes an account that need not be set up.
  void SetAccountInfo(std::string_view number, std::string_view routing, EBAccountType type);
  // Makes the item that of the account, if it is set up at that bank.
  void SetAccountInfo(const OEAccount* account, BID bid);

  const std::string& GetAccountNumber() const { return m_number; }
  const std::string& GetRoutingNumber() const { return m_routing; }
  // How many of the processed statement's transactions were not stored before.
  int GetNumNew() const { return m_num_new; }
  // How many of them were stored before, or lost to another with their FITID.
  int GetNumDuplicates() const { return m_num_duplicates; }
  // How many transactions stored before its corrections replaced, and deleted.
  int GetNumReplaced() const { return m_num_replaced; }
  int GetNumDeleted() const { return m_num_deleted; }

  // Tells the host that the statement has been dealt with, and how. For hosts to call.
  void NotifyClients() const;

 private:
  struct RpxStatement;

  EBStatus TakeStatement(OEGenericStatementRs* statement);
  void TakeCurrency(OEGenericStatementRs& statement, BID bid);
  EBStatus StoreStatement(const OEGenericStatementRs& statement);
  [[nodiscard]] EBStatus PrepareAmounts(OEBankTransactionList& list, std::string_view statement_currency);
  void NoteFindings(const BankTransList& transactions);
  EBStatus RecordData(ZEBBank& store, const RpxRecvBuff& reader);
  bool StoreTransactions(ZEBBank& store, BankTransList& transactions);
  EBStatus RecordInterval(ZEBBank& store, BankStatementInterval& interval,
                          const std::optional<OEDateTime>& end_date) const;

  AcctRef m_account = kNoAccount;
  std::string m_routing;
  std::string m_number;
  EBAccountType m_type = EBAccountType::kAny;
  uint16_t m_download_interval_hours = 0;
  int m_num_new = 0;
  int m_num_duplicates = 0;
  int m_num_replaced = 0;
  int m_num_deleted = 0;
  bool m_has_card_balance = false;
  bool m_closing_appended = false;
  std::shared_ptr<RpxStatement> m_rpx;            // What the handlers collect. Null between statements.
  std::optional<OEUnreadableValue> m_unreadable;  // Of a statement that was refused for it.
  std::optional<std::string> m_missing;           // The element whose lack refused it.
  std::optional<std::string> m_unusable_rate;     // The same for a rate that converts no amount.
  std::optional<uint16_t> m_reused_sequence;      // The same for a number that two transactions were given.
  std::vector<std::string> m_notes;               // What the user has to hear of what was stored, and how.
};

// The statement of a card account whose bank delivers through the card-statement service.
class OnlineQItemZacAcctStmt : public OnlineQItemAcctStmt {
 public:
  explicit OnlineQItemZacAcctStmt(AcctRef account);

  // Whether the statements come as a file on a removable drive, and not through the hub.
  bool IsFloppyAccount() const { return !m_delivered_by_hub; }

 private:
  bool m_delivered_by_hub = false;
};

}  // namespace zentor
