/*
 * Carries one online account between the engine's cached records, a stored tracker record and the
 * host, which creates or enables the real account. Write, Read and Delete address the record by
 * type and by an encrypted key of BID and account number, so these three must be set first. Fields
 * travel as tagged items: WriteToTagBuff encrypts the personal ones, and ReadItems is the single
 * decoder behind Read, Dump and both buffer readers. CreateNewAccount runs the whole chain of
 * naming, storing and creating. The naming helpers also serve WholeAccountName, which recovers a
 * generated name that was cut.
 */
#include "engine/store/actrack/account_data.h"

#include <algorithm>

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_library.h"
#include "engine/host/host_text.h"
#include "engine/store/accounts/acct_setup_info.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/cache/zeb_b_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr size_t kLongestShortName = 255;
// Numbering starts at 2 because the plain name without a number counts as the first.
constexpr int kFirstNameNumber = 2;
constexpr int kLastNameNumber = 999;
constexpr std::string_view kDataFileExtension = ".zdf";
constexpr std::string_view kDumpFileName = "account_tracker.txt";

// These numbers are written into stored records, so changing or reusing one would make records
// already kept read into the wrong fields.
enum class TrackerTag : uint16_t {
  kBID = 1,
  kAccountType = 2,
  kRoutingNumber = 3,
  kFileName = 4,
  kBillPay = 5,
  kBankOnline = 6,
  kName = 7,
  kUserID = 8,
  kAccountNumber = 9,
  kBrokerID = 10,
  kInvestOnline = 11,
};

// Cuts first and strips second, so the result can be shorter than the limit: "First Bank Checking"
// cut to 11 is "First Bank " and ends up as the 10 characters "First Bank".
std::string ShortName(std::string_view name, size_t max_length) {
  const std::string_view kept = Cut(name, std::min(max_length, kLongestShortName));
  return std::string(OlStrRStrip(kept, ' ', kept.size()));
}

std::optional<TextId> TextOfType(EBAccountType type) {
  switch (type) {
    case EBAccountType::kChecking:
      return TheAppUtil().IsVelmoraOnly() ? TextId::kAccountTypeCheckingVelmora
                                          : TextId::kAccountTypeChecking;
    case EBAccountType::kSavings: return TextId::kAccountTypeSavings;
    case EBAccountType::kCreditCard: return TextId::kAccountTypeCreditCard;
    case EBAccountType::kMoneyMarket: return TextId::kAccountTypeMoneyMarket;
    case EBAccountType::kCreditLine: return TextId::kAccountTypeCreditLine;
    case EBAccountType::kInvestment: return TextId::kAccountTypeInvestment;
    case EBAccountType::kAny: return TextId::kAccountTypeUnknown;
  }
  // Reached by a number that is no enumerator, which a stored record can bring in through the cast
  // in ReadItems. TypeName then gives an empty text.
  return std::nullopt;
}

std::string TypeName(EBAccountType type) {
  const auto text = TextOfType(type);
  return text ? DODGS(*text) : "";
}

}  // namespace

std::string AccountData::GetName(size_t max_length) const {
  return ShortName(m_name, max_length);
}

// One body serves both record types because they use the same field names. The broker ID, file
// name, connection type, provider's account ID and currency are not touched, so an object that is
// reused keeps its earlier values for them.
template <typename Account>
AccountData& AccountData::TakeFrom(const Account& account) {
  m_name = account.account_name;
  m_account_number = account.account_number;
  m_routing_number = account.routing_number;
  m_bid = account.bid;
  m_type = account.account_type;
  // Only whether some bank pays bills from the account is kept, not which one.
  m_bill_pay = account.bill_pay_bid != kNoBID;
  m_bank_online = account.bank_online;
  m_invest_online = account.invest_online;
  m_user_id = account.ssn;
  return *this;
}

AccountData& AccountData::operator<<(const AcctInfoListItem& item) {
  return TakeFrom(item);
}

AccountData& AccountData::operator<<(const AcctSetupInfo& info) {
  return TakeFrom(info);
}

