// Bringing the payee file into line with what a server says about a payee.
#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/host/host_library.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_payees.h"

namespace zentor {
namespace {

// The host's own payee ids stay below this.
constexpr int32_t kFirstForeignPayeeID = 15000;

EBStatus StatusOfWrite(bool stored) {
  return stored ? EBStatus::kOk : EBStatus::kCannotStore;
}

EBStatus Rewrite(const BpPayee& payee) {
  return StatusOfWrite(UpdatePayeeRecById(payee.GetClientUID(), payee));
}

// An item's copy of the payee is as old as the item, and the answer to another user's item for the same payee
// may have changed the record since; a merge works on the record.
std::optional<BpPayee> StoredNow(const BpPayee* sent) {
  return sent != nullptr ? GetPayeeById(sent->GetClientUID()) : std::nullopt;
}

}  // namespace

std::pair<BID, OEString> BpPayee::RespondingServer() const {
  if (m_entries.empty()) return {kNoBID, OEString()};
  return {m_entries.front().m_bid, m_entries.front().m_user_id};
}

void BpPayee::MakeNameUnique() {
  m_standard_name = m_name;
  m_name = fmt::format("{}{{{}}}", m_name.View(), m_account.View());
}

std::optional<BpPayee> BpPayee::FindPayeeInFile(BID bid, std::string_view user_id) {
  const OEString12 list_id = GetPayeeListID(bid, user_id);
  bool name_is_taken = false;
  for (const BpPayee& stored : ZEBEPay::GetAllCached()) {
    const OfxPayee* entry = stored.FindOfxPayee(bid, user_id);
    const bool is_listed = entry != nullptr && !entry->GetPayeeListID().IsEmpty();
    if (is_listed && entry->GetPayeeListID() == list_id) return stored;
    if (!stored.GetStandardName().strcmpi(m_name)) continue;

    name_is_taken = true;
    // A bank knows a payee before it has given us its list id when it has moved from RPX, or when the answer
    // to the add, or to a payment that added it, never reached us.
    const bool owes_its_add = entry != nullptr && (entry->NeedToAdd() || entry->AddPending());
    if (!is_listed && stored.GetAccount(bid, user_id).strcmpi(m_account) &&
        stored.m_address.IsSamePlace(m_address) &&
        (owes_its_add || EBCache::IsBankRPXOFX(EBCache::MapBIDToHandle(bid)))) {
      return stored;
    }
  }
  if (name_is_taken) MakeNameUnique();
  return std::nullopt;
}

bool BpPayee::TakeListIDFromOthers(BID bid, std::string_view user_id) const {
  const OEString12 list_id = GetPayeeListID(bid, user_id);
  if (list_id.IsEmpty()) return true;
  std::vector<BpPayee> holders;
  for (const BpPayee& stored : ZEBEPay::GetAllCached()) {
    const OfxPayee* entry = stored.FindOfxPayee(bid, user_id);
    if (stored.m_id != m_id && entry != nullptr && entry->GetPayeeListID() == list_id)
      holders.push_back(stored);
  }
  bool all_stored = true;
  for (BpPayee& holder : holders) {
    holder.SetPayeeListID(bid, user_id, "");
    all_stored &= Rewrite(holder) == EBStatus::kOk;
  }
  return all_stored;
}

std::optional<BpPayee> BpPayee::FindOrphanEntry(const OEPayeeRs& response, BID bid) {
  const OEPayee* listed = response.GetPayee();
  if (listed == nullptr) return std::nullopt;
  const OEString& name = listed->GetName();
  const PayeeAddress address = PayeeAddress::Of(*listed);
  const auto is_orphan = [&](const OfxPayee& entry) {
    return entry.m_name.strcmpi(name) && entry.m_address.IsSamePlace(address) &&
           !EBCache::HasAnyAccountsSetForBillPay(entry.m_bid);
  };

  for (const BpPayee& stored : ZEBEPay::GetAllCached()) {
    if (std::ranges::none_of(stored.m_entries, is_orphan)) continue;
    BpPayee moved = stored;
    std::ranges::find_if(moved.m_entries, is_orphan)->ReplaceBID(bid);
    return moved;
  }
  return std::nullopt;
}

std::optional<BpPayee> BpPayee::ReassignOrphanEntry(const OEPayeeRs& response, BID bid) {
  const ScopedPayeeFile file;
  return FindOrphanEntry(response, bid);
}

std::optional<BpPayee> BpPayee::FindMatchingPayee(const OEPayeeRs& response, BID bid,
                                                  std::string_view user_id) {
  const ScopedPayeeFile file;
  std::optional<BpPayee> match = FindPayeeInFile(bid, user_id);
  return match ? match : ReassignOrphanEntry(response, bid);
}

BpPayee::Agreement BpPayee::MatchesPayeeRs(const OEPayeeRs& response, BID bid,
                                           std::string_view user_id) const {
  const OfxPayee* entry = FindOfxPayee(bid, user_id);
  const OEPayee* listed = response.GetPayee();
  if (entry == nullptr || listed == nullptr) return Agreement::kDiffers;
  PayeeAddress address = PayeeAddress::Of(*listed);
  address.country = entry->m_address.country;  // Not compared.
  if (entry->m_name != listed->GetName() || entry->m_address != address) return Agreement::kDiffers;

  const OfxPayee::ServerValues& held = entry->m_ids;
  OfxPayee::ServerValues given;
  if (const OEExtendedPayee* extended = response.GetExtendedPayee()) {
    given.scope = extended->GetIdScope();
    given.days_to_pay = extended->GetDaysToPay();
    given.days_with =
        extended->GetVarnDaysWith() != kDaysNotSet ? extended->GetVarnDaysWith() : held.days_with;
  }
  return held.scope == given.scope && held.days_to_pay == given.days_to_pay &&
                 held.days_with == given.days_with
             ? Agreement::kAgrees
             : Agreement::kOnlyExtendedValuesDiffer;
}

bool BpPayee::RenumberMatchedPayee(const OEPayeeRs& response) {
  if (m_entries.empty()) return false;
  const auto [bid, user_id] = RespondingServer();
  std::optional<BpPayee> match = FindMatchingPayee(response, bid, user_id);
  if (!match || match->m_id < kFirstForeignPayeeID) return false;

  const int32_t old_id = std::exchange(match->m_id, OlGetNextAutoID(RecordType::kPayee));
  const ScopedPayeeFile file;
  return match->m_id != 0 && UpdatePayeeRecById(old_id, *match);
}

BpPayee::Agreement BpPayee::IsNewFromPayeeRs(const OEPayeeRs& response) {
  if (m_entries.empty()) return Agreement::kDiffers;
  const auto [bid, user_id] = RespondingServer();
  const std::optional<BpPayee> match = FindMatchingPayee(response, bid, user_id);
  return match ? match->MatchesPayeeRs(response, bid, user_id) : Agreement::kDiffers;
}

BpPayee::MergeResult BpPayee::AddAsNewPayee() {
  // A standard payee may come with no name but the server's, and a payee is chosen by its name.
  if (m_name.IsEmpty() && !m_entries.empty()) {
    m_name = m_entries.front().m_ids.standard_name;
    if (FindPayee(m_name)) MakeNameUnique();
  }
  if (m_standard_name.IsEmpty()) m_standard_name = m_name;
  const bool added = AddPayee(*this);
  return {StatusOfWrite(added), added};
}

// Makes the stored payee's entry say what the server said, with nothing left to send.
void BpPayee::MergeInto(BpPayee& stored, BID bid, std::string_view user_id) const {
  const bool had_entry = stored.HasOfxPayee(bid, user_id);
  if (OfxPayee* entry = stored.GetOrAddOfxPayee(bid, user_id)) {
    const OfxPayee* answered = FindOfxPayee(bid, user_id);
    OfxPayee::ServerValues& values = entry->m_ids;
    values.payee_id = GetPayeeID(bid, user_id);
    values.list_id = GetPayeeListID(bid, user_id);
    values.days_to_pay = GetDaysToPay(bid, user_id);
    values.scope = answered != nullptr ? answered->m_ids.scope : OEPayeeIDScope::kUser;
    values.days_with = static_cast<uint16_t>(GetDaysWith(bid, user_id));
    if (had_entry) values.standard_name = GetStandardName();
    entry->ClearSendStatus();
  }
  stored.SetBankAccount(bid, user_id, GetAccount(bid, user_id));
  stored.CopyBankView(bid, user_id, *this);
}

BpPayee::MergeResult BpPayee::ProcessAddRs(BpPayee* sent) {
  const ScopedPayeeFile file;
  const auto [bid, user_id] = RespondingServer();
  std::optional<BpPayee> match = StoredNow(sent);
  if (sent == nullptr) {
    match = FindPayeeInFile(bid, user_id);
    // A bank may rename a payee that it lists, but one whose list was reset hands a list id out again: under
    // another name and account it adds another payee, and the one that held the id here is named by name and
    // address until the bank lists it again.
    if (match && !m_name.IsEmpty() && !match->GetName(bid, user_id).strcmpi(m_name) &&
        !match->GetAccount(bid, user_id).strcmpi(m_account)) {
      match->SetPayeeListID(bid, user_id, "");
      if (Rewrite(*match) != EBStatus::kOk) return {EBStatus::kCannotStore};
      match = FindPayeeInFile(bid, user_id);
    }
    if (!match) return AddAsNewPayee();
    match->InitOfxPayee(bid, user_id);
    m_id = match->m_id;
  }
  BpPayee& stored = match ? *match : *sent;
  MergeInto(stored, bid, user_id);
  return {Rewrite(stored)};
}

BpPayee::MergeResult BpPayee::ProcessModifyRs(BpPayee* sent, ChangedBy changed_by) {
  const ScopedPayeeFile file;
  const auto [bid, user_id] = RespondingServer();
  const bool by_another_client = changed_by == ChangedBy::kAnotherClient;
  std::optional<BpPayee> match = StoredNow(sent);
  if (sent == nullptr) {
    match = FindPayeeInFile(bid, user_id);
    if (!match) return AddAsNewPayee();
    if (by_another_client && !(match->GetName(bid, user_id).strcmpi(m_name) &&
                               match->GetAccount(bid, user_id).strcmpi(m_account))) {
      // Under another name or account it is another payee, and takes over the list entry.
      if (!match->DeleteOfxPayee(bid, user_id, /*file_is_open=*/true)) return {EBStatus::kCannotStore};
      if (FindPayee(m_name)) MakeNameUnique();
      return AddAsNewPayee();
    }
    m_id = match->m_id;
  }

  BpPayee& stored = match ? *match : *sent;
  MergeInto(stored, bid, user_id);
  if (by_another_client) {
    stored.m_address = m_address;
    stored.PrepareToModify();
    stored.ClearSendStatus(bid, user_id);
  }
  stored.DeleteSecondOfxPayee(bid, user_id);
  return {Rewrite(stored)};
}

EBStatus BpPayee::ProcessDeleteRs(BpPayee* sent) {
  const ScopedPayeeFile file;
  const std::pair<BID, OEString> server = RespondingServer();
  const auto& [bid, user_id] = server;
  // Without a record there is nothing left to delete: another user's answer has already removed it.
  std::optional<BpPayee> stored = sent == nullptr ? FindPayeeInFile(bid, user_id) : StoredNow(sent);
  if (!stored) return EBStatus::kOk;

  const auto is_servers = [&](const OfxPayee& entry) {
    return entry.IsExactlyFor(server.first, server.second);
  };
  const auto first = std::ranges::find_if(stored->m_entries, is_servers);
  OfxPayee removed = first != stored->m_entries.end() ? *first : OfxPayee(bid, user_id);
  std::erase_if(stored->m_entries, is_servers);
  if (!stored->m_entries.empty()) return Rewrite(*stored);

  if (OlIsPayeeInOLVXOutbox(*stored, bid, user_id)) {
    // The waiting payment will add the payee to the server's list again.
    removed.m_ids.list_id = {};
    stored->AddOfxPayee(std::move(removed));
    return Rewrite(*stored);
  }
  return StatusOfWrite(!OlPayeeDeleteNotify(stored->m_id) || DeletePayeeRecById(stored->m_id));
}

// Lets the backup of the server's entry take its place, and returns the name that the server holds.
std::string BpPayee::RestoreEntry(BID bid, std::string_view user_id) {
  const OfxPayee::ServerValues values = EntryOrOneOwingAnAdd(bid, user_id).m_ids;
  RemoveOfxPayee(bid, user_id);
  OfxPayee* entry = GetOrAddOfxPayee(bid, user_id);
  if (entry == nullptr) return {};
  entry->m_ids = values;
  if (entry->NeedToModify()) entry->ClearSendStatus();
  return (entry->m_name.IsEmpty() ? values.standard_name : entry->m_name).Str();
}

std::optional<std::string> BpPayee::ProcessFailedRs(BpPayee* sent, BID bid, std::string_view user_id) const {
  if (sent == nullptr) return std::nullopt;
  const ScopedPayeeFile file;
  std::optional<BpPayee> stored = StoredNow(sent);
  if (stored) sent = &*stored;
  // The refusal is reported in any case. When a rewrite fails, the next run only asks again.
  if (!sent->NeedToModifyAtBank(bid, user_id)) {
    sent->m_deleted = false;
    for (OfxPayee& entry : sent->m_entries) entry.ClearSendStatus();
    std::ignore = Rewrite(*sent);
    return std::nullopt;
  }

  std::string name = sent->RestoreEntry(bid, user_id);
  std::ignore = Rewrite(*sent);
  if (name.empty()) name = sent->GetStandardName().Str();
  return "Modification failed for payee " + name +
         " at this FI. The payee's address "
         "information at this bank has been restored to its previous values. If this is not "
         "correct, try changing the name of the payee slightly and resubmitting the request.";
}

}  // namespace zentor
