#include <algorithm>
#include <map>
#include <span>
#include <string>

#include "engine/convert/rzconv/converters.h"
#include "engine/convert/zel_record_types.h"
#include "engine/core/account_fields.h"
#include "engine/core/dates.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kOldTypeNames[] = {
    "EBTRAN_TYPE_NORMAL",         "EBTRAN_TYPE_ACH",         "EBTRAN_TYPE_INTEREST",
    "EBTRAN_TYPE_SERVICE_CHARGE", "EBTRAN_TYPE_ATM",         "EBTRAN_TYPE_CHECK",
    "EBTRAN_TYPE_ONLINE_XFER",    "EBTRAN_TYPE_CC_BAL_INFO", "EBTRAN_TYPE_CC_MIN_PYMT",
    "EBTRAN_TYPE_DIVIDEND",       "EBTRAN_TYPE_UNKNOWN",
};

constexpr std::string_view kTypeNames[] = {
    "OEBankTxTypeCredit", "OEBankTxTypeDebit",         "OEBankTxTypeInterest",    "OEBankTxTypeDividend",
    "OEBankTxTypeFee",    "OEBankTxTypeServiceCharge", "OEBankTxTypeDeposit",     "OEBankTxTypeATM",
    "OEBankTxTypePos",    "OEBankTxTypeXfer",          "OEBankTxTypeCheck",       "OEBankTxTypeEPayment",
    "OEBankTxTypeCash",   "OEBankTxTypeDirectDep",     "OEBankTxTypeDirectDebit", "OEBankTxTypeRepeatPmt",
    "OEBankTxTypeOther",  "OEBankTxTypeLast!!!",
};

// From the lowest bit up.
constexpr std::string_view kMatchFlagNames[] = {
    "TRANS_COMP_AMT_MATCH",  "TRANS_COMP_AMT_DIGITXPOSE", "TRANS_COMP_AMT_OFFBYONE", "TRANS_COMP_CKNUMMATCH",
    "TRANS_COMP_PREV_MATCH", "TRANS_COMP_DISCARDED",      "TRANS_MARKED_SUSPECT",    "TRANS_COMP_ADDEDASNEW",
};

// Nothing outside the list.
std::optional<std::string_view> NameOf(std::span<const std::string_view> names, int value) {
  if (value < 0 || static_cast<size_t>(value) >= names.size()) return std::nullopt;
  return names[value];
}

// Fills the list's current transaction from a record's items, and logs each of them. An item has an older
// tag, a newer one, or both.
class TransactionReader {
 public:
  TransactionReader(ZelContext& context, BankTrans& transaction, RecordType type)
      : m_context(context), m_list(*context.transactions), m_transaction(transaction), m_type(type) {}

  // False when the run must stop.
  bool Read(const TagItems& items) {
    for (const TagItem& item : items) {
      const Field* field = FieldOf(item.Tag());
      if (field == nullptr) continue;
      m_label = field->label;
      if (!(this->*field->read)(item)) {
        return m_context.ZelError(fmt::format("Unable to read {} from transaction record.", m_label));
      }
      if (m_unknown_type) return false;
    }
    return true;
  }

  // False for one that was deleted, or that the register already has.
  bool IsWanted() const { return m_wanted; }

  // A date of the record's that no calendar has, such as the 31st of February.
  std::optional<ONLINE_DATE_TYPE> ImpossibleDate() const { return m_impossible_date; }

 private:
  static constexpr uint16_t kNoTag = 0xFFFF;

  struct Field {
    uint16_t old_tag;
    uint16_t new_tag;
    std::string_view label;
    bool (TransactionReader::*read)(const TagItem&);
  };

