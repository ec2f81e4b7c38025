/*
 * Turns a bank transaction into a tagged record body and back, and finds, adds, rewrites and
 * deletes its record. Store and Replace have RecordBody derive the debit code from the signed
 * amount and write the fields as items, which StoreTagBuff saves under a key made from Identity.
 * In the other direction SetTagBuff keeps the raw body, and the Convert methods parse it on demand
 * in two passes whose flags sit in m_state. The account must be set first, since keys, signs and
 * the old debit text depend on it. Replace and Delete act at the store's position, so nothing may
 * move it after the find.
 */
#include "engine/store/transactions/bank_trans.h"

#include <fmt/printf.h>

#include "engine/core/conversions.h"
#include "engine/core/record_dump.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/old_items.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr uint32_t kUsualBodySize = 512;
constexpr std::string_view kOldDebitText = "DB";

// These numbers are the tags inside stored records, so changing one would make existing records
// misread. They start at 100, clear of the numbers in OldTransTag, which lets ApplyItem try this
// set first and pass the rest to ApplyOldItem.
enum class TransTag : uint16_t {
  kType = 100,
  kDatePosted = 102,
  kUserDate = 103,
  kDateAvailable = 104,
  kAmount = 105,
  kFITID = 106,
  kCorrectedFITID = 107,
  kCorrectAction = 108,
  kServerID = 109,
  kCheckNumber = 110,
  kReferenceNumber = 111,
  kSIC = 112,
  kName = 114,
  kMemo = 117,
  kSequenceNumber = 119,
  kSequenceString = 120,
  kDebitCredit = 121,
  kProcessState = 122,
  kSource = 123,
  kServerAddress = 124,  // Older builds pass over it.
};

// Tags that are still read but that SaveToTagBuff does not write. A record holding them gets the
// tags of TransTag once Replace has rewritten it.
enum class OldTransTag : uint16_t {
  kUserDate = 3,
  kName = 4,
  kAmount = 5,
  kProcessState = 9,
  kSIC = 11,
  kCheckNumber = 19,
  kCheckText = 23,
  kDatePosted = 32,
  kSequenceNumber = 37,
  kRPXType = 38,
  kDebitCreditText = 39,
  kMemo = 40,
  kSequenceString = 43,
};

bool IsLiabilityAccount(AcctRef account) {
  return IsLiability(EBCache::GetAcctType(account));
}

TxBankCode DebitIf(bool debit) {
  return debit ? TxBankCode::kDebit : TxBankCode::kCredit;
}

std::string_view SourceText(SessionDataSrc source) {
  switch (source) {
    case SessionDataSrc::eDataSrcUnknown: return "Data Src: eDataSrcUnknown";
    case SessionDataSrc::eDataSrcDirect: return "Data Src: eDataSrcDirect";
    case SessionDataSrc::eDataSrcBrowser: return "Data Src: eDataSrcBrowser";
    case SessionDataSrc::eDataSrcReceiver: return "Data Src: eDataSrcReceiver";
  }
  // Reached by a value outside the enum, which a number read from a record may be.
  return "Data Src: INVALID";
}

// Leaves the store's position at the first of the identity's records that passes.
template <typename Test>
bool FindRecordThat(ZEB& store, const TransKeys& keys, const TransIdentity& identity, Test passes) {
  // New records are tried before processed ones, so where both hold a match the new one is taken.
  // Returning from inside the walk keeps the store at the matching record for a rewrite or a
  // delete.
  for (const TxMatchValue state : kStoredTxStates) {
    for (const StoredRecord& record : store.Walk(keys.At(state, identity))) {
      if (passes(record)) return true;
    }
  }
  return false;
}

}  // namespace

OEBankTxType MapRPXTxTypeToOEType(EBStmtTransactionType type) {
  switch (type) {
    case EBStmtTransactionType::kInterest: return OEBankTxType::kInterest;
    case EBStmtTransactionType::kServiceCharge: return OEBankTxType::kServiceCharge;
    case EBStmtTransactionType::kATM: return OEBankTxType::kAtm;
    case EBStmtTransactionType::kCheck: return OEBankTxType::kCheck;
    case EBStmtTransactionType::kTransfer: return OEBankTxType::kXfer;
    case EBStmtTransactionType::kDividend: return OEBankTxType::kDividend;
    // kGeneric and kOther land here, and so does a number that the enum does not have.
    default: return OEBankTxType::kOther;
  }
}