std::string AccountData::FormatName() const {
  const std::string bank = EBCache::MapBIDToBankName(m_bid).value_or("");
  const std::string type = FormatType();
  std::string name = ShortName(FormatText(TextId::kAccountName, type, bank), kMaxAcctNameLength);
  // The test runs before each renumbering, so with the plain name and number 2 taken the loop
  // stops at 3. The name numbered 999 is returned without being tested.
  for (int n = kFirstNameNumber; n <= kLastNameNumber && !TheAppUtil().IsUniqueAcctName(name); ++n) {
    name = ShortName(FormatText(TextId::kNumberedAccountName, type, n, bank), kMaxAcctNameLength);
  }
  return name;
}

std::string AccountData::FormatType() const {
  return TypeName(m_type);
}

std::string WholeAccountName(const std::string& stored, BID bid, EBAccountType type) {
  // A cut name fills the record, but for the blank that a cut between two words drops.
  if (stored.size() + 1 < kMaxAcctNameLength) return stored;
  const std::string bank = EBCache::MapBIDToBankName(bid).value_or("");
  const std::string type_name = TypeName(type);
  // Accepts only a candidate that really exceeds the limit and that ShortName turns into exactly
  // `stored`, the same cut that FormatName applies.
  const auto cut_to_stored = [&](const std::string& whole) {
    return whole.size() > kMaxAcctNameLength && ShortName(whole, kMaxAcctNameLength) == stored;
  };
  // The candidates are rebuilt from the bank and type names as they are now. If either text has
  // changed since the account was set up, nothing fits and the stored name is returned.
  std::string whole = FormatText(TextId::kAccountName, type_name, bank);
  if (whole == stored || cut_to_stored(whole)) return whole;
  // Numbers are tried upwards and the first one that fits wins.
  for (int n = kFirstNameNumber; n <= kLastNameNumber; ++n) {
    whole = FormatText(TextId::kNumberedAccountName, type_name, n, bank);
    if (cut_to_stored(whole)) return whole;
  }
  return stored;
}

AcctRef AccountData::CreateNewAccount() {
  // Tested through GetName, so a name made only of blanks counts as missing too.
  if (GetName(kMaxAcctNameLength).empty()) m_name = FormatName();
  // A data file is named only for a direct connection at a bank where no account has the other
  // preference. Otherwise the file name is cleared, even one that was set before.
  const bool direct =
      !EBCache::IsAnyAcctVelmoraPreferred(m_bid) && m_connection_type == CONNECTION_TYPE::kDirect;
  m_file_name = direct ? TheAppUtil().GetNewDataFileName(kDataFileExtension) : "";
  // The name and file name are part of the record, so both are settled before it is written. The
  // host is asked only once the record is stored.
  if (!Write()) return kAccountNotFound;
  return TheAppUtil().CreateAccount(*this).value_or(kAccountNotFound);
}

bool AccountData::EnableAccount(AcctRef account) {
  return TheAppUtil().EnableAccount(*this, account);
}

// BID 3000 and number 12345 give "3000 12345" before encryption; the blank keeps BID 1 with number
// 23 apart from BID 12 with number 3. Lookups encrypt the key afresh, so equal input must always
// give equal encrypted text.
std::string AccountData::RecordKey(ZEB& store) const {
  return store.EncryptPIIString(fmt::sprintf("%lu %s", ToNumber(m_bid), m_account_number));
}