  static const Field* FieldOf(uint16_t tag) {
    using Self = TransactionReader;
    static constexpr Field kFields[] = {
        {3, kNoTag, "TXF_TRANS_DATE", &Self::ReadPackedDate<&BankTransList::SetCurrTransDate>},
        {4, 114, "TXF_DESCRIPTION/NameTag", &Self::ReadText<&BankTrans::SetName>},
        {5, kNoTag, "TXF_AMOUNT", &Self::ReadAs<int32_t, &Self::SetCents>},
        {7, kNoTag, "TXF_MATCH_TRANSID", &Self::ReadAs<int32_t, &Self::SetMatchedID>},
        {9, 122, "TXF_NEW_OR_EXIST/ProcessStateTag", &Self::ReadAs<int16_t, &Self::SetProcessState>},
        {11, kNoTag, "TXF_SICCODE", &Self::ReadAs<int16_t, &Self::SetSicNumber>},
        {19, kNoTag, "TXF_NUMFIELD_LONG", &Self::ReadAs<int32_t, &Self::SetCheckNumber>},
        {22, kNoTag, "TXF_MARK_DELETE", &Self::ReadAs<int16_t, &Self::SetDeleted>},
        {23, 110, "CheckNumTag/TXF_BANK_PAYEE", &Self::ReadText<&BankTrans::SetCheckNum>},
        {24, 502, "TXF_MATCH_RESULT", &Self::ReadAs<uint16_t, &Self::SetMatchFlags>},
        {32, kNoTag, "TXF_POST_DATE", &Self::ReadPackedDate<&BankTransList::SetCurrPostingDate>},
        {37, 119, "TXF_BANK_TRANS_SEQ_NBR/SeqNumTag", &Self::ReadAs<uint16_t, &Self::SetSequenceNumber>},
        {38, kNoTag, "TXF_TRANS_TYPE", &Self::ReadAs<int16_t, &Self::SetOldType>},
        {39, kNoTag, "TXF_CR_DB", &Self::ReadAs<std::string, &Self::SetDebitText>},
        {40, 117, "TXF_BANK_MEMO_FIELD/MemoTag", &Self::ReadText<&BankTrans::SetMemo>},
        {43, 120, "TXF_SEQUENCE_STR/SeqStringTag", &Self::ReadText<&BankTrans::SetSeqString>},
        {kNoTag, 100, "TrnTypeTag", &Self::ReadAs<int16_t, &Self::SetType>},
        {kNoTag, 102, "DatePostedTag", &Self::ReadDate<&BankTrans::SetDateTimePosted>},
        {kNoTag, 103, "DateUserTag", &Self::ReadDate<&BankTrans::SetDateTimeUser>},
        {kNoTag, 104, "DateAvailTag", &Self::ReadDate<&BankTrans::SetDateTimeAvailable>},
        {kNoTag, 105, "TrnAmtTag", &Self::ReadAs<OEPrecisionInteger, &Self::SetAmount>},
        {kNoTag, 106, "FITIDTag", &Self::ReadText<&BankTrans::SetFITId>},
        {kNoTag, 112, "SicTag", &Self::ReadText<&BankTrans::SetSIC>},
        {kNoTag, 121, "TrnCodeTag", &Self::ReadAs<int16_t, &Self::SetDebitCode>},
    };
    const auto* field =
        std::ranges::find_if(kFields, [&](const Field& f) { return f.old_tag == tag || f.new_tag == tag; });
    return field != std::end(kFields) ? field : nullptr;
  }

  template <typename Value, auto kSet>
  bool ReadAs(const TagItem& item) {
    Value value{};
    if (item.Read(value) != TAGBUFF_RETCD::kOk) return false;
    (this->*kSet)(value);
    return true;
  }

  // Texts are kept whole: a FITID that was cut would no longer match the bank's.
  template <auto kSet>
  bool ReadText(const TagItem& item) {
    (m_transaction.*kSet)(item.Text());
    LogConverted(item.Text());
    return true;
  }

  template <auto kSet>
  bool ReadPackedDate(const TagItem& item) {
    ONLINE_DATE_TYPE date{};
    if (item.Read(date) != TAGBUFF_RETCD::kOk) return false;
    const OEDateTime converted = ONLINE_DATE_TYPEToOEDateTime(date);
    if (date != kNoDate && !converted.IsValidDate()) m_impossible_date = date;
    (m_list.*kSet)(converted);
    LogConverted(ONLINE_DATE_TYPEToShortString(date));
    return true;
  }

  template <auto kSet>
  bool ReadDate(const TagItem& item) {
    OEDateTime date;
    if (item.Read(date) != TAGBUFF_RETCD::kOk) return false;
    (m_transaction.*kSet)(date);
    LogConverted(OEDateTimeToString(date));
    return true;
  }

  template <typename Value>
  void LogConverted(const Value& value) const {
    m_context.ZelLog("   %-33s %-36s converted to ZT\n", m_label, fmt::to_string(value));
  }

  template <typename Value>
  void LogNoted(std::string_view label, const Value& value) const {
    m_context.ZelLog("   %-33s %-36s \n", label, fmt::to_string(value));
  }