// Storing a copy needs SetAcctRef first, as an unknown account has no keys. The read flags come
// along in m_state, so converting a copy of a transaction already read returns true though the
// copy has no body.
BankTrans::BankTrans(const BankTrans& other)
    : OEBankStatementTx(other),
      m_account(kAccountNotFound),
      m_source(SessionDataSrc::eDataSrcDirect),
      m_state(other.m_state),
      m_sequence_string(other.m_sequence_string) {}

BankTrans& BankTrans::operator=(const BankTrans& other) = default;

BankTrans::BankTrans(AcctRef account, std::vector<uint8_t> body)
    : m_account(account), m_body(std::move(body)) {
  // The qualified call makes plain that no subclass's override runs from a constructor. The
  // account is set by now, which reading an old record's debit text depends on.
  BankTrans::ConvertFromTagBuff();
}

void BankTrans::Clear() {
  m_account = kNoAccount;
  m_source = SessionDataSrc::eDataSrcUnknown;
  // Resetting the state lowers both read flags too, so a body given afterwards is parsed instead
  // of being taken as read.
  m_state = {};
  m_body.reset();
}

void BankTrans::SetSeqString(std::string_view text) {
  if (!text.empty()) m_sequence_string = text;
}

bool ChargesArePositive(AcctRef account) {
  return IsLiabilityAccount(account) && !EBCache::IsBidOFX(EBCache::AcctRefToBID(account));
}

bool BankTrans::IsAmountNegative() const {
  // True for a debit on an ordinary account and for a credit on a liability account. It goes by
  // the code as it stands, not by the sign of the amount.
  return IsDebit() != IsLiabilityAccount(m_account);
}

OEPrecisionInteger BankTrans::GetSignedAmount() const {
  // The sign is dropped first because a download still carries one and a stored amount does not. A
  // card purchase of 25.00 is coded as a credit, which on a liability account gives -25.00; a
  // withdrawal of 40.00 from a checking account is a debit and gives -40.00.
  OEPrecisionInteger amount = GetTransactionAmount().abs();
  if ((CodeToStore() == TxBankCode::kDebit) != IsLiabilityAccount(m_account)) amount.Negate();
  return amount;
}

// A statement file is OFX whoever keeps the account, so it signs a charge as an OFX bank does; the hub's
// roads sign it as their bank does.
bool BankTrans::IsSignedAsOFX() const {
  return m_source == SessionDataSrc::eDataSrcBrowser || m_source == SessionDataSrc::eDataSrcReceiver ||
         EBCache::IsBidOFX(EBCache::AcctRefToBID(m_account));
}

TxBankCode BankTrans::CodeToStore() const {
  // Without the download flag the amount's sign says nothing about the direction, so the code
  // already held stands.
  if (!m_state.downloaded) return m_state.debit_credit;
  // An OFX card sends a purchase as -25.00: negative and reversed, so credit. An RPX card sends it
  // directly as 25.00: neither negative nor reversed, so credit again. A withdrawal of -40.00 from
  // a checking account is negative and not reversed, so debit.
  const bool reversed = IsLiabilityAccount(m_account) && IsSignedAsOFX();
  return DebitIf(GetTransactionAmount().IsNegative() != reversed);
}

OEPrecisionInteger BankTrans::AmountToStore() const {
  // Works on a copy, so the transaction keeps the bank's sign and CodeToStore gives the same code
  // when the body is built a second time.
  OEPrecisionInteger amount = GetTransactionAmount().abs();
  amount.Decimal(kCentDecimals);
  return amount;
}

bool BankTrans::MatchesAmount(const OEPrecisionInteger& amount) const {
  // Compares the amount as held: a download's with the bank's sign, a stored one's without any.
  return GetTransactionAmount() == amount;
}

bool BankTrans::MatchesFITID(std::string_view fitid) const {
  return GetFITId() == fitid;
}

bool BankTrans::MatchesFITID(std::string_view fitid, const TagItems& body) {
  const auto item = body.Find(TransTag::kFITID);
  // A body without the item matches nothing, not even an empty FITID.
  return item && item->Text() == fitid;
}

bool BankTrans::MatchesDatePosted(const OEDateTime& date, const TagItems& body) {
  const auto item = body.Find(TransTag::kDatePosted);
  return item && TheAppDate().CompareDates(item->Get<OEDateTime>(), date) == 0;
}

