// A payee as a store record, as the host's flat record and as text.
#include <array>
#include <optional>
#include <span>
#include <string>

#include <fmt/printf.h>

#include "engine/core/conversions.h"
#include "engine/core/record_dump.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/queue/payees/flat_records.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Turns a payee into tagged store items and back, converts it to and from the host's flat records,
// and prints it as text. A stored payee is one run of items: its own fields first, then for each
// server entry a kEntry marker followed by that entry's items. Reading walks the run with a single
// iterator, which the payee's reader lends to the entry's reader at each marker and gets back at
// the first item that is not the entry's. Both tag enums therefore share one range of numbers and
// must not overlap. The extended address is a separate record that is written with the older tags.
enum class PayeeTag : uint16_t {
  // The older form. The extended address record uses these too.
  kOldID = 0,
  kOldName = 2,
  kOldStandardName = 3,
  kOldAddress1 = 4,
  kOldAddress2 = 5,
  kOldCity = 6,
  kOldState = 7,
  kOldPostalCode = 8,
  kOldAccount = 9,
  kOldPhone = 10,
  kOldDaysToPay = 11,
  kOldMerchantNumber = 12,

  kAddress1 = 60,
  kAddress2 = 61,
  kAddress3 = 62,
  kCity = 63,
  kCountry = 64,
  kDaysToPay = 65,
  kName = 67,
  kAccount = 68,
  kMerchantNumber = 69,
  kPhone = 71,
  kPostalCode = 72,
  kStandardName = 73,
  kState = 74,
  kID = 76,
  kDeleted = 78,
  kEntry = 79,  // The entry's own items follow it.
};

// These values form one unbroken run, 85 to 102, apart from every PayeeTag. The entry reader takes
// a tag outside the run as the end of the entry, so a tag added beyond either end also needs the
// bounds check there widened.
enum class EntryTag : uint16_t {
  kListID = 85,
  kPayeeID = 86,
  kScope = 87,
  kStandardName = 88,
  kDaysToPay = 89,
  kBID = 90,
  kUserID = 91,
  kSendStatus = 92,
  kName = 93,
  kAddress1 = 94,
  kAddress2 = 95,
  kAddress3 = 96,
  kCity = 97,
  kState = 98,
  kCountry = 99,
  kPostalCode = 100,
  kPhone = 101,
  kDaysWith = 102,
};

// The lines of an address, in the order in which they are stored.
struct AddressLine {
  OEString PayeeAddress::*field;
  PayeeTag tag;
  // Empty for a line that the older form did not have, which are address3 and country.
  std::optional<PayeeTag> old_tag;
  EntryTag entry_tag;
};

// Reading and writing of payees, entries and extended addresses all loop over this table, so a new
// address line needs one row here and a tag in each enum.
constexpr std::array kAddressLines = {
    AddressLine{&PayeeAddress::address1, PayeeTag::kAddress1, PayeeTag::kOldAddress1, EntryTag::kAddress1},
    AddressLine{&PayeeAddress::address2, PayeeTag::kAddress2, PayeeTag::kOldAddress2, EntryTag::kAddress2},
    AddressLine{&PayeeAddress::address3, PayeeTag::kAddress3, std::nullopt, EntryTag::kAddress3},
    AddressLine{&PayeeAddress::city, PayeeTag::kCity, PayeeTag::kOldCity, EntryTag::kCity},
    AddressLine{&PayeeAddress::state, PayeeTag::kState, PayeeTag::kOldState, EntryTag::kState},
    AddressLine{&PayeeAddress::country, PayeeTag::kCountry, std::nullopt, EntryTag::kCountry},
    AddressLine{&PayeeAddress::postal_code, PayeeTag::kPostalCode, PayeeTag::kOldPostalCode,
                EntryTag::kPostalCode},
    AddressLine{&PayeeAddress::phone, PayeeTag::kPhone, PayeeTag::kOldPhone, EntryTag::kPhone},
};

constexpr size_t kOldDaysToPayLength = 1;
constexpr size_t kMaxDumpLine = 255;

// False when the item is no line of the payee's own address.
bool ReadAddressLine(const TagItem& item, PayeeAddress& address) {
  const auto tag = item.Tag<PayeeTag>();
  for (const AddressLine& line : kAddressLines) {
    // An empty old_tag compares unequal to every tag, so such a line is found by its newer tag
    // alone. Tags 4 and 60, for example, both end up in address1.
    if (tag != line.tag && tag != line.old_tag) continue;
    item.Read(address.*line.field);
    return true;
  }
  return false;
}

