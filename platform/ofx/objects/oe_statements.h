// Bank and card statements.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"

namespace zentor {

// Requests bank and card statements and reads the answers. A request names an account and can hold
// an OEIncTransaction, which gives a date range and says whether transactions are wanted. The
// response holds a transaction list, balances and a default currency. Bank and card messages share
// the generic classes and differ in the tag that their constructors pass. Children belong to the
// object they are set on, except that a transaction can be taken out of its list again.
class OEIncTransaction : public OEDataObj {
 public:
  OEIncTransaction() : OEDataObj(OETagID::kIncTran) {}

  OEDateTime GetDtStart() const { return DateOf(OETagID::kDtStart); }
  void SetDtStart(const OEDateTime& date) { Set(OETagID::kDtStart, date); }
  OEDateTime GetDtEnd() const { return DateOf(OETagID::kDtEnd); }
  void SetDtEnd(const OEDateTime& date) { Set(OETagID::kDtEnd, date); }
  bool GetInclude() const { return FlagOf(OETagID::kInclude); }
  void SetInclude(bool yes) { Set(OETagID::kInclude, yes); }
};

// The common part of both statement requests. The account comes from OEWithAccountFrom, and the
// inherited constructors let the derived classes pass their own tags.
class OEGenericStatementRq : public OEWithAccountFrom<OETransBase> {
 public:
  using OEWithAccountFrom<OETransBase>::OEWithAccountFrom;

  OEIncTransaction* GetIncTransaction() const { return ChildOf<OEIncTransaction>(OETagID::kIncTran); }
  void SetIncTransaction(std::unique_ptr<OEIncTransaction> child) {
    SetChild(OETagID::kIncTran, std::move(child));
  }
};

class OEBankStatementRq : public OEGenericStatementRq {
 public:
  OEBankStatementRq() : OEGenericStatementRq(OETagID::kStmtRq) {}
};

// Differs from the bank request in its tag alone, so code that takes an OEGenericStatementRq
// serves both.
class OECCStatementRq : public OEGenericStatementRq {
 public:
  OECCStatementRq() : OEGenericStatementRq(OETagID::kCcStmtRq) {}
};

// One line of a statement. Dates, ids and amount are independent elements, and the setters do not
// check them against each other.
class OEBankStatementTx : public OEDataObj {
 public:
  OEBankStatementTx() : OEDataObj(OETagID::kStmtTrn) {}

  // Passes kOther as the fallback, so a transaction that gives no type is still usable as an
  // ordinary entry.
  OEBankTxType GetTransactionType() const {
    return ChoiceOf<OEBankTxType>(OETagID::kTrnType, OEBankTxType::kOther);
  }
  void SetTransactionType(OEBankTxType choice) { Set(OETagID::kTrnType, choice); }
  // The posting date, kept apart from the date on which the user made the transaction and the date
  // on which the funds are available. A purchase made on the 3rd and posted on the 5th has both
  // dates.
  OEDateTime GetDateTimePosted() const { return DateOf(OETagID::kDtPosted); }
  void SetDateTimePosted(const OEDateTime& date) { Set(OETagID::kDtPosted, date); }
  OEDateTime GetDateTimeUser() const { return DateOf(OETagID::kDtUser); }
  void SetDateTimeUser(const OEDateTime& date) { Set(OETagID::kDtUser, date); }
  OEDateTime GetDateTimeAvailable() const { return DateOf(OETagID::kDtAvail); }
  void SetDateTimeAvailable(const OEDateTime& date) { Set(OETagID::kDtAvail, date); }
  OEPrecisionInteger GetTransactionAmount() const { return AmountOf(OETagID::kTrnAmt); }
  void SetTransactionAmount(const OEPrecisionInteger& amount) { Set(OETagID::kTrnAmt, amount); }
  // The institution's id for this transaction, which a client can use to recognise one that it has
  // already downloaded.
  const OEString& GetFITId() const { return TextOf(OETagID::kFitId); }
  void SetFITId(std::string_view text) { Set(OETagID::kFitId, text); }
  // Names the earlier transaction that this one corrects, by that one's GetFITId value. Read it
  // together with GetCorrectAction, which says whether to replace or delete the earlier one.
  const OEString& GetCorrectFITId() const { return TextOf(OETagID::kCorrectFitId); }
  void SetCorrectFITId(std::string_view text) { Set(OETagID::kCorrectFitId, text); }
  OECorrectAction GetCorrectAction() const { return ChoiceOf<OECorrectAction>(OETagID::kCorrectAction); }
  void SetCorrectAction(OECorrectAction choice) { Set(OETagID::kCorrectAction, choice); }
  const OEString& GetServerTransactionID() const { return TextOf(OETagID::kSrvrTid); }
  void SetServerTransactionID(std::string_view text) { Set(OETagID::kSrvrTid, text); }
  const OEString& GetCheckNum() const { return TextOf(OETagID::kCheckNum); }
  void SetCheckNum(std::string_view text) { Set(OETagID::kCheckNum, text); }
  const OEString& GetRefNum() const { return TextOf(OETagID::kRefNum); }
  void SetRefNum(std::string_view text) { Set(OETagID::kRefNum, text); }
  const OEString& GetSIC() const { return TextOf(OETagID::kSic); }
  void SetSIC(std::string_view text) { Set(OETagID::kSic, text); }
  const OEString& GetPayeeId() const { return TextOf(OETagID::kPayeeId); }
  void SetPayeeId(std::string_view text) { Set(OETagID::kPayeeId, text); }
  // Some banks give the name inside a PAYEE aggregate; this finds it there too.
  const OEString& GetName() const;
  // Writes the plain name element only. GetName can also read from a PAYEE aggregate, so the two
  // are not an exact pair.
  void SetName(std::string_view text) { Set(OETagID::kName, text); }
  const OEString& GetMemo() const { return TextOf(OETagID::kMemo); }
  void SetMemo(std::string_view text) { Set(OETagID::kMemo, text); }
  OECurrency* GetCurrency() const { return ChildOf<OECurrency>(OETagID::kCurrency); }
  void SetCurrency(std::unique_ptr<OECurrency> child) { SetChild(OETagID::kCurrency, std::move(child)); }
};

// The transactions with the date range that they cover. The range is stored as given and is not
// worked out from the transactions, so appending one outside it does not widen it.
class OEBankTransactionList : public OEDataObj {
 public:
  OEBankTransactionList() : OEDataObj(OETagID::kBankTranList) {}