std::string_view BankTrans::FITIDOf(const TagItems& body) {
  const auto item = body.Find(TransTag::kFITID);
  return item ? item->Text() : "";
}

std::string_view BankTrans::CorrectedFITIDOf(const TagItems& body) {
  const auto item = body.Find(TransTag::kCorrectedFITID);
  return item ? item->Text() : "";
}

std::string_view BankTrans::ServerAddressOf(const TagItems& body) {
  const auto item = body.Find(TransTag::kServerAddress);
  return item ? item->Text() : "";
}

bool BankTrans::LongFITID(std::string_view fitid, AcctRef account) {
  // A FITID exactly as long as the key's part fits whole and is not long.
  return fitid.size() > TransKeys::FitidLengthFor(account);
}

bool BankTrans::IsAnonymous() const {
  return GetFITId().IsEmpty() && m_state.sequence_number == SequenceNumNil;
}

std::string BankTrans::Likeness() const {
  // Uses the code and amount in their stored form, since a download's raw sign would set it apart
  // from its own record. FindTransLaborious compares these texts, so a change here alters which
  // anonymous records are found equal.
  return fmt::format("{} {} {}", ToNumber(CodeToStore()), AmountToStore().ToString(), GetName().View());
}

OEDateTime BankTrans::ListedDay() const {
  const OEDateTime& posted = GetDateTimePosted();
  return posted.IsValidDate() ? posted : GetDateTimeUser();
}

std::string_view BankTrans::CheckNumberOf(std::string_view written) {
  // "00123" gives "123", while "000" and an empty text give an empty view. The result points into
  // the caller's text and must not outlive it.
  const std::string_view number = Trim(written);
  const size_t first = number.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : number.substr(first);
}

std::string BankTrans::Particulars(const OEPrecisionInteger& signed_amount) const {
  const OEDateTime day = ListedDay();
  // An amount of -12.50 and check 0042 end the text in "-1250 42". Where the amount yields no
  // cents, its units stand in.
  return fmt::format("{:04}{:02}{:02} {} {}", day.Year(), day.Month(), day.Day(),
                     signed_amount.Cents().value_or(signed_amount.Units()),
                     CheckNumberOf(GetCheckNum().View()));
}

TransIdentity BankTrans::Identity() const {
  return {.source = m_source,
          .posted = OEDateTimeToDate(GetDateTimePosted()),
          .fitid = GetFITId(),
          .sequence_number = m_state.sequence_number,
          .sequence_string = m_sequence_string};
}

bool BankTrans::MayBePurged(int days) {
  // The process state and the posting date come from the body, so the minimal pass has to run
  // before they are tested.
  ConvertToMinInfo();
  AppDate& dates = TheAppDate();
  const OEDateTime limit = ONLINE_DATE_TYPEToOEDateTime(AddDays(dates.GetTodayOnlineDate(), -days));
  // The limit day itself counts: with days at 30, a processed transaction posted 30 days ago
  // passes and one posted 29 days ago does not.
  return IsProcessed() && dates.CompareDates(GetDateTimePosted(), limit) <= 0;
}

void BankTrans::Dump(AppIO& out) {
  const auto dump_text = [&out](const char* format, std::string_view text) {
    if (!text.empty()) LogPiece(out, fmt::sprintf(format, text));
  };
  const auto dump_date = [&out](const char* format, const OEDateTime& date) {
    if (date.IsValidDate()) LogPiece(out, fmt::sprintf(format, OEDateTimeToString(date)));
  };

  // The full pass is needed for the date available. Without a body the call just returns false,
  // and the fields are printed as they are.
  ConvertFromTagBuff();
  LogPiece(out, "\n   Bank Transaction -  ");
  LogPiece(out, IsProcessed() ? "Status: processed," : "Status: new,");
  LogPiece(out, fmt::sprintf("Payee: %s, ", GetName().View()));
  LogPiece(out, fmt::sprintf("Desc: %s, ", GetMemo().View()));
  LogPiece(out, "\n    ");
  LogPiece(out, fmt::sprintf("Amount: %s, ", CurrencyToString(CentsOrZero(GetTransactionAmount()))));
  dump_text("Check number: %s, ", GetCheckNum());
  LogPiece(out, "\n    ");
  dump_date("Posting date: %s, ", GetDateTimePosted());
  dump_date("User date: %s, ", GetDateTimeUser());
  dump_date("Avail date: %s, ", GetDateTimeAvailable());
  LogPiece(out, "\n    ");
  dump_text("Sequence string(ZAC): %s, ", m_sequence_string);
  if (GetSeqNumber() != SequenceNumNil) {
    LogPiece(out, fmt::sprintf("Sequence num(RPX): %d, ", GetSeqNumber()));
  }
  dump_text("FITID: %s, ", GetFITId());
  LogPiece(out, SourceText(m_source));
}