// Each line goes out with its NUL.
template <typename... Args>
void DumpLine(AppIO& out, std::string_view format, const Args&... args) {
  // fmt takes the argument types from the arguments themselves, so %s accepts a string view that
  // has no terminating NUL.
  LogPiece(out, Cut(fmt::sprintf(format, args...), kMaxDumpLine));
}

std::string_view NameOf(BpPayee::SendStatus status) {
  switch (status) {
    case BpPayee::SendStatus::kNoAction: return "No Action";
    case BpPayee::SendStatus::kAdd: return "Add";
    case BpPayee::SendStatus::kModify: return "Modify";
    case BpPayee::SendStatus::kImplicitAdd: return "Implicit Add";
  }
  // Reached when the status holds a number that is none of the enumerators, which is possible
  // because it is read back from a stored record.
  return "*** UNKNOWN ***";
}

}  // namespace

// Writes the entry's items without the kEntry marker, which the payee writes just before. The
// entry's account is not among them; FillGaps sets it from the payee when a listed entry is read.
void BpPayee::OfxPayee::operator>>(TagBuff& record) const {
  record.Write(EntryTag::kPayeeID, m_ids.payee_id);
  record.Write(EntryTag::kListID, m_ids.list_id);
  record.Write(EntryTag::kScope, m_ids.scope);
  record.Write(EntryTag::kStandardName, m_ids.standard_name);
  record.Write(EntryTag::kDaysToPay, m_ids.days_to_pay);
  record.Write(EntryTag::kBID, m_bid);
  record.Write(EntryTag::kUserID, ZEB().EncryptPIIString(m_user_id));
  record.Write(EntryTag::kSendStatus, m_send_status);
  record.Write(EntryTag::kName, m_name);
  for (const AddressLine& line : kAddressLines) record.Write(line.entry_tag, m_address.*line.field);
  record.Write(EntryTag::kDaysWith, m_ids.days_with);
}

// The user id is encrypted in the store, so it is decrypted here once all items of the entry have
// been read, and cut to the length that a user id may have.
void BpPayee::OfxPayee::operator<<(TagItems::Iterator& item) {
  GetBpOfxPayeeBeforeUpgrade(item);
  m_user_id = Cut(ZEB().DecryptPIIString(m_user_id), kMaxUserIdLength);
}

// Reads the entry's items as they stand and leaves m_user_id in its stored form; operator<< builds
// on this and adds the decryption. The iterator is the caller's own and is moved past what was
// read.
void BpPayee::OfxPayee::GetBpOfxPayeeBeforeUpgrade(TagItems::Iterator& item) {
  for (; item != std::nullopt; ++item) {
    const TagItem& current = *item;
    const auto tag = current.Tag<EntryTag>();
    // Returns without advancing, so the caller still sees this item. With two entries in a row,
    // the first stops at tag 79 and the caller starts the second from it.
    if (tag < EntryTag::kListID || tag > EntryTag::kDaysWith) return;
    switch (tag) {
      case EntryTag::kListID: current.Read(m_ids.list_id); break;
      case EntryTag::kPayeeID: current.Read(m_ids.payee_id); break;
      case EntryTag::kScope: current.Read(m_ids.scope); break;
      case EntryTag::kStandardName: current.Read(m_ids.standard_name); break;
      case EntryTag::kDaysToPay: current.Read(m_ids.days_to_pay); break;
      case EntryTag::kBID: current.Read(m_bid); break;
      case EntryTag::kUserID: current.Read(m_user_id); break;
      case EntryTag::kSendStatus: current.Read(m_send_status); break;
      case EntryTag::kName: current.Read(m_name); break;
      case EntryTag::kDaysWith: current.Read(m_ids.days_with); break;
      // The tags left over in the range are the address lines, 94 to 101, which are looked up in
      // the table.
      default:
        for (const AddressLine& line : kAddressLines) {
          if (tag == line.entry_tag) current.Read(m_address.*line.field);
        }
    }
  }
}