  void SetCents(int32_t cents) { SetAmount({cents, kCentDecimals}); }

  void SetAmount(const OEPrecisionInteger& amount) {
    m_list.SetCurrAmount(amount);
    LogConverted(amount.Units());
  }

  void SetMatchedID(int32_t id) {
    m_wanted &= id <= 0;
    LogNoted(m_label, id);
  }

  void SetProcessState(int16_t value) {
    const TxProcessState state{value};
    m_transaction.SetProcessState(state);
    m_wanted &= state != TxProcessState::kProcessed || m_type != RecordType::kTransaction;
    LogConverted(value);
  }

  void SetSicNumber(int16_t code) {
    m_transaction.SetSIC(std::to_string(code));
    LogConverted(code);
  }

  void SetCheckNumber(int32_t number) {
    m_transaction.SetCheckNum(std::to_string(number));
    LogNoted(m_label, number);
  }

  void SetDeleted(int16_t deleted) {
    m_wanted &= deleted == 0;
    LogNoted(m_label, deleted);
  }

  void SetMatchFlags(uint16_t flags) {
    m_wanted &= flags == 0;
    LogNoted(m_label,
             flags == 0 ? "TRANS_COMP_NOMATCH - Will convert to ZT" : "Matched - won't convert to ZT");
    for (size_t bit = 0; bit < std::size(kMatchFlagNames); ++bit) {
      if ((flags >> bit & 1) != 0) LogNoted("", kMatchFlagNames[bit]);
    }
  }

  void SetSequenceNumber(uint16_t number) {
    m_list.SetCurrSeqNbr(number);
    LogConverted(number);
  }

  void SetOldType(int16_t type) {
    const std::optional<std::string_view> name = NameOf(kOldTypeNames, type);
    m_transaction.SetTransactionType(MapRPXTxTypeToOEType(EBStmtTransactionType{type}));
    m_unknown_type = !name;
    LogConverted(name.value_or("Unknown transaction type"));
  }

  void SetType(int16_t type) {
    m_transaction.SetTransactionType(static_cast<OEBankTxType>(type));
    LogConverted(NameOf(kTypeNames, type).value_or("UNKNOWN!!!"));
  }

  void SetDebitText(const std::string& text) {
    m_list.SetCurrCrDbField(StartsWithIgnoreCase(text, "DB") ? TxBankCode::kDebit : TxBankCode::kCredit);
    LogConverted(text);
  }

  // The newer tag has the reverse meaning for an account that holds a debt.
  void SetDebitCode(int16_t value) {
    const auto account = EBCache::DecodeAcctRefString(m_context.current_account_key);
    const bool reversed = account && IsLiability(account->type);
    const bool debit = (TxBankCode{value} == TxBankCode::kDebit) != reversed;
    m_list.SetCurrCrDbField(debit ? TxBankCode::kDebit : TxBankCode::kCredit);
    LogConverted(value);
  }

  ZelContext& m_context;
  BankTransList& m_list;
  BankTrans& m_transaction;
  RecordType m_type;
  std::string_view m_label;  // Of the item that is being read.
  bool m_wanted = true;
  bool m_unknown_type = false;
  std::optional<ONLINE_DATE_TYPE> m_impossible_date;
};

// The end of the number of the account that a key names, for the user; empty when it names none.
std::string MaskedNumber(std::string_view account_key) {
  const auto fields = EBCache::DecodeAcctRefString(account_key);
  return fields ? MaskAllButLastFour(Trim(fields->account_number)) : std::string();
}

std::string OfAccount(std::string_view account_key) {
  const std::string number = MaskedNumber(account_key);
  return number.empty() ? std::string() : fmt::format(" of the account {}", Printable(number));
}

// Stored without its date, or with none at all, the transaction would be listed on no day.
bool RefuseDate(ZelContext& context, const RZRecord& record, const BankTrans& transaction,
                std::optional<ONLINE_DATE_TYPE> impossible) {
  const std::string_view fitid = transaction.GetFITId().View();
  const std::string date = impossible
                               ? fmt::format("the date {:04}-{:02}-{:02}, which does not exist",
                                             YearOf(*impossible), MonthOf(*impossible), DayOf(*impossible))
                               : "no date";
  return context.ZelError(fmt::format("{}{} has {}.",
                                      fitid.empty()
                                          ? fmt::format("The transaction in record {}", record.name.id)
                                          : fmt::format("The transaction {}", Printable(fitid)),
                                      OfAccount(context.current_account_key), date));
}