bool BankTrans::Store(ZEB& store) {
  // Hands over to the virtual overload with keys, so a subclass that overrides that one is reached
  // from here too. Replace and Delete do the same. An unknown account gives no keys, and nothing
  // is written.
  const auto keys = TransKeys::For(store, m_account);
  return keys && Store(store, *keys);
}

bool BankTrans::Replace(ZEB& store) {
  const auto keys = TransKeys::For(store, m_account);
  return keys && Replace(store, *keys);
}

bool BankTrans::Delete(ZEB& store) {
  const auto keys = TransKeys::For(store, m_account);
  return keys && Delete(store, *keys);
}

bool BankTrans::Store(ZEB& store, const TransKeys& keys) {
  // Makes no search of its own for an equal record that is already there.
  return StoreTagBuff(store, keys, RecordBody(), Write::kAdd);
}

bool BankTrans::Replace(ZEB& store, const TransKeys& keys) {
  // The find leaves the store at the record and the rewrite below goes to that position, so
  // building the body in between must not move it. The search covers both states: a record stored
  // as new is still found after MarkProcessed, and is then saved under the processed key.
  if (!(SharesItsKey(keys) ? FindTransLaborious(store, keys) : FindTrans(store, keys))) return false;
  const TagBuff body = RecordBody();
  if (!StoreTagBuff(store, keys, body, Write::kRewriteFound)) return false;
  // Keeps the held body equal to the record just written, because the next search for an anonymous
  // transaction looks for that very body first. A transaction that had no body still has none.
  if (m_body) m_body->assign(body.Bytes().begin(), body.Bytes().end());
  return true;
}

bool BankTrans::Delete(ZEB& store, const TransKeys& keys) {
  return SharesItsKey(keys) ? DeleteTransLaborious(store, keys) : DeleteTrans(store, keys);
}

bool BankTrans::SharesItsKey(const TransKeys& keys) const {
  // Either way the key may stand for several records, and FindTrans could stop at another
  // transaction's.
  return IsAnonymous() || keys.IsLong(GetFITId());
}

bool BankTrans::FindTrans(ZEB& store, const TransKeys& keys) const {
  return keys.Find(store, Identity());
}

bool BankTrans::FindTransLaborious(ZEB& store, const TransKeys& keys) const {
  const auto find = [&](auto test) { return FindRecordThat(store, keys, Identity(), test); };
  if (!IsAnonymous()) {
    // The key holds just a part of a long FITID, so the whole text is compared with the one in the
    // record's body.
    return find([this](const StoredRecord& record) { return MatchesFITID(GetFITId(), record.Items()); });
  }
  // Of two equal purchases, one may be accepted already or have another memo: prefer the very record.
  if (m_body && find([this](const StoredRecord& record) { return record.body == *m_body; })) return true;
  // The transaction's own likeness is worked out once, before the walk. Each record is parsed
  // under the same account, because an old debit text is read by the kind of account.
  return find([this, likeness = Likeness()](const StoredRecord& record) {
    return BankTrans(m_account, record.body).Likeness() == likeness;
  });
}

bool BankTrans::DeleteTrans(ZEB& store, const TransKeys& keys) const {
  return FindTrans(store, keys) && store.DeleteCurrentRecord();
}

bool BankTrans::DeleteTransLaborious(ZEB& store, const TransKeys& keys) const {
  return FindTransLaborious(store, keys) && store.DeleteCurrentRecord();
}

bool BankTrans::StoreTagBuff(ZEB& store, const TransKeys& keys, const TagBuff& body, Write write) {
  // The state is part of the key, so marking a transaction processed changes where its record
  // belongs.
  const TxMatchValue state = IsProcessed() ? TxMatchValue::kProcessed : TxMatchValue::kNew;
  // kRewriteCurrent writes at the store's position, so the caller must have found the record
  // first.
  return store.Save({RecordType::kTransaction, kAnyId, keys.Exact(state, Identity())}, body,
                    write == Write::kAdd ? ZEB_SEARCH_METHOD::kAdd : ZEB_SEARCH_METHOD::kRewriteCurrent);
}

