// The downloaded transactions of one account.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/dates.h"
#include "engine/core/eb_types.h"
#include "engine/store/tools/fix_record.h"
#include "engine/store/transactions/bank_trans.h"
#include "engine/store/transactions/trans_corrections.h"

namespace zentor {

class AppIO;
class ZEB;
class ZEBBank;

// Either a download that is to be stored without its duplicates, or a view of stored records that the host
// lists, accepts and deletes. The list owns its transactions, unless UseList has lent it another's.
//
//   list->UseList(statement.GetBankTransactionList());
//   const int added = list->AddToStorage(store);
//   if (list->HasStoreFailed()) ...
class BankTransList {
 public:
  static constexpr int kEveryTransaction = -1;
  // The most that one download may hold; storing more would lose some.
  static constexpr uint32_t kMaxTransactions = 32'767;

  // Whether a statement's list is too long to be stored. Such a statement is refused whole.
  static bool HoldsTooMany(const OEBankTransactionList& list) {
    return list.GetNumTransactions() > kMaxTransactions;
  }

  explicit BankTransList(AcctRef account);
  BankTransList(const BankTransList&) = delete;
  BankTransList& operator=(const BankTransList&) = delete;
  virtual ~BankTransList();

  AcctRef GetAcctRef() const { return m_account; }
  void SetAcctRef(AcctRef account);
  // Stamped on every transaction that is stored; a direct download unless set.
  SessionDataSrc GetTxSource() const { return m_source; }
  void SetTxSource(SessionDataSrc source) { m_source = source; }

  // ---- The items

  int GetNumTrans() const;
  // Null outside the list. For one read from the store, the first leaves the body unparsed, the second parses
  // all but the date available, and the third everything.
  BankTrans* GetDownloadedTrans(int index) const;
  BankTrans* GetMinTrans(int index) const;
  BankTrans* GetTrans(int index) const;

  // Starts an empty list of its own.
  void AllocList();
  // Works on a list that the caller keeps alive. Its items must be BankTrans, as the engine's OFX factory
  // makes.
  void UseList(OEBankTransactionList* list);
  // Lets go of the list and of the current transaction.
  void ClearList();
  virtual void AppendTrans(std::unique_ptr<BankTrans> transaction);
  virtual void AddTrans(int index, std::unique_ptr<BankTrans> transaction);

  // ---- Building a download line by line

  // Makes a current transaction, which PutCurrTrans then appends. Null when the host gives none.
  [[nodiscard]] virtual BankTrans* NewTransaction();
  // This and the setters are false when there is no current transaction.
  [[nodiscard]] virtual bool PutCurrTrans();
  virtual bool SetCurrNumField(std::string_view check_number);
  virtual bool SetCurrAmount(const OEPrecisionInteger& amount);
  virtual bool SetCurrSicCode(std::string_view code);
  virtual bool SetCurrPostingDate(const OEDateTime& date);
  virtual bool SetCurrTransDate(const OEDateTime& date);
  // Reads the debit code, so call SetCurrCrDbField first.
  virtual bool SetCurrTransType(EBStmtTransactionType type);
  virtual bool SetCurrCrDbField(TxBankCode code);
  virtual bool SetCurrMemo(std::string_view memo);
  virtual bool SetCurrName(std::string_view name);
  virtual bool SetCurrSeqNbr(uint16_t number);
  virtual bool SetCurrSeqStr(std::string_view text);
  OEBankTxType MapRPXTxTypeToOE(EBStmtTransactionType type, TxBankCode code) const;

  // ---- Storing a download. Each stores what is new, marks the rest as duplicates and gives the number
  // stored. Each first records that the list's source has delivered transactions for the account.

  // After a change of provider, whose FITIDs differ, compares with what the former one delivered.
  virtual int AddToStorage(ZEBBank& store);
  virtual int AddToStorage(ZEB& store, BankTransList* previous);
  virtual int AddToStorage(ZEB& store);
  // Stores every transaction as it stands, none taken for another: the records of a register, in which two
  // equal purchases are two. Gives the number stored.
  int AddEveryTransactionToStorage(ZEB& store);
  // Whether the last of those lost a transaction. The download then has to be asked for again.
  [[nodiscard]] bool HasStoreFailed() const { return m_store_failed; }