// The payee's own fields must go out before the entries, because FillGaps copies the name, address
// and account into an entry as soon as that entry has been read.
void BpPayee::operator>>(TagBuff& record) const {
  record.Write(PayeeTag::kID, m_id);
  record.Write(PayeeTag::kName, m_name);
  for (const AddressLine& line : kAddressLines) record.Write(line.tag, m_address.*line.field);
  record.Write(PayeeTag::kAccount, m_account);
  record.Write(PayeeTag::kStandardName, m_standard_name);
  record.Write(PayeeTag::kMerchantNumber, m_merchant_number);
  record.Write(PayeeTag::kDaysToPay, m_days_to_pay);
  record.WriteFlag(PayeeTag::kDeleted, m_deleted);
  int16_t index = 0;
  for (const OfxPayee& entry : m_entries) {
    // The index is not read back: each marker simply appends an entry. The stored order is thus
    // the order in memory, which matters to RespondingServer, as it takes the first entry.
    record.Write(PayeeTag::kEntry, index++);
    entry >> record;
  }
}

void BpPayee::operator<<(TagItems record) {
  ReadRecord(record, &OfxPayee::operator<<);
}

// Differs from operator<< only in the entry reader it passes, so user ids stay as they were
// stored.
void BpPayee::GetBpPayeeBeforeUpgrade(TagItems record) {
  ReadRecord(record, &OfxPayee::GetBpOfxPayeeBeforeUpgrade);
}

// CleanData comes first because an item only sets the field it belongs to, and a field without an
// item would otherwise keep its value from before the read.
void BpPayee::ReadRecord(TagItems record, void (OfxPayee::*read_entry)(TagItems::Iterator&)) {
  CleanData();
  for (TagItems::Iterator next = record.begin(); next != record.end();) {
    const TagItem item = *next;
    // Advanced before the item is handled, since the entry reader must start at the item after the
    // marker. It stops at once if it is handed the marker itself, as 79 lies below its range.
    ++next;
    if (item.Is(PayeeTag::kEntry)) {
      OfxPayee& entry = m_entries.emplace_back();
      (entry.*read_entry)(next);
      FillGaps(entry);
    } else {
      ReadField(item);
    }
  }
}

void BpPayee::ReadField(const TagItem& item) {
  using Tag = PayeeTag;
  switch (item.Tag<Tag>()) {
    case Tag::kOldID:
    case Tag::kID: item.Read(m_id); break;
    case Tag::kOldName:
    case Tag::kName: item.Read(m_name); break;
    case Tag::kOldStandardName:
    case Tag::kStandardName: item.Read(m_standard_name); break;
    case Tag::kOldAccount:
    case Tag::kAccount: item.Read(m_account); break;
    case Tag::kOldMerchantNumber:
    case Tag::kMerchantNumber: item.Read(m_merchant_number); break;
    // Only the first character of the older text counts, so a text starting with "4" gives
    // ReadDays just "4".
    case Tag::kOldDaysToPay: m_days_to_pay = ReadDays(Cut(item.Text(), kOldDaysToPayLength)); break;
    case Tag::kDaysToPay: item.Read(m_days_to_pay); break;
    case Tag::kDeleted: item.Read(m_deleted); break;
    // The result is ignored on purpose: an item with an unknown tag is skipped and does not fail
    // the read.
    default: ReadAddressLine(item, m_address);
  }
}

// A server that lists the payee holds the payee's own values wherever the entry has none.
void BpPayee::FillGaps(OfxPayee& entry) const {
  // An entry without a list id keeps its gaps, so a blank name there still shows that the server
  // has not supplied one.
  if (entry.GetPayeeListID().IsEmpty()) return;
  if (entry.m_name.IsEmpty()) entry.m_name = m_standard_name;
  entry.m_address = entry.m_address.Or(m_address);
  entry.m_account = m_account;
}

// Fetches the name without reading the rest of the record. When there is no kName item, m_name is
// left alone and the result is false.
bool BpPayee::GetNameFromTagBuff(TagItems record) {
  const std::optional<TagItem> item = record.Find(PayeeTag::kName);
  if (item) item->Read(m_name);
  return item.has_value();
}

EP_PAYEE_REC BpPayee::ToEPayeeRec() const {
  EP_PAYEE_REC record;
  record.name = m_name;
  record.standard_name = m_standard_name;
  PutFlatAddress(m_address, record);
  record.account = m_account;
  record.days_to_pay = std::to_string(m_days_to_pay);
  record.merchant_number = m_merchant_number;
  return record;
}

// The payee through one server's eyes: the server's name fills both name fields, and the payee id
// it assigned stands in as the merchant number.
EP_PAYEE_REC BpPayee::ToEPayeeRecForBank(BID bid, std::string_view user_id) const {
  EP_PAYEE_REC record;
  record.name = GetName(bid, user_id);
  record.standard_name = record.name;
  PutFlatAddress(GetAddress(bid, user_id), record);
  record.account = GetAccount(bid, user_id);
  // The field stays blank when the lead time is unknown, so the host can tell that from a number
  // of days.
  if (const std::optional<int> days = GetLeadDays(bid, user_id)) record.days_to_pay = std::to_string(*days);
  record.merchant_number = GetPayeeID(bid, user_id);
  return record;
}