std::optional<std::string> BankTrans::BuildRecDesc(ZEB& store, AcctRef account, TxMatchValue state,
                                                   const TransIdentity& identity) {
  const auto keys = TransKeys::For(store, account);
  if (!keys) return std::nullopt;
  return keys->Prefix(state, identity);
}

std::optional<std::string> BankTrans::BuildRecDescForExactMatch(ZEB& store, AcctRef account,
                                                                TxMatchValue state,
                                                                const TransIdentity& identity) {
  const auto keys = TransKeys::For(store, account);
  if (!keys) return std::nullopt;
  return keys->Exact(state, identity);
}

TagBuff BankTrans::RecordBody() {
  TagBuff body(kUsualBodySize, kUsualBodySize);
  SaveToTagBuff(body);
  // The host's items follow the engine's own. AppendAsNestedTagBuff leaves this step out, so a
  // nested body lacks them.
  AddToTagBuff(body);
  return body;
}

void BankTrans::SaveToTagBuff(TagBuff& body) {
  // Brings the object's own code in line with the record, so that IsDebit and IsAmountNegative
  // agree with it after saving.
  m_state.debit_credit = CodeToStore();
  const OEDateTime posted = GetDateTimePosted();
  const OEDateTime user_date = GetDateTimeUser();

  body.Write(TransTag::kAmount, AmountToStore());
  body.Write(TransTag::kCheckNumber, GetCheckNum().View());
  body.Write(TransTag::kSIC, GetSIC().View());
  // Falls back to the posting date, so the item is usable whenever either date is valid.
  // BankTransList takes its earliest date from this field.
  body.Write(TransTag::kUserDate, user_date.IsValidDate() ? user_date : posted);
  body.Write(TransTag::kDatePosted, posted);
  body.Write(TransTag::kDateAvailable, GetDateTimeAvailable());
  body.Write(TransTag::kType, GetTransactionType());
  // The enum is 32 bits wide and is narrowed to 16 here, so a new code must fit an int16_t. The
  // same holds for the process state below.
  body.Write(TransTag::kDebitCredit, static_cast<int16_t>(m_state.debit_credit));
  // Written when set, like the sequence number and the server address. On reading, an absent item
  // leaves the field at its default.
  if (!m_sequence_string.empty()) body.Write(TransTag::kSequenceString, m_sequence_string);
  if (GetSeqNumber() != SequenceNumNil) body.Write(TransTag::kSequenceNumber, GetSeqNumber());
  body.Write(TransTag::kFITID, GetFITId().View());
  body.Write(TransTag::kCorrectedFITID, GetCorrectFITId().View());
  body.Write(TransTag::kCorrectAction, GetCorrectAction());
  body.Write(TransTag::kServerID, GetServerTransactionID().View());
  body.Write(TransTag::kReferenceNumber, GetRefNum().View());
  body.Write(TransTag::kName, GetName().View());
  body.Write(TransTag::kMemo, GetMemo().View());
  body.Write(TransTag::kProcessState, static_cast<int16_t>(m_state.process_state));
  body.Write(TransTag::kSource, static_cast<int16_t>(m_source));
  if (!m_server_address.empty()) body.Write(TransTag::kServerAddress, m_server_address);
}

bool BankTrans::AppendAsNestedTagBuff(TagBuff& outer, ItemTag tag) {
  TagBuff body;
  SaveToTagBuff(body);
  return outer.WriteNested(tag, body) == TAGBUFF_RETCD::kOk;
}

bool BankTrans::ConvertToMinInfo(bool force) {
  // Once the pass has run, this returns true without reading. Forcing it applies the body's items
  // again, over whatever the host has set since.
  return (m_state.minimal_read_done && !force) || RestoreMinFromTagBuff();
}

bool BankTrans::ConvertFromTagBuff(bool force) {
  return (m_state.full_read_done && !force) || RestoreFromTagBuff();
}

void BankTrans::ConvertV5ToV6(ByteSpan old_body, TxProcessState state) {
  // The body is read before the state and source are set, so nothing in it can override them. The
  // call goes straight to the full pass, whatever the read flag says.
  SetTagBuff({old_body.begin(), old_body.end()});
  RestoreFromTagBuff();
  m_state.process_state = state;
  m_source = SessionDataSrc::eDataSrcDirect;
}