  OEDateTime GetDtStart() const { return DateOf(OETagID::kDtStart); }
  void SetDtStart(const OEDateTime& date) { Set(OETagID::kDtStart, date); }
  OEDateTime GetDtEnd() const { return DateOf(OETagID::kDtEnd); }
  void SetDtEnd(const OEDateTime& date) { Set(OETagID::kDtEnd, date); }

  // The transactions are its only children, so reading one by index takes constant time.
  uint32_t GetNumTransactions() const { return GetNumberOfChildren(); }
  // The index goes straight to the child list, and the cast gives null if the child there is not
  // an OEBankStatementTx. This matches GetNumTransactions only while the list holds nothing but
  // transactions.
  OEBankStatementTx* GetTransaction(uint32_t index) const {
    return dynamic_cast<OEBankStatementTx*>(GetChild(index));
  }
  // A vector of borrowed pointers, taken at the time of the call. It does not follow later appends
  // or disconnects.
  std::vector<OEBankStatementTx*> Transactions() const { return ChildrenOfClass<OEBankStatementTx>(); }
  void AppendTransaction(std::unique_ptr<OEBankStatementTx> child) { AppendChild(std::move(child)); }
  // Hands the transaction over to the caller, who then owns it; dropping the result destroys it.
  // The count shrinks with each call, so to remove several, go from the highest index down: with
  // three, take 2, then 1, then 0.
  std::unique_ptr<OEBankStatementTx> DisconnectTransaction(uint32_t index) {
    return DisconnectChild(GetTransaction(index));
  }
};

class OEBalance : public OEDataObj {
 public:
  // Starts with the ledger tag, though the class serves for the available balance too.
  // SetAvailableBalance passes kAvailBal when it stores the object.
  OEBalance() : OEDataObj(OETagID::kLedgerBal) {}

  // An amount is what makes a balance count: GetLedgerBalance and GetAvailableBalance give null
  // without one.
  OEPrecisionInteger GetBalanceAmount() const { return AmountOf(OETagID::kBalAmt); }
  void SetBalanceAmount(const OEPrecisionInteger& amount) { Set(OETagID::kBalAmt, amount); }
  OEDateTime GetDateTimeAsOf() const { return DateOf(OETagID::kDtAsOf); }
  void SetDateTimeAsOf(const OEDateTime& date) { Set(OETagID::kDtAsOf, date); }
};

// The common part of both statement responses. As in the request, the account comes from
// OEWithAccountFrom and the derived classes supply the tag.
class OEGenericStatementRs : public OEWithAccountFrom<OETransBase> {
 public:
  using OEWithAccountFrom<OETransBase>::OEWithAccountFrom;

  // The statement's currency. A transaction can carry an OECurrency of its own, so look at that
  // before applying this one to an amount.
  const OEString& GetCurrencyDefault() const { return TextOf(OETagID::kCurDef); }
  void SetCurrencyDefault(std::string_view text) { Set(OETagID::kCurDef, text); }
  OEBankTransactionList* GetBankTransactionList() const {
    return ChildOf<OEBankTransactionList>(OETagID::kBankTranList);
  }
  void SetBankTransactionList(std::unique_ptr<OEBankTransactionList> child) {
    SetChild(OETagID::kBankTranList, std::move(child));
  }
  const OEString& GetMarketingInfo() const { return TextOf(OETagID::kMktgInfo); }
  void SetMarketingInfo(std::string_view text) { Set(OETagID::kMktgInfo, text); }

  // Null also for a balance that gives no amount.
  OEBalance* GetLedgerBalance() const { return BalanceOf(OETagID::kLedgerBal); }
  void SetLedgerBalance(std::unique_ptr<OEBalance> child) { SetChild(OETagID::kLedgerBal, std::move(child)); }
  // Follows the same rule as the ledger balance, so test for null before reading the amount.
  OEBalance* GetAvailableBalance() const { return BalanceOf(OETagID::kAvailBal); }
  void SetAvailableBalance(std::unique_ptr<OEBalance> child) {
    SetChild(OETagID::kAvailBal, std::move(child));
  }

 private:
  // Does the lookup for both balance getters, with the tag choosing which one. Keeping the test
  // for a missing amount here means that the two getters cannot differ on it.
  OEBalance* BalanceOf(OETagID tag) const;
};

class OEBankStatementRs : public OEGenericStatementRs {
 public:
  OEBankStatementRs() : OEGenericStatementRs(OETagID::kStmtRs) {}
};

class OECCStatementRs : public OEGenericStatementRs {
 public:
  OECCStatementRs() : OEGenericStatementRs(OETagID::kCcStmtRs) {}
};

}  // namespace zentor