  // What the last of those met that the user has to hear of.
  struct Findings {
    // A transaction as the bank sent it.
    struct SentTransaction {
      std::string fitid;
      OEDateTime posted;
      OEPrecisionInteger amount;  // With its sign, as the bank sent it.
    };
    // Transactions left out because their FITID stands for another one, of another day or amount.
    std::vector<SentTransaction> fitid_conflicts;
    // Transactions that were stored before.
    int duplicates = 0;
    // The FITIDs that corrections would have deleted, which are not stored here.
    std::vector<std::string> unknown_deletions;
    // Transactions that corrections replaced or deleted, stored before or brought by the same download.
    int replaced = 0;
    int deleted = 0;
    // A FITID that the account now holds on two days: some banks give one again, some move a transaction.
    struct FitidOnTwoDays {
      std::string fitid;
      ONLINE_DATE_TYPE earlier;
      ONLINE_DATE_TYPE later;
    };
    std::vector<FitidOnTwoDays> fitids_on_two_days;
    // Transactions left out as what a correction took away, sent again, that differ from it in amount or by
    // more days than a bank re-dates one: the bank may have given its FITID to another transaction.
    std::vector<SentTransaction> corrected_fitids_again;
    // Transactions stored as new whose FITID another road brought, within the days that a bank re-dates
    // one, for another amount.
    std::vector<SentTransaction> fitids_with_other_amounts;
  };
  const Findings& GetFindings() const { return m_findings; }
  int GetNumNewlyDownloadedTrans() const { return m_newly_stored; }
  void SetNumNewlyDownloadedTrans(int count) { m_newly_stored = count; }

  // Whether a later item has the same FITID, or the store has it for that day and source.
  virtual bool IsFITIDStored(ZEB& store, const BankTrans& transaction);
  // Whether another source delivered the transaction: one of its day, signed amount and check number, or
  // one of its FITID and amount within the days that a bank re-dates one. Each stored one answers for a
  // single transaction in the life of the list.
  bool IsTranStoredForOtherSrc(ZEB& store, const BankTrans& transaction);

  // ---- Stored transactions

  // Appends the account's records, or for kNoAccount everyone's, in the order of their keys. False when there
  // are none. `earliest` receives their earliest user date.
  virtual bool ReadTransactionsFromStorage(ZEB& store, bool new_only, ONLINE_DATE_TYPE* earliest = nullptr);
  virtual bool ReadNewTransactionsFromStorage(ZEB& store, ONLINE_DATE_TYPE* earliest = nullptr);
  // Writes back the item, or kEveryTransaction, if it is marked as processed. False for an index past the end
  // and when a record could not be rewritten.
  [[nodiscard]] virtual bool UpdateTransactionsInStorage(int index);
  // Deletes the item's record; the item stays in the list.
  [[nodiscard]] virtual bool DeleteTransactionFromStorage(int index);

  // ---- For the store tools

  virtual bool DumpRec(RecordType type, ByteSpan body, AppIO& out);
  virtual FR_RET_ENUM FixRecord(FixRecordBatch& batch, ZEB& store);

 protected:
  [[nodiscard]] virtual bool UpdateOneTransaction(ZEB& store, BankTrans& transaction);
  virtual bool DoesTransExist(ZEB& store, BankTrans& transaction, BankTransList* previous);
  virtual bool IsSeqNumStored(ZEB& store, const BankTrans& transaction);
  virtual bool IsSeqNumStoredInDB(ZEB& store, uint16_t number, ONLINE_DATE_TYPE date, SessionDataSrc source);
  virtual bool IsFITIDStoredInDB(ZEB& store, std::string_view fitid, ONLINE_DATE_TYPE date,
                                 SessionDataSrc source);
  virtual bool IsLongFITIDStoredInDB(ZEB& store, std::string_view fitid, ONLINE_DATE_TYPE date,
                                     SessionDataSrc source);
  virtual bool IsShortFITIDStoredInDB(ZEB& store, std::string_view fitid, ONLINE_DATE_TYPE date,
                                      SessionDataSrc source);
  virtual bool IsTransFromOldSP(BankTransList& previous, const BankTrans& transaction);

  // What can make two items of one download the same transaction.
  enum class IdentityField { kFITID, kSequenceNumber, kSequenceString };

  bool IsRepeatedLater(const BankTrans& transaction, IdentityField field);
  // Whether a record has exactly that key, in either state.
  bool IsKeyStored(ZEB& store, const TransIdentity& identity);
  bool IsFITIDOfSameServer(ZEB& store, const BankTrans& transaction);

 private:
  struct Download;
  struct StoredDay;
  struct StoredFitids;
  struct OtherSources;

