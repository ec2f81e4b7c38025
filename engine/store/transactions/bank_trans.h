// One downloaded transaction: of an OFX statement, an RPX statement or a card statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/dates.h"
#include "engine/core/eb_types.h"
#include "engine/core/tag_item.h"
#include "engine/store/transactions/trans_keys.h"
#include "platform/ofx/objects/oe_statements.h"

namespace zentor {

class AppIO;
class TagBuff;
class ZEB;

enum class TxBankCode : int32_t { kCredit = 0, kDebit = 1 };

// A transaction is processed once the host has accepted it into its register.
enum class TxProcessState : int32_t { kNew = 0, kProcessed = 1 };

// A transaction's type as RPX and card statements number it.
enum class EBStmtTransactionType : int32_t {
  kGeneric = 0,
  kOther = 1,
  kInterest = 2,
  kServiceCharge = 3,
  kATM = 4,
  kCheck = 5,
  kTransfer = 6,
  kDividend = 9,
};

// Every type without an OFX counterpart, kGeneric too, becomes "other".
OEBankTxType MapRPXTxTypeToOEType(EBStmtTransactionType type);

// True for a card or credit line at an RPX bank or a card service, which send a charge as a positive amount.
// BankTrans::GetSignedAmount gives it as a negative one, as for every other bank.
bool ChargesArePositive(AcctRef account);

// Adds the engine's bookkeeping to the OFX fields. A record keeps the amount without its sign, at two
// decimals, beside a debit code; GetSignedAmount puts the two together again.
//
// A transaction from the store is given its record's body and parses it on demand: ConvertToMinInfo applies
// all but the date available, ConvertFromTagBuff the rest.
class BankTrans : public OEBankStatementTx {
 public:
  static constexpr uint16_t SequenceNumNil = 0;
  static constexpr size_t maxFitidDescLen = TransKeys::kFitidLength;
  static constexpr size_t maxInvFitidDescLen = TransKeys::kInvestmentFitidLength;
  using TxMatchValue = zentor::TxMatchValue;

  explicit BankTrans(AcctRef account) : m_account(account) {}
  // The transaction that a record holds, read in full.
  BankTrans(AcctRef account, std::vector<uint8_t> body);
  // A copy has no body, belongs to no account, and counts as a direct download.
  BankTrans(const BankTrans& other);
  // Takes everything, the account, the source and the body included.
  BankTrans& operator=(const BankTrans& other);

  // Forgets the account, the body and the bookkeeping. The OFX fields and the sequence string stay.
  void Clear();

  AcctRef GetAcctRef() const { return m_account; }
  void SetAcctRef(AcctRef account) { m_account = account; }
  TxBankCode GetDebitCredit() const { return m_state.debit_credit; }
  void SetDebitCredit(TxBankCode code) { m_state.debit_credit = code; }
  bool IsDebit() const { return m_state.debit_credit == TxBankCode::kDebit; }
  // The number of an RPX statement's line.
  uint16_t GetSeqNumber() const { return m_state.sequence_number; }
  void SetSeqNumber(uint16_t number) { m_state.sequence_number = number; }
  // What identifies a card statement's line. Setting an empty one changes nothing.
  const std::string& GetSeqString() const { return m_sequence_string; }
  void SetSeqString(std::string_view text);
  SessionDataSrc GetTxSource() const { return m_source; }
  // A server numbers its FITIDs on its own, so one that another server gave names another transaction.
  const std::string& GetServerAddress() const { return m_server_address; }
  void SetServerAddress(std::string_view url) { m_server_address = url; }
  void SetTxSource(SessionDataSrc source) { m_source = source; }
  bool IsProcessed() const { return m_state.process_state == TxProcessState::kProcessed; }
  void MarkProcessed() { m_state.process_state = TxProcessState::kProcessed; }
  void SetProcessState(TxProcessState state) { m_state.process_state = state; }
  bool IsDuplicate() const { return m_state.duplicate; }
  void MarkDuplicate(bool duplicate) { m_state.duplicate = duplicate; }
  // Says that the amount still has the bank's sign, from which saving derives the debit code.
  void SetDownloadFlag(bool downloaded) { m_state.downloaded = downloaded; }

  // By the debit code, whose meaning is reversed for card and credit-line accounts.
  bool IsAmountNegative() const;
  // With the sign that the store gives it, the same for one transaction whichever road brought it: for a
  // download, from its amount as its road signed it; for a stored one, from its debit code.
  OEPrecisionInteger GetSignedAmount() const;

  bool MatchesAmount(const OEPrecisionInteger& amount) const;
  bool MatchesFITID(std::string_view fitid) const;
  bool MatchesSeqNum(uint16_t number) const { return m_state.sequence_number == number; }
  bool MatchesSeqStr(std::string_view text) const { return m_sequence_string == text; }
  // These two look into a stored body.
  static bool MatchesFITID(std::string_view fitid, const TagItems& body);
  static bool MatchesDatePosted(const OEDateTime& date, const TagItems& body);
  static std::string_view FITIDOf(const TagItems& body);
  // Of the transaction that a stored correction replaced.
  static std::string_view CorrectedFITIDOf(const TagItems& body);
  // The address of the server that gave the FITID; empty where the record was stored without one.
  static std::string_view ServerAddressOf(const TagItems& body);
  // Whether the FITID is longer than the part of it that the account's keys hold.
  static bool LongFITID(std::string_view fitid, AcctRef account);

