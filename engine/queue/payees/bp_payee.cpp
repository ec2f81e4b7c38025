// A payee's entries, views and OFX objects. Its records are in payee_records.cpp, and what a response does to
// the payee file in payee_reconciliation.cpp.
#include "engine/queue/payees/bp_payee.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/directory/profiles/ol_message_sets.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/payees/zeb_epay.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/objects/oe_payees.h"

namespace zentor {
namespace {

// Returns a reference to one of its arguments, so both must outlive its use. The calls below pass
// members of the payee or of an entry.
const OEString& FirstNotEmpty(const OEString& text, const OEString& fallback) {
  return text.IsEmpty() ? fallback : text;
}

// The bank and user of every account.
std::vector<std::pair<BID, std::string>> Servers() {
  std::vector<std::pair<BID, std::string>> servers;
  // One pair for each account, so two accounts of one user at one bank give the same pair twice.
  // The Prepare methods bear that, because the second pass finds the entry that the first one
  // left.
  for (const AcctInfoListItem& account : EBCache::GetAcctInfoList(/*reset=*/true)) {
    servers.emplace_back(account.bid, account.ssn);
  }
  return servers;
}

// Gives the request the payee's own name and address, not a bank's view of them. The pointer is
// read again after SetPayee, and nothing is filled if the request still has no aggregate.
void GivePayee(const BpPayee& payee, OEPayeeBase& request) {
  if (request.GetPayee() == nullptr) request.SetPayee(TheOEDataObjFactory().NewPayee());
  if (OEPayee* aggregate = request.GetPayee()) payee >> *aggregate;
}

}  // namespace

// An emptied name or address makes the bank views fall back to the payee's own, and unset days
// make them fall back to the bank's profile. The ids stay, so a modify request can still name the
// payee by its list id.
void BpPayee::OfxPayee::ClearAddress() {
  m_name = {};
  m_address = {};
  m_ids.days_to_pay = m_ids.days_with = kDaysNotSet;
}

bool BpPayee::OfxPayee::IsFor(BID bid, std::string_view user_id) const {
  return m_bid == bid && (user_id.empty() || m_user_id == user_id);
}

// Unlike IsFor, an empty user ID matches just an entry whose own user ID is empty. DeleteOfxPayee
// relies on this to leave other users' entries alone.
bool BpPayee::OfxPayee::IsExactlyFor(BID bid, std::string_view user_id) const {
  return m_bid == bid && m_user_id == user_id;
}

PayeeAddress BpPayee::GetAddress(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  return entry != nullptr ? entry->m_address.Or(m_address) : m_address;
}

OEString BpPayee::GetName(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  return entry != nullptr ? FirstNotEmpty(entry->m_name, m_standard_name) : m_standard_name;
}

// Tries three names in turn: the entry's standard name, the payee's standard name, then the
// payee's plain name.
OEString BpPayee::GetStandardName(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  return entry != nullptr ? FirstNotEmpty(entry->m_ids.standard_name, GetStandardName()) : GetStandardName();
}

OEString BpPayee::GetAccount(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  return entry != nullptr ? FirstNotEmpty(entry->m_account, m_account) : m_account;
}

OEString12 BpPayee::GetPayeeID(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  return entry != nullptr ? entry->GetPayeeID() : OEString12();
}

OEString12 BpPayee::GetPayeeListID(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  return entry != nullptr ? entry->GetPayeeListID() : OEString12();
}

// An entry with unset days does not fall back to the payee's own count while the bank has a
// profile. With the entry unset, 5 days on the payee and a profile default of 3, the result is 3;
// without a profile it is 5.
uint16_t BpPayee::GetDaysToPay(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  const uint16_t days = entry != nullptr ? entry->m_ids.days_to_pay : m_days_to_pay;
  if (days != kDaysNotSet) return days;
  const OlBillPayMessageSetV1* profile = EBCache::GetBillPayProfileForBID(bid);
  return profile != nullptr ? profile->GetDefaultDaysToPay() : m_days_to_pay;
}

int16_t BpPayee::GetDaysWith(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  const uint16_t days = entry != nullptr ? entry->m_ids.days_with : kDaysNotSet;
  const OlBillPayMessageSetV1* profile =
      days == kDaysNotSet ? EBCache::GetBillPayProfileForBID(bid) : nullptr;
  // With neither days nor a profile, the cast turns kDaysNotSet, 0xFFFF, into -1, which
  // GetLeadDays tests for.
  return profile != nullptr ? profile->GetVarnDfltDaysWith() : static_cast<int16_t>(days);
}

// An empty result means that the date model counts no lead days. It does not mean that the days
// are unset: those come back as 65535 or -1 from the methods called here.
std::optional<int> BpPayee::GetLeadDays(BID bid, std::string_view user_id) const {
  switch (EBCache::GetPmtDateModel(bid)) {
    case PmtDateModel::kDueDate: return GetDaysToPay(bid, user_id);
    case PmtDateModel::kProcessingDate: return 0;
    case PmtDateModel::kDaysWithOrToPay:
      // Zero is a valid count, so just a negative value moves on to the days to pay.
      if (const int days = GetDaysWith(bid, user_id); days >= 0) return days;
      return GetDaysToPay(bid, user_id);
    case PmtDateModel::kDaysWith: return GetDaysWith(bid, user_id);
    default: return std::nullopt;
  }
}

bool BpPayee::HasOFXPayeeInfo(BID bid, std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  // Empty values of the entry are replaced by the payee's own before comparing, so a server that
  // gave no name or address does not count as holding another one.
  return entry != nullptr && (FirstNotEmpty(entry->m_name, GetStandardName()) != GetStandardName() ||
                              entry->m_address.Or(m_address) != m_address);
}

bool BpPayee::IsStandardMerchant() const {
  return std::ranges::any_of(m_entries, [](const OfxPayee& entry) { return !entry.GetPayeeID().IsEmpty(); });
}

size_t BpPayee::IndexOfEntry(BID bid, std::string_view user_id, size_t skip) const {
  // `skip` goes down only at a matching entry, since && stops before it otherwise. For entries of
  // users A, B, A and a search for A with skip 1, index 0 lowers skip to 0, index 1 leaves it, and
  // index 2 is returned.
  size_t index = 0;
  while (index < m_entries.size() && !(m_entries[index].IsFor(bid, user_id) && skip-- == 0)) ++index;
  return index;
}

// An index equal to the size, which IndexOfEntry gives when it finds nothing, is ignored, so
// callers need no check of their own.
void BpPayee::RemoveEntryAt(size_t index) {
  if (index < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

const BpPayee::OfxPayee* BpPayee::FindOfxPayee(BID bid, std::string_view user_id) const {
  const size_t index = IndexOfEntry(bid, user_id);
  return index < m_entries.size() ? &m_entries[index] : nullptr;
}

BpPayee::OfxPayee* BpPayee::FindOfxPayee(BID bid, std::string_view user_id) {
  const size_t index = IndexOfEntry(bid, user_id);
  return index < m_entries.size() ? &m_entries[index] : nullptr;
}

// The backup is known by its place alone: it must stand behind the entry that it copies. Pass a
// user ID, because with an empty one another user's entry at the same bank can be the second
// match.
const BpPayee::OfxPayee* BpPayee::FindSecondOfxPayee(BID bid, std::string_view user_id) const {
  const size_t index = IndexOfEntry(bid, user_id, /*skip=*/1);
  return index < m_entries.size() ? &m_entries[index] : nullptr;
}

void BpPayee::BackupOfxPayee(BID bid, std::string_view user_id) {
  // An earlier backup is kept, so several modifications before an answer still go back to the
  // values held before the first of them.
  if (FindSecondOfxPayee(bid, user_id) != nullptr) return;
  // AddOfxPayee takes its argument by value, so the copy is complete before the vector can grow
  // and move the entry it came from.
  if (const OfxPayee* entry = GetOrAddOfxPayee(bid, user_id)) AddOfxPayee(*entry);
}

void BpPayee::DeleteSecondOfxPayee(BID bid, std::string_view user_id) {
  RemoveEntryAt(IndexOfEntry(bid, user_id, /*skip=*/1));
}

// If a backup stands behind the removed entry, the backup becomes the one that later lookups find.
void BpPayee::RemoveOfxPayee(BID bid, std::string_view user_id) {
  RemoveEntryAt(IndexOfEntry(bid, user_id));
}

BpPayee::OfxPayee& BpPayee::AddEntry(BID bid, std::string_view user_id, SendStatus status) {
  OfxPayee entry(bid, user_id);
  // Starting from the payee's own days keeps GetDaysToPay giving the same answer as it did before
  // there was an entry.
  entry.m_ids.days_to_pay = m_days_to_pay;
  entry.SetSendStatus(status);
  return m_entries.emplace_back(std::move(entry));
}

BpPayee::OfxPayee* BpPayee::GetOrAddOfxPayee(BID bid, std::string_view user_id) {
  if (OfxPayee* entry = FindOfxPayee(bid, user_id)) return entry;
  // The new entry owes nothing, so storing a server's value through a setter does not cause a
  // request.
  return bid != kNoBID ? &AddEntry(bid, user_id, SendStatus::kNoAction) : nullptr;
}

// A server without an entry has not heard of the payee, so the new entry owes it an add. Adding
// can move the other entries, which ends earlier references to them.
BpPayee::OfxPayee& BpPayee::EntryOrOneOwingAnAdd(BID bid, std::string_view user_id) {
  OfxPayee* entry = FindOfxPayee(bid, user_id);
  return entry != nullptr ? *entry : AddEntry(bid, user_id, SendStatus::kAdd);
}

bool BpPayee::DeleteOfxPayee(BID bid, std::string_view user_id, bool file_is_open) {
  const auto entry =
      std::ranges::find_if(m_entries, [&](const OfxPayee& held) { return held.IsExactlyFor(bid, user_id); });
  // Having no such entry counts as success, and the file is not touched.
  if (entry == m_entries.end()) return true;
  m_entries.erase(entry);

  // Held in an optional at function scope, so that a file opened here stays open until the store
  // call in the return statement is done.
  std::optional<ScopedPayeeFile> file;
  if (!file_is_open) file.emplace();
  return m_entries.empty() ? DeletePayeeRecById(m_id) : UpdatePayeeRecById(m_id, *this);
}

bool BpPayee::ForgetServerOf(BID bid, std::string_view user_id) {
  // A deleted payee must not be added at the new server, so its entry goes instead of being reset.
  if (IsDeleted()) return DeleteOfxPayee(bid, user_id);
  OfxPayee* entry = FindOfxPayee(bid, user_id);
  if (entry == nullptr) return true;
  // Clears the list and payee ids too, which ClearAddress leaves. Otherwise requests to the new
  // server would carry the old one's ids.
  entry->m_ids = {};
  entry->ClearAddress();
  entry->PrepareToAdd();
  const ScopedPayeeFile file;
  return UpdatePayeeRecById(m_id, *this);
}

void BpPayee::SetPayeeID(BID bid, std::string_view user_id, std::string_view payee_id) {
  if (OfxPayee* entry = GetOrAddOfxPayee(bid, user_id)) entry->m_ids.payee_id = payee_id;
}

void BpPayee::SetPayeeListID(BID bid, std::string_view user_id, std::string_view list_id) {
  if (OfxPayee* entry = GetOrAddOfxPayee(bid, user_id)) entry->m_ids.list_id = list_id;
}

void BpPayee::SetDaysToPay(BID bid, std::string_view user_id, uint16_t days) {
  if (OfxPayee* entry = GetOrAddOfxPayee(bid, user_id)) entry->m_ids.days_to_pay = days;
}

void BpPayee::SetStandardName(BID bid, std::string_view user_id, std::string_view name) {
  // Without an entry, as for BID 0, the value goes to the payee itself. SetBankAccount does the
  // same with the account.
  OfxPayee* entry = GetOrAddOfxPayee(bid, user_id);
  (entry != nullptr ? entry->m_ids.standard_name : m_standard_name) = name;
}

void BpPayee::SetBankAccount(BID bid, std::string_view user_id, std::string_view account) {
  OfxPayee* entry = GetOrAddOfxPayee(bid, user_id);
  (entry != nullptr ? entry->m_account : m_account) = account;
}

void BpPayee::SetOfxPayeeAddress(BID bid, std::string_view user_id, const OEPayee& payee) {
  if (OfxPayee* entry = GetOrAddOfxPayee(bid, user_id)) {
    entry->m_name = payee.GetName();
    entry->m_address = PayeeAddress::Of(payee);
  }
}

void BpPayee::CopyBankView(BID bid, std::string_view user_id, const BpPayee& other) {
  if (OfxPayee* entry = GetOrAddOfxPayee(bid, user_id)) {
    // These values have the other payee's fallbacks already applied, so this entry can receive a
    // name that was the other payee's own.
    entry->m_name = other.GetName(bid, user_id);
    entry->m_address = other.GetAddress(bid, user_id);
  }
}

void BpPayee::ClearSendStatus(BID bid, std::string_view user_id) {
  if (OfxPayee* entry = FindOfxPayee(bid, user_id)) entry->ClearSendStatus();
}

void BpPayee::SetAddPending(BID bid, std::string_view user_id) {
  if (OfxPayee* entry = FindOfxPayee(bid, user_id); entry != nullptr && entry->NeedToAdd()) {
    entry->SetAddPending();
  }
}

void BpPayee::PrepareToAdd() {
  // Called for its side effect: servers without an entry get one that owes an add, and existing
  // entries keep their status.
  for (const auto& [bid, user_id] : Servers()) EntryOrOneOwingAnAdd(bid, user_id);
}

void BpPayee::PrepareToModify() {
  for (const auto& [bid, user_id] : Servers()) {
    // An owed add must not become a modify, since the server has no payee to change yet. This also
    // covers an entry made just now.
    if (OfxPayee& entry = EntryOrOneOwingAnAdd(bid, user_id); !entry.NeedToAdd()) entry.PrepareToModify();
  }
}

void BpPayee::PrepareToModifyAll() {
  for (const auto& [bid, user_id] : Servers()) {
    // A server that is still owed the add has nothing to go back to, and gets the new values with it.
    const OfxPayee& found = EntryOrOneOwingAnAdd(bid, user_id);
    if (found.NeedToAdd() || !found.GetPayeeID().IsEmpty()) continue;
    // The copy is taken before the clearing, so it keeps the server's name, address, days and old
    // status, while the first entry loses them and owes the modify.
    BackupOfxPayee(bid, user_id);
    // Looked up again because the backup may have made the vector grow, which leaves `found`
    // dangling.
    OfxPayee& entry = EntryOrOneOwingAnAdd(bid, user_id);
    entry.ClearAddress();
    entry.PrepareToModify();
  }
}

bool BpPayee::PrepareToDelete() {
  m_deleted = true;
  // A server still owed the add does not know the payee, so it needs no delete request. Entries
  // that remain each stand for a server to tell, and the caller must then store the payee.
  std::erase_if(m_entries, [](const OfxPayee& entry) { return entry.NeedToAdd(); });
  if (!m_entries.empty()) return true;
  const ScopedPayeeFile file;
  return DeletePayeeRecById(m_id);
}

bool BpPayee::NeedToAddAtBank(BID bid, std::string_view user_id) {
  // The deleted flag is tested first, so that asking about a deleted payee does not make a new
  // entry, which would look like an owed delete.
  return !m_deleted && EntryOrOneOwingAnAdd(bid, user_id).NeedToAdd();
}

bool BpPayee::NeedToModifyAtBank(BID bid, std::string_view user_id) {
  // An entry made by this call owes an add, so the answer for it is false.
  return !m_deleted && EntryOrOneOwingAnAdd(bid, user_id).NeedToModify();
}

bool BpPayee::NeedToDeleteAtBank(BID bid, std::string_view user_id) const {
  return m_deleted && HasOfxPayee(bid, user_id);
}

void BpPayee::operator>>(OEPayee& payee) const {
  payee.SetName(GetStandardName());
  m_address.Fill(payee);
}

void BpPayee::FillOEPayeeForBank(OEPayee& payee, BID bid, std::string_view user_id) const {
  payee.SetName(GetStandardName(bid, user_id));
  GetAddress(bid, user_id).Fill(payee);
}

void BpPayee::FillFromOEPayee(const OEPayee* payee) {
  if (payee == nullptr || !m_name.IsEmpty()) return;
  // Both names start alike, so changing m_name alone later leaves the response's name as the
  // standard name, the one that operator>> sends.
  m_name = m_standard_name = payee->GetName();
  m_address = PayeeAddress::Of(*payee);
}

void BpPayee::SetExtendedPayee(const OEExtendedPayee* extended, BID bid, std::string_view user_id) {
  // The null test comes first, so that a response without an extended payee does not create an
  // entry.
  OfxPayee* entry = extended != nullptr ? GetOrAddOfxPayee(bid, user_id) : nullptr;
  if (entry == nullptr) return;
  OfxPayee::ServerValues& values = entry->m_ids;
  values.payee_id = extended->GetPayeeId();
  values.scope = extended->GetIdScope();
  values.standard_name = extended->GetName();
  values.days_to_pay = extended->GetDaysToPay();
  // The tag is optional. Without it the bank's default is stored, and without a profile the
  // earlier value stays.
  if (extended->ValidateTag(OETagID::kVarnDaysWith)) {
    values.days_with = extended->GetVarnDaysWith();
  } else if (const OlBillPayMessageSetV1* profile = EBCache::GetBillPayProfileForBID(bid)) {
    // A default of -1 becomes 0xFFFF here, which is kDaysNotSet.
    values.days_with = static_cast<uint16_t>(profile->GetVarnDfltDaysWith());
  }
}

void BpPayee::FillPayeeRq(OEPayeeRq& request, BID bid, std::string_view user_id) const {
  // A payee id is enough to name a standard payee; any other is described by name and address.
  if (const OEString12 payee_id = GetPayeeID(bid, user_id); !payee_id.IsEmpty()) {
    request.SetPayeeId(payee_id);
  } else {
    GivePayee(*this, request);
  }
  request.SetPayAcct(GetAccount(bid, user_id));
}

void BpPayee::FillPayeeModifyRq(OEPayeeModifyRq& request, BID bid, std::string_view user_id) const {
  request.SetPayeeListId(GetPayeeListID(bid, user_id));
  GivePayee(*this, request);
  // Takes the payee's own account, not the bank's view as FillPayeeRq does, because the entry may
  // still hold the account from the server's last answer.
  request.SetPayAcct(m_account);
}

void BpPayee::FillPayeeDeleteRq(OEPayeeDeleteRq& request, BID bid, std::string_view user_id) const {
  request.SetPayeeListId(GetPayeeListID(bid, user_id));
}

// Shared by the add and modify responses. The payee's own name and address are filled just where
// it has no name, while the entry takes the server's version whenever the response has a payee.
void BpPayee::MergeResponse(const OEPayeeRsBase& response, BID bid, std::string_view user_id) {
  SetPayeeListID(bid, user_id, response.GetPayeeListId());
  FillFromOEPayee(response.GetPayee());
  if (const OEPayee* payee = response.GetPayee()) SetOfxPayeeAddress(bid, user_id, *payee);
  SetExtendedPayee(response.GetExtendedPayee(), bid, user_id);
  // The response's first account replaces both the payee's own and the entry's, so the two agree
  // afterwards.
  m_account = response.GetPayAcct(0);
  SetBankAccount(bid, user_id, response.GetPayAcct(0));
}

void BpPayee::MergePayeeRs(const OEPayeeRs& response, BID bid, std::string_view user_id) {
  MergeResponse(response, bid, user_id);
}

void BpPayee::MergeModifyRs(const OEPayeeModifyRs& response, BID bid, std::string_view user_id) {
  MergeResponse(response, bid, user_id);
}

// Takes just the list id from the response, so the payee's name, address and account stay as they
// were.
void BpPayee::MergeDeleteRs(const OEPayeeDeleteRs& response, BID bid, std::string_view user_id) {
  SetPayeeListID(bid, user_id, response.GetPayeeListId());
}

}  // namespace zentor