  // False, and the store failed, when the account's sources could not be written.
  bool MarkSource(ZEB& store);
  // Null for an unknown account.
  const TransKeys* Keys(ZEB& store);
  // Readies the list for storing its items; null for an unknown account, which fails a list that has any.
  const TransKeys* BeginStoring(ZEB& store);
  // What is stored of the identity's day and source, read once in a download.
  const StoredDay& StoredOnDay(ZEB& store, const TransIdentity& identity);
  static std::string ValueOf(const BankTrans& transaction, IdentityField field);
  bool IsAnonymousStored(ZEB& store, const BankTrans& transaction);
  bool IsStoredUndated(ZEB& store, const BankTrans& transaction);
  bool IsStoredWithOtherFITID(ZEB& store, const BankTrans& transaction, Download& download);
  void StoreIfNew(ZEB& store, BankTrans& transaction, BankTransList* previous);
  static bool IsCorrection(const BankTrans& transaction);
  // Whether a correction of the download names its FITID, so that another amount under it is the bank's own.
  bool IsCorrected(const BankTrans& transaction);
  // Whether a correction that is kept, or a stored replacement, names it on any day: the bank sends the
  // original again.
  bool WasCorrected(ZEB& store, const BankTrans& transaction);
  // Whether it may be what the kept correction of its FITID named, or there is nothing to tell it by.
  bool MayBeCorrectedOriginal(ZEB& store, const BankTrans& transaction);
  [[nodiscard]] bool ApplyCorrections(ZEB& store);
  [[nodiscard]] bool RenameFormerProviders(ZEB& store);
  void CountOtherSourcesTwins(ZEB& store);
  // Whether the account holds what other roads than this list's brought, read once in the life of the list.
  bool HasOtherSources(ZEB& store);
  [[nodiscard]] bool ApplyCorrection(ZEB& store, BankTrans& correction);
  // Deletes the stored transactions that the correction names, on any day, except the replacement itself,
  // and adds each to `gone`. Gives how many went, or nothing when the store failed.
  std::optional<int> DeleteNamed(ZEB& store, const BankTrans& correction,
                                 std::vector<TransCorrections::Correction::Original>& gone);
  TransCorrections& KeptCorrections(ZEB& store);
  StoredFitids& FitidPlaces(ZEB& store);
  // Keeps the places up to date, and finds the FITID of a transaction just stored on another day.
  void NoteStored(ZEB& store, const BankTrans& transaction);
  // The other days around the identity's on which the store holds its FITID, from its source.
  std::vector<TransIdentity> NearbyPlaces(ZEB& store, const TransIdentity& identity);
  // Whether a stored transaction has the correction's own FITID, day and amount, or else its FITID on that
  // day.
  enum class Namesake { kNone, kItself, kOther };
  Namesake FindNamesake(ZEB& store, const BankTrans& correction);
  bool LosesToNamesake(ZEB& store, const BankTrans& duplicate);
  const BankTrans* LaterNamesake(const BankTrans& transaction) const;
  bool IsFITIDOfOtherRoad(ZEB& store, const BankTrans& transaction, ONLINE_DATE_TYPE day,
                          const std::string& particulars);
  void LoadOtherSources(ZEB& store, ONLINE_DATE_TYPE day);
  template <typename Change>
  bool ChangeCurrent(Change change);

  AcctRef m_account;
  bool m_rpx_over_ofx;  // The bank's FITIDs are RPX sequence numbers.
  SessionDataSrc m_source = SessionDataSrc::eDataSrcDirect;
  std::unique_ptr<OEBankTransactionList> m_own_list;
  OEBankTransactionList* m_list = nullptr;  // The own list, a borrowed one, or null.
  std::unique_ptr<BankTrans> m_current;
  int m_newly_stored = 0;
  bool m_store_failed = false;
  bool m_complete_in_memory = false;
  OEDateTime m_statement_date;  // Of the former provider's last balance.
  std::optional<TransKeys> m_keys;
  std::unique_ptr<Download> m_download;  // Only while one is being stored.
  std::unique_ptr<OtherSources> m_other_sources;
  Findings m_findings;
  std::unordered_set<std::string> m_stored_fitids;  // Of what the download being stored has added.
};

// A card statement's list, whose lines are told apart by their sequence strings. A line without one is never
// a duplicate.
class ZACBankTransList : public BankTransList {
 public:
  using BankTransList::BankTransList;

  bool IsFITIDStored(ZEB& store, const BankTrans& transaction) override;

 protected:
  bool IsFITIDStoredInDB(ZEB& store, std::string_view sequence_string, ONLINE_DATE_TYPE date,
                         SessionDataSrc source) override;
};

}  // namespace zentor