bool BankTrans::RestoreMinFromTagBuff() {
  if (!m_body) return false;
  for (const TagItem& item : TagItems(*m_body)) ProcessTagFromTagBuff(item, Pass::kMinimal);
  m_state.minimal_read_done = true;
  return true;
}

bool BankTrans::RestoreFromTagBuff() {
  if (!m_body) return false;
  for (const TagItem& item : TagItems(*m_body)) ProcessTagFromTagBuff(item, Pass::kFull);
  // Raised after the loop, because ProcessTagFromTagBuff skips the date available once the flag is
  // up.
  m_state.full_read_done = true;
  return true;
}

void BankTrans::ProcessTagFromTagBuff(const TagItem& item, Pass pass) {
  if (item.Is(TransTag::kDateAvailable)) {
    // The minimal pass leaves this date out, and a forced second full pass does not apply it
    // again.
    if (pass == Pass::kFull && !m_state.full_read_done) SetDateTimeAvailable(item.Get<OEDateTime>());
    return;
  }
  // What the host has changed since the minimal pass, such as the process state, must stand.
  if (pass == Pass::kMinimal || !m_state.minimal_read_done || item.Is(TransTag::kSource)) ApplyItem(item);
}

void BankTrans::ApplyItem(const TagItem& item) {
  switch (item.Tag<TransTag>()) {
    case TransTag::kType: SetTransactionType(item.Get<OEBankTxType>()); break;
    case TransTag::kDatePosted: SetDateTimePosted(item.Get<OEDateTime>()); break;
    case TransTag::kUserDate: SetDateTimeUser(item.Get<OEDateTime>()); break;
    case TransTag::kAmount: SetTransactionAmount(item.Get<OEPrecisionInteger>()); break;
    case TransTag::kFITID: SetFITId(item.Text()); break;
    case TransTag::kCheckNumber: SetCheckNum(item.Text()); break;
    case TransTag::kSIC: SetSIC(item.Text()); break;
    case TransTag::kName: SetName(item.Text()); break;
    case TransTag::kMemo: SetMemo(item.Text()); break;
    case TransTag::kSequenceNumber: item.Read(m_state.sequence_number); break;
    case TransTag::kSequenceString: item.Read(m_sequence_string); break;
    case TransTag::kDebitCredit: item.Read(m_state.debit_credit); break;
    case TransTag::kProcessState: item.Read(m_state.process_state); break;
    case TransTag::kSource: item.Read(m_source); break;
    case TransTag::kServerAddress: item.Read(m_server_address); break;
    // A tag that ApplyOldItem has no case for either is passed over without an error.
    default: ApplyOldItem(item);
  }
}

void BankTrans::ApplyOldItem(const TagItem& item) {
  switch (item.Tag<OldTransTag>()) {
    case OldTransTag::kUserDate: SetDateTimeUser(PackedDateOf(item)); break;
    case OldTransTag::kName: SetName(item.Text()); break;
    case OldTransTag::kAmount: SetTransactionAmount(CentsOf(item)); break;
    case OldTransTag::kProcessState: item.Read(m_state.process_state); break;
    case OldTransTag::kSIC: SetSIC(std::to_string(item.Get<uint16_t>())); break;
    // An old number of 0 becomes the text "0", which CheckNumberOf counts as no check number.
    case OldTransTag::kCheckNumber: SetCheckNum(std::to_string(item.Get<int32_t>())); break;
    // Sets the same field as the numeric item, so where a body has both, the later one stands.
    case OldTransTag::kCheckText: SetCheckNum(item.Text()); break;
    case OldTransTag::kDatePosted: SetDateTimePosted(PackedDateOf(item)); break;
    case OldTransTag::kSequenceNumber: item.Read(m_state.sequence_number); break;
    case OldTransTag::kRPXType:
      SetTransactionType(MapRPXTxTypeToOEType(item.Get<EBStmtTransactionType>()));
      break;
    case OldTransTag::kDebitCreditText:
      // On a checking account "DB" gives debit. On a card the test is turned round, so "DB" gives
      // credit, the same code that CodeToStore gives a card purchase.
      m_state.debit_credit =
          DebitIf(StartsWithIgnoreCase(item.Text(), kOldDebitText) != IsLiabilityAccount(m_account));
      break;
    case OldTransTag::kMemo: SetMemo(item.Text()); break;
    case OldTransTag::kSequenceString: item.Read(m_sequence_string); break;
  }
}

}  // namespace zentor