// Merges rather than replaces: a blank field in the record keeps the payee's value, so a host
// cannot clear a field this way. The id, the deleted mark and the entries are not touched.
void BpPayee::FromEPayeeRec(const EP_PAYEE_REC& record) {
  if (!record.name.IsEmpty()) m_name = record.name.View();
  if (!record.standard_name.IsEmpty()) m_standard_name = record.standard_name.View();
  m_address = WithFlatAddress({}, record).Or(m_address);
  if (!record.account.IsEmpty()) m_account = record.account.View();
  if (!record.days_to_pay.IsEmpty()) m_days_to_pay = ReadDays(record.days_to_pay.View());
  if (!record.merchant_number.IsEmpty()) m_merchant_number = record.merchant_number.View();
}

std::optional<EP_PAYEE_ADDR> GetExtendedPayeeAddr(int32_t id) {
  const std::optional<StoredRecord> record = ZEB().Load({RecordType::kExtendedPayeeAddress, ToRecordId(id)});
  if (!record) return std::nullopt;

  EP_PAYEE_ADDR flat;
  PayeeAddress address;
  bool any_field = false;
  for (const TagItem& item : record->Items()) {
    if (item.Is(PayeeTag::kOldID)) item.Read(flat.payee_id);
    // The |= matters, because it evaluates its right side for every item. A short-circuiting form
    // would stop storing address lines after the first one found. A record with no known item at
    // all counts as no address.
    any_field |= item.Is(PayeeTag::kOldID) || ReadAddressLine(item, address);
  }
  PutFlatAddress(address, flat);
  return any_field ? std::optional(flat) : std::nullopt;
}

// The id stored is the parameter, whatever payee id the flat address carries, and an earlier
// record under that id is replaced.
bool SetExtendedPayeeAddr(int32_t id, const EP_PAYEE_ADDR& address) {
  const PayeeAddress lines = WithFlatAddress({}, address);
  TagBuff body;
  body.Write(PayeeTag::kOldID, id);
  for (const AddressLine& line : kAddressLines) {
    // Lines without an older tag, address3 and country, are not stored in this record.
    if (line.old_tag) body.Write(*line.old_tag, lines.*line.field);
  }
  return ZEB().Save({RecordType::kExtendedPayeeAddress, ToRecordId(id)}, body,
                    ZEB_SEARCH_METHOD::kReplaceById);
}

void BpPayee::OfxPayee::DumpRec(AppIO& out) const {
  DumpLine(out, "\n           PayeeID: %s, PayeeListID: %s, IDScope: %s, m_daysToPay: %d",
           m_ids.payee_id.View(), m_ids.list_id.View(),
           m_ids.scope == OEPayeeIDScope::kGlobal ? "Global" : "User", m_ids.days_to_pay);
  DumpLine(out, "\n           StandardName: %s, SendStatus: %s, BID: %lu, UserID: %s",
           m_ids.standard_name.View(), NameOf(m_send_status), ToNumber(m_bid), m_user_id.View());
}

// Prints the payee's own values first and then one block per server entry; a payee without entries
// ends at the bare OFX heading.
void BpPayee::DumpRec(AppIO& out) const {
  DumpLine(out, "\n   Payee - Name: %s, Database ID: %ld %s", m_name.View(), m_id,
           m_deleted ? "*** DELETED ***" : "");
  DumpLine(out, "\n           Addr1: %s, Addr2: %s, Addr3: %s", GetAddress1().View(), GetAddress2().View(),
           GetAddress3().View());
  DumpLine(out, "\n           City: %s, State: %s, Post Code: %s, Country: %s, Phone: %s", GetCity().View(),
           GetState().View(), GetPostalCode().View(), GetCountry().View(), GetPhone().View());
  DumpLine(out, "\n           Payee Accounts: %s", m_account.View());
  DumpLine(out, "\n   RPX Info - Standard Name: %s, Days: %d, Merchant Number: %s", m_standard_name.View(),
           m_days_to_pay, m_merchant_number.View());
  DumpLine(out, "\n   OFX Info -");
  for (const OfxPayee& entry : m_entries) entry.DumpRec(out);
}

}  // namespace zentor