// The file keeps an amount's direction in its debit code, but storing a download takes it from the sign.
void SignAmount(BankTrans& transaction, AcctRef account) {
  OEPrecisionInteger amount = transaction.GetTransactionAmount();
  if (amount.IsNegative() || transaction.IsDebit() == ChargesArePositive(account)) return;
  amount.Negate();
  transaction.SetTransactionAmount(amount);
}

// A record's key begins with its account's, so the records of one account come in a run.
class TransactionConverter final : public RecordConverter {
 public:
  TransactionConverter(RecordType type, std::string_view name)
      : RecordConverter(type, name, Keys::kScrambled) {}

  std::optional<std::string> DecryptKey(ZelContext& /*context*/, std::string_view key) const override {
    return UnscrambleAccountKey(key);
  }

  // What a transaction is stored into is the host's.
  bool LeavesItsStoreAlone() const override { return true; }

  bool Convert(ZelContext& context, const RZRecord& record) override {
    context.ZelHexDump(record.data);
    if (!MoveToAccount(context, record.name.key.substr(0, kAccountKeyLength))) return false;
    if (context.current_account == kAccountNotFound) {
      ++m_left_out[context.current_account_key];
      return true;
    }

    BankTrans* transaction = context.transactions->NewTransaction();
    if (transaction == nullptr) return context.ZelError("Unable to begin new transaction.");
    TransactionReader reader(context, *transaction, GetRecordType());
    if (!reader.Read(TagItems(record.data))) return false;
    if (!reader.IsWanted()) return true;
    if (const auto date = reader.ImpossibleDate()) return RefuseDate(context, record, *transaction, *date);
    if (!transaction->GetDateTimePosted().IsValidDate() && !transaction->GetDateTimeUser().IsValidDate()) {
      return RefuseDate(context, record, *transaction, std::nullopt);
    }

    SignAmount(*transaction, context.current_account);
    if (!context.transactions->PutCurrTrans()) {
      return context.ZelError("Unable to add transaction to list for this account.");
    }
    context.ZelLog("   Transaction added to Zentor.\n");
    return context.transactions->GetNumTrans() < ZelContext::kTransactionsPerBatch ||
           context.StorePendingTransactions();
  }

  bool NotifyPostConvert(ZelContext& context) override {
    for (const auto& [account_key, count] : m_left_out) {
      const bool one = count == 1;
      context.ZelLog("   Warning: %s\n",
                     fmt::format("{} transaction{}{} {} left out, since the file does not have {}.", count,
                                 one ? "" : "s", OfAccount(account_key), one ? "was" : "were",
                                 MaskedNumber(account_key).empty() ? "their account" : "that account"));
    }
    m_left_out.clear();
    return true;
  }

 private:
  static bool MoveToAccount(ZelContext& context, const std::string& key) {
    const bool changes = key != context.current_account_key;
    if (changes && !context.current_account_key.empty()) {
      context.ZelLog("   This transaction belongs to a different account than the last one.\n");
      if (!context.StorePendingTransactions()) return false;
    } else {
      context.ZelLog("   This is a transaction for the same account as last time.\n");
    }
    if (changes) {
      context.current_account_key = key;
      context.current_account = context.host.LookupAccountRef(key);
      context.transactions->SetAcctRef(context.current_account);
    }

    context.ZelLog("   Account Description: %s\n", MaskedKey(key));
    if (context.current_account == kAccountNotFound) {
      context.ZelLog("   Unable to find matching Zentor account.\n");
    } else {
      context.ZelLog("   Found ZT account %ld\n", context.current_account);
    }
    return true;
  }

  std::map<std::string, int> m_left_out;  // Transactions of accounts that were not found, by account key.
};

}  // namespace

std::unique_ptr<RecordConverter> NewOldTransactionConverter() {
  return std::make_unique<TransactionConverter>(zel::kOldTransaction, "ST_TYPE_EB_TRANSACTION_V5");
}

std::unique_ptr<RecordConverter> NewTransactionConverter() {
  return std::make_unique<TransactionConverter>(RecordType::kTransaction, "ST_TYPE_EB_TRANSACTION_V6");
}

}  // namespace zentor