  // With neither FITID nor sequence number, a transaction shares its key with the others of its day. Only its
  // amount and name tell it from them, which Likeness gives as one text, the same before and after storing.
  bool IsAnonymous() const;
  std::string Likeness() const;
  // What the deliveries of one transaction by different roads have in common, where their FITIDs need not
  // be the same: the day under which it is listed, as the bank wrote it, whatever the time of day; the
  // amount with its sign; and the check number. A file gives a day where a download gives a time, so the
  // time is no part of it.
  std::string Particulars(const OEPrecisionInteger& signed_amount) const;
  // The posting date, or the transaction's own date where older records have none.
  OEDateTime ListedDay() const;
  // A check number as the number that it is: leading zeros make no other, and 0 is none.
  static std::string_view CheckNumberOf(std::string_view written);
  // What its record's key is made from. The texts are this object's.
  TransIdentity Identity() const;

  // Whether compacting the store may drop the transaction. The engine keeps them all.
  virtual bool MayBePurged() { return false; }
  // Whether it is processed and was posted at least that many days ago.
  bool MayBePurged(int days);
  virtual void Dump(AppIO& out);

  // Store adds a record. Replace rewrites the transaction's record under the key of its present state. Each
  // is false when the account is unknown, the record is not found or the store fails.
  [[nodiscard]] bool Store(ZEB& store);
  [[nodiscard]] bool Replace(ZEB& store);
  [[nodiscard]] bool Delete(ZEB& store);
  // The same for a caller that has the account's keys at hand.
  [[nodiscard]] virtual bool Store(ZEB& store, const TransKeys& keys);
  [[nodiscard]] virtual bool Replace(ZEB& store, const TransKeys& keys);
  [[nodiscard]] virtual bool Delete(ZEB& store, const TransKeys& keys);

  // The keys of TransKeys for one use. Nullopt for an unknown account.
  static std::optional<std::string> BuildRecDesc(ZEB& store, AcctRef account, TxMatchValue state,
                                                 const TransIdentity& identity);
  static std::optional<std::string> BuildRecDescForExactMatch(ZEB& store, AcctRef account, TxMatchValue state,
                                                              const TransIdentity& identity);

  virtual void SetTagBuff(std::vector<uint8_t> body) { m_body = std::move(body); }
  // Each runs its pass unless that has run and is not forced. False when there is no body to read.
  virtual bool ConvertToMinInfo(bool force = false);
  virtual bool ConvertFromTagBuff(bool force = false);
  // Reads a body of the fifth data version, whose records held neither state nor source.
  void ConvertV5ToV6(ByteSpan old_body, TxProcessState state);

  virtual void SaveToTagBuff(TagBuff& body);
  // For a host's subclass to add items of its own to the record.
  virtual void AddToTagBuff(TagBuff& /*body*/) {}
  [[nodiscard]] bool AppendAsNestedTagBuff(TagBuff& outer, ItemTag tag);

 protected:
  enum class Pass { kMinimal, kFull };
  enum class Write { kAdd, kRewriteFound };

  virtual bool RestoreFromTagBuff();
  virtual bool RestoreMinFromTagBuff();
  virtual void ProcessTagFromTagBuff(const TagItem& item, Pass pass);
  [[nodiscard]] virtual bool StoreTagBuff(ZEB& store, const TransKeys& keys, const TagBuff& body,
                                          Write write);

  // These leave the store's position at the transaction's record, new or else processed. The first goes by
  // the key alone; the second compares the records that share the key.
  [[nodiscard]] bool FindTrans(ZEB& store, const TransKeys& keys) const;
  [[nodiscard]] bool FindTransLaborious(ZEB& store, const TransKeys& keys) const;
  [[nodiscard]] bool DeleteTrans(ZEB& store, const TransKeys& keys) const;
  [[nodiscard]] bool DeleteTransLaborious(ZEB& store, const TransKeys& keys) const;

 private:
  struct State {
    TxBankCode debit_credit = TxBankCode::kCredit;
    TxProcessState process_state = TxProcessState::kNew;
    uint16_t sequence_number = SequenceNumNil;
    bool duplicate = false;
    bool downloaded = false;
    bool minimal_read_done = false;
    bool full_read_done = false;
  };

  TagBuff RecordBody();
  bool SharesItsKey(const TransKeys& keys) const;
  bool IsSignedAsOFX() const;
  TxBankCode CodeToStore() const;
  OEPrecisionInteger AmountToStore() const;
  void ApplyItem(const TagItem& item);
  void ApplyOldItem(const TagItem& item);

  AcctRef m_account;
  SessionDataSrc m_source = SessionDataSrc::eDataSrcUnknown;
  State m_state;
  std::string m_sequence_string;
  std::string m_server_address;
  std::optional<std::vector<uint8_t>> m_body;
};

}  // namespace zentor