bool AccountData::Write() const {
  ZEBBList store;
  TagBuff body;
  // Nothing is saved when the buffer could not be filled. The type is the record's ID, so writing
  // again after changing the type addresses a different record.
  return WriteToTagBuff(body) &&
         store.Save({RecordType::kAccountTracker, ToRecordId(ToNumber(m_type)), RecordKey(store)}, body,
                    ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
}

bool AccountData::Read() {
  ZEBBList store;
  const std::string key = RecordKey(store);
  auto record = store.Load({RecordType::kAccountTracker, ToRecordId(ToNumber(m_type)), key});
  const bool exact = record.has_value();
  // The second search ignores the type. A record found this way also replaces m_type with the type
  // stored in it.
  if (!exact) record = store.Load({RecordType::kAccountTracker, kAnyId, key});
  if (!record) return false;
  // Set only after a record is found, so a failed Read leaves the flag from before.
  m_exact_match = exact;
  ReadItems(record->Items(), &store);
  return true;
}

bool AccountData::Delete() const {
  ZEBBList store;
  return store.DeleteRecord({RecordType::kAccountTracker, ToRecordId(ToNumber(m_type)), RecordKey(store)});
}

// The object itself is the scratch space for the records, so its own values are overwritten as
// soon as one is read. Without a file it returns before touching anything.
void AccountData::Dump() {
  const auto file = TheAppClass().NewAppIO(kDumpFileName, "w", /*in_exe_dir=*/true);
  if (!file) return;
  ZEBBList store;
  for (const StoredRecord& record : store.Walk(RecordType::kAccountTracker)) {
    ReadItems(record.Items(), &store);
    LogText(*file, "New Record\r\n");
    LogText(*file, "***************************\r\n");
    LogText(*file, fmt::sprintf("Zentor Name : %s\r\n", GetName(kMaxAcctNameLength)));
    LogText(*file, fmt::sprintf("File Name    : %s\r\n", m_file_name));
    LogText(*file, fmt::sprintf("BID          : %lu\r\n", ToNumber(m_bid)));
    LogText(*file, fmt::sprintf("Account Num  : %s\r\n", m_account_number));
    LogText(*file, fmt::sprintf("UserID       : %s\r\n", MaskAllButLastFour(m_user_id)));
    LogText(*file, fmt::sprintf("Routing Num  : %s\r\n", m_routing_number));
    LogText(*file, fmt::sprintf("Account type : %d\r\n", ToNumber(m_type)));
  }
}

bool AccountData::WriteToTagBuff(TagBuff& body) const {
  ZEBBList cipher;
  body.Write(TrackerTag::kBID, m_bid);
  // Stored as 16 bits, which is the width that ReadItems asks for; the two have to change
  // together.
  body.Write(TrackerTag::kAccountType, static_cast<uint16_t>(m_type));
  body.Write(TrackerTag::kRoutingNumber, cipher.EncryptPIIString(m_routing_number));
  body.Write(TrackerTag::kUserID, cipher.EncryptPIIString(m_user_id));
  body.Write(TrackerTag::kAccountNumber, cipher.EncryptPIIString(m_account_number));
  body.Write(TrackerTag::kFileName, m_file_name);
  body.WriteFlag(TrackerTag::kBillPay, m_bill_pay);
  body.WriteFlag(TrackerTag::kBankOnline, m_bank_online);
  body.Write(TrackerTag::kName, m_name);
  body.Write(TrackerTag::kBrokerID, m_broker_id);
  body.WriteFlag(TrackerTag::kInvestOnline, m_invest_online);
  // The writes above are not checked one by one; this single test decides for all of them.
  return body.IsIntact();
}

void AccountData::ReadFromTagBuff(TagBuff& body) {
  ZEBBList cipher;
  ReadItems(body.Items(), &cipher);
}

void AccountData::ReadOldDataFromTagBuff(TagBuff& body) {
  ReadItems(body.Items(), /*cipher=*/nullptr);
}

// Items may come in any order, and an unknown tag is skipped. A field whose tag is absent keeps
// the value it had before the call.
void AccountData::ReadItems(const TagItems& items, ZEB* cipher) {
  for (const TagItem& item : items) {
    // Runs only for the three personal tags. Decrypted text is cut to the field's width, while
    // text read without a cipher is taken at full length.
    const auto personal = [&](size_t width) {
      return std::string(cipher ? Cut(cipher->DecryptPIIString(item.Text()), width) : item.Text());
    };
    switch (item.Tag<TrackerTag>()) {
      case TrackerTag::kBID: item.Read(m_bid); break;
      case TrackerTag::kAccountType: m_type = static_cast<EBAccountType>(item.Get<uint16_t>()); break;
      case TrackerTag::kRoutingNumber: m_routing_number = personal(kMaxRoutingNumLength); break;
      case TrackerTag::kFileName: item.Read(m_file_name); break;
      case TrackerTag::kBillPay: item.Read(m_bill_pay); break;
      case TrackerTag::kBankOnline: item.Read(m_bank_online); break;
      case TrackerTag::kName: item.Read(m_name); break;
      case TrackerTag::kUserID: m_user_id = personal(kMaxUserIdLength); break;
      case TrackerTag::kAccountNumber: m_account_number = personal(kMaxAcctNumLength); break;
      case TrackerTag::kBrokerID: item.Read(m_broker_id); break;
      case TrackerTag::kInvestOnline: item.Read(m_invest_online); break;
    }
  }
}

}  // namespace zentor
