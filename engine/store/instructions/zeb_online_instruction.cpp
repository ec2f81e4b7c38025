#include "engine/store/instructions/zeb_online_instruction.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/conversions.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/online_instruction.h"
#include "engine/queue/queue_types.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/oe_utility.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using Start = OnlineInstruction::Start;

// The customer's account with the payee: as the bank gave it, else as it was sent.
std::string_view PayeeAccountOf(const BpPayment& payment) {
  const std::string_view given = Trim(payment.GetPayAccount().View());
  return given.empty() ? Trim(payment.GetAccount().View()) : given;
}

bool IsSameDayWhereBothGiveOne(const OEDateTime& one, const OEDateTime& other) {
  return !one.IsValidDate() || !other.IsValidDate() ||
         (one.Year() == other.Year() && one.Month() == other.Month() && one.Day() == other.Day());
}

// The headers of one record type.
struct HeaderCache {
  std::vector<Instruction_Cache>::iterator SearchByUid(RegisterID id) {
    return std::ranges::lower_bound(headers, id, {}, &Instruction_Cache::register_id);
  }
  Instruction_Cache* Find(RegisterID id) {
    const auto found = SearchByUid(id);
    return found != headers.end() && found->register_id == id ? &*found : nullptr;
  }

  std::vector<Instruction_Cache> headers;
  bool clean = false;
  // The places in `headers` of those that hold each server id, in their order. Made at the first lookup
  // after the headers change, so that a list that asks of every record reads them once.
  std::optional<std::unordered_map<std::string, std::vector<size_t>>> by_server_id;
};

std::map<RecordType, HeaderCache> g_caches;
HeaderCache* g_current_cache = nullptr;

HeaderCache& SelectCache(RecordType type) {
  g_current_cache = &g_caches[type];
  return *g_current_cache;
}

Instruction_Cache HeaderOf(const OnlineInstruction& instruction) {
  Instruction_Cache header;
  instruction.FillInstructionCacheInfo(header);
  return header;
}

uint32_t RpxIdOf(const Instruction_Cache& header) {
  return OnlineInstruction::ToRPXTransUID(header.trans_uid);
}

// Empty where neither its account nor its reporter is known.
std::string OwnerOf(const Instruction_Cache& header) {
  std::string owner = EBCache::SSNFromAcctRef(header.account).value_or("");
  if (owner.empty()) owner = header.reported_by.user_id.Str();
  return owner;
}

// An instruction whose account and reporter are both unknown belongs to no other user either.
bool IsOfUser(const Instruction_Cache& header, std::string_view user) {
  const std::string owner = OwnerOf(header);
  return user.empty() || owner.empty() || owner == user;
}

// Each server numbers its instructions on its own, so another server's ids say nothing of its own: a bank's
// new provider, or another address, which may be another server, until it answers about them. Where either
// address is not known, what the bank left with an earlier provider is another server's.
bool HoldsServerId(const Instruction_Cache& header, std::string_view server_id, std::string_view address) {
  if (header.server_id != server_id) return false;
  if (!header.server_address.IsEmpty() && !address.empty()) return header.server_address == address;
  return (header.local_state & local_state::kObsolete) == 0;
}

bool TakesAmount(INSTRUCTION_EVENT_TYPE event) {
  return event == INSTRUCTION_EVENT_TYPE::kUserChange || event == INSTRUCTION_EVENT_TYPE::kRepeatingChange;
}

}  // namespace

ZEBOnlineInstruction::ZEBOnlineInstruction(RecordType type, std::string_view file) : ZEB(file) {
  InitializeCacheIndex(type);
}

std::string ZEBOnlineInstruction::BuildRecDesc(RegisterID id) const {
  return UIDToString(id);
}

std::optional<StoredRecord> ZEBOnlineInstruction::LoadHistory(RegisterID id) {
  return Load({GetStorageType(), kAnyId, BuildRecDesc(id)});
}

bool ZEBOnlineInstruction::Get(RegisterID id, OnlineInstruction& target, AsOf as_of) {
  const std::optional<StoredRecord> record = LoadHistory(id);
  if (!record) return false;
  if (as_of == AsOf::kLastAcknowledged) {
    if (const std::optional<size_t> last_ack = target.GetLastAckEvent(record->Items())) {
      return target.GetEvent(record->Items(), *last_ack, Start::kAsItIs);
    }
  }
  if (as_of == AsOf::kLastSent) {
    std::optional<size_t> last_sent;
    const size_t events = target.GetEventCount(record->Items());
    for (size_t event = 0; event < events; ++event) {
      if (!target.GetEvent(record->Items(), event, Start::kCleared)) return false;
      const std::string_view uid = Trim(target.GetTransUID().View());
      if (target.GetCreationDate().IsValidDate() && target.GetTxAction() == INSTRUCTION_ACTION::kAdd &&
          target.WasSent() && !uid.empty() && !OnlineInstruction::IsRPXTransUID(uid)) {
        last_sent = event;
      }
    }
    return last_sent && target.GetEvent(record->Items(), *last_sent, Start::kCleared);
  }
  return target.GetLatestEvent(record->Items());
}

bool ZEBOnlineInstruction::Get(OnlineInstruction& target, Position position) {
  const std::optional<StoredRecord> record = Load({GetStorageType()}, position);
  return record && target.GetLatestEvent(record->Items());
}

bool ZEBOnlineInstruction::GetByIndex(size_t index, OnlineInstruction& target) {
  for (const StoredRecord& record : Walk(GetStorageType())) {
    if (index-- == 0) return target.GetLatestEvent(record.Items());
  }
  return false;
}

bool ZEBOnlineInstruction::GetByTxId(uint32_t rpx_id, OnlineInstruction& target) {
  size_t index = 0;
  const std::optional<RegisterID> id = GetRegisterIDByRpxID(rpx_id, index);
  return id && Get(*id, target);
}

size_t ZEBOnlineInstruction::GetEventCount(RegisterID id) {
  const std::optional<StoredRecord> record = LoadHistory(id);
  const std::unique_ptr<OnlineInstruction> reader = NewOnlineInstruction();
  return record && reader ? reader->GetEventCount(record->Items()) : 0;
}

bool ZEBOnlineInstruction::Put(OnlineInstruction& instruction) {
  if (instruction.GetTxRegisterIDFrom() == kNoRegisterID) return false;
  GiveTransUIDWhileQueued(instruction);
  // Written while a session sends it or reads the answer about it: that server now holds it.
  if (const std::string& address = EBCache::GetAddressContextForProcessingOFX(); !address.empty()) {
    instruction.SetServerAddress(address);
  }

  TagBuff history;
  std::unique_ptr<OnlineInstruction> previous;
  if (const std::optional<StoredRecord> record = LoadHistory(instruction.GetTxRegisterIDFrom())) {
    previous = NewOnlineInstruction();
    if (!previous || !instruction.CopyEvents(record->Items(), history, 0, OnlineInstruction::kAllEvents)) {
      return false;
    }
    if (!previous->GetLatestEvent(record->Items())) previous.reset();
  }
  if (!instruction.PutLatestEvent(history, previous.get()) || !WriteWithinLimit(instruction, history)) {
    return false;
  }
  UpdateCacheEntry(instruction);
  return true;
}

// A copy of the data folder that was taken before the request went out, and is put back after, then sends it
// under the same identifier, which the bank knows already. Records stored before this, and those whose
// identifier cannot be had now, get theirs when they are sent, as then.
void ZEBOnlineInstruction::GiveTransUIDWhileQueued(OnlineInstruction& instruction) {
  if (!instruction.WasNeverSent() || !instruction.GetTransUID().IsEmpty()) return;
  const BankHandle bank = EBCache::MapBIDToHandle(BankOfAccount(instruction.GetAccountFrom()));
  if (bank == kNoBankHandle) return;
  if (EBCache::IsBankOFX(bank)) {
    instruction.SetTransUID(OEUtility::GenerateTransactionID().View());
  } else if (const std::optional<int32_t> id = TakeRPXTransUID()) {
    instruction.SetRPXTransUID(*id);
  }
}

bool ZEBOnlineInstruction::Modify(RegisterID id, INSTRUCTION_EVENT_TYPE event, OEPrecisionInteger& amount,
                                  AcctRef* account) {
  const std::optional<StoredRecord> record = id != kNoRegisterID ? LoadHistory(id) : std::nullopt;
  const std::unique_ptr<OnlineInstruction> restored = NewOnlineInstruction();
  const std::unique_ptr<OnlineInstruction> changed = NewOnlineInstruction();
  if (!record || !restored || !changed) return false;

  const TagItems old_history = record->Items();
  const std::optional<size_t> last_ack = restored->GetLastAckEvent(old_history);
  const size_t base = last_ack.value_or(OnlineInstruction::kAllEvents);
  if (!restored->GetEvent(old_history, base, Start::kAsItIs) ||
      !changed->GetEvent(old_history, base, Start::kAsItIs)) {
    return false;
  }

  TagBuff history;
  if (last_ack && !changed->CopyEvents(old_history, history, 0, *last_ack + 1)) return false;
  if (event != INSTRUCTION_EVENT_TYPE::kNone) {
    changed->SetEventInfo(event);
    changed->SetSendDate({});
    changed->SetCurrentRsDate({});
    if (TakesAmount(event)) changed->SetAmount(amount);
    // With no event kept, the new one has to hold the whole state.
    if (!changed->PutLatestEvent(history, last_ack ? restored.get() : nullptr)) return false;
  }

  // A rollback with nothing to return to leaves the record alone.
  if (last_ack || event != INSTRUCTION_EVENT_TYPE::kNone) {
    if (!WriteHistory(id, history)) return false;
    UpdateCacheEntry(*changed);
  }
  amount = changed->GetAmount();
  if (account != nullptr) *account = changed->GetAccountFrom();
  return true;
}

bool ZEBOnlineInstruction::Delete(RegisterID id) {
  MarkOwnCacheDirty();
  return DeleteRecord({GetStorageType(), kAnyId, BuildRecDesc(id)});
}

bool ZEBOnlineInstruction::Delete(const OnlineInstruction& instruction) {
  return Delete(instruction.GetTxRegisterIDFrom());
}

bool ZEBOnlineInstruction::ChangeTxUID(RegisterID old_id, RegisterID new_id) {
  if (old_id == new_id) return true;
  const std::optional<StoredRecord> record = LoadHistory(old_id);
  if (!record) return false;
  const RecordName name{GetStorageType(), record->name.id, BuildRecDesc(new_id)};
  return PutRecord(name, record->body, ZEB_SEARCH_METHOD::kReplaceByKey) && Delete(old_id);
}

bool ZEBOnlineInstruction::MarkObsolete(BID bank, LeftBehind which, RegisterID only) {
  const std::unique_ptr<OnlineInstruction> obsolete = NewOnlineInstruction();
  if (!obsolete) return false;
  obsolete->MarkObsolete();

  bool all_marked = true;
  for (const StoredRecord& record : Walk(GetStorageType())) {
    const std::unique_ptr<OnlineInstruction> instruction = NewOnlineInstruction();
    if (!instruction) return false;
    if (!instruction->GetLatestEvent(record.Items())) continue;
    if (bank != kNoBID && BankOfAccount(instruction->GetAccountFrom()) != bank) continue;
    if (which == LeftBehind::kSent && instruction->WasNeverSent()) continue;
    if (only != kNoRegisterID && instruction->GetTxRegisterIDFrom() != only) continue;

    TagBuff history;
    all_marked &= instruction->CopyEvents(record.Items(), history, 0, OnlineInstruction::kAllEvents) &&
                  instruction->PutLatestEvent(history, obsolete.get()) &&
                  PutTagBuffInRecord(*instruction, history);
  }
  return all_marked;
}

bool ZEBOnlineInstruction::HoldsSentUnderHubId(BID bank) {
  return std::ranges::any_of(GetHeaders(), [&](const Instruction_Cache& header) {
    const LocalState state = header.local_state;
    return (state & (local_state::kAddAcknowledged | local_state::kAwaitingAnswer)) != 0 &&
           (state & local_state::kObsolete) == 0 &&
           OnlineInstruction::IsRPXTransUID(header.trans_uid.View()) && BankOfAccount(header.account) == bank;
  });
}

bool ZEBOnlineInstruction::PutTagBuffInRecord(const OnlineInstruction& instruction, const TagBuff& history) {
  if (instruction.GetTxRegisterIDFrom() == kNoRegisterID) return false;
  MarkOwnCacheDirty();
  return WriteWithinLimit(instruction, history);
}

bool ZEBOnlineInstruction::WriteWithinLimit(const OnlineInstruction& instruction, const TagBuff& history) {
  const RegisterID id = instruction.GetTxRegisterIDFrom();
  const size_t size = history.Bytes().size();
  const size_t limit = GetMaxStorageRecordSize();
  if (size <= limit) return WriteHistory(id, history);

  TagBuff compressed;
  return instruction.CompressEvents(history.Items(), compressed, size - limit) &&
         WriteHistory(id, compressed);
}

bool ZEBOnlineInstruction::WriteHistory(RegisterID id, const TagBuff& history) {
  return Save({GetStorageType(), kAnyId, BuildRecDesc(id)}, history, ZEB_SEARCH_METHOD::kReplaceByKey);
}

void ZEBOnlineInstruction::InitializeCacheIndex(RecordType type) {
  SelectCache(type);
}

bool ZEBOnlineInstruction::IsCacheClean() {
  return g_current_cache != nullptr && g_current_cache->clean;
}

void ZEBOnlineInstruction::SetCacheDirty() {
  if (g_current_cache != nullptr) g_current_cache->clean = false;
}

void ZEBOnlineInstruction::FlushHeaderCache() {
  if (g_current_cache != nullptr) *g_current_cache = {};
}

void ZEBOnlineInstruction::MarkOwnCacheDirty() {
  InitializeCacheIndex(GetStorageType());
  SetCacheDirty();
}

void ZEBOnlineInstruction::CleanupOnFileClose() {
  InitializeCacheIndex(GetStorageType());
  FlushHeaderCache();
}

void ZEBOnlineInstruction::ReadHeaderEntries() {
  HeaderCache fresh;
  const std::unique_ptr<OnlineInstruction> instruction = NewOnlineInstruction();
  if (instruction) {
    for (const StoredRecord& record : Walk(GetStorageType())) {
      if (!instruction->GetLatestEvent(record.Items())) continue;
      const RegisterID id = instruction->GetTxRegisterIDFrom();
      if (fresh.Find(id) == nullptr) fresh.headers.insert(fresh.SearchByUid(id), HeaderOf(*instruction));
    }
    fresh.clean = true;
  }
  SelectCache(GetStorageType()) = std::move(fresh);
}

void ZEBOnlineInstruction::UpdateCacheEntry(const OnlineInstruction& instruction) {
  HeaderCache& cache = SelectCache(GetStorageType());
  if (!cache.clean) return;
  cache.by_server_id.reset();
  const RegisterID id = instruction.GetTxRegisterIDFrom();
  if (Instruction_Cache* header = cache.Find(id)) {
    *header = HeaderOf(instruction);
  } else {
    cache.headers.insert(cache.SearchByUid(id), HeaderOf(instruction));
  }
}

void ZEBOnlineInstruction::LoadHeaderCache() {
  if (!SelectCache(GetStorageType()).clean) ReadHeaderEntries();
}

std::span<const Instruction_Cache> ZEBOnlineInstruction::GetHeaders() {
  LoadHeaderCache();
  return g_current_cache->headers;
}

const Instruction_Cache* ZEBOnlineInstruction::GetHeaderByUid(RegisterID id) {
  LoadHeaderCache();
  return g_current_cache->Find(id);
}

std::optional<LocalState> ZEBOnlineInstruction::GetCachedTxType(RecordType type, RegisterID id) {
  InitializeCacheIndex(type);
  if (!IsCacheClean()) return std::nullopt;
  const Instruction_Cache* header = g_current_cache->Find(id);
  return header != nullptr ? header->local_state : LocalState{0};
}

std::span<const size_t> ZEBOnlineInstruction::HoldersOf(std::string_view server_id) {
  LoadHeaderCache();
  HeaderCache& cache = *g_current_cache;
  if (!cache.by_server_id) {
    cache.by_server_id.emplace();
    for (size_t i = 0; i < cache.headers.size(); ++i) {
      (*cache.by_server_id)[cache.headers[i].server_id.Str()].push_back(i);
    }
  }
  const auto found = cache.by_server_id->find(std::string(server_id));
  return found != cache.by_server_id->end() ? std::span<const size_t>(found->second)
                                            : std::span<const size_t>();
}

bool ZEBOnlineInstruction::IsAtBank(const Instruction_Cache& header, BID bank) const {
  // An instruction whose account and reporter are both unknown belongs to no other bank either.
  BID own = BankOfAccount(header.account);
  if (own == kNoBID) own = header.reported_by.bid;
  return bank == kNoBID || own == kNoBID || own == bank;
}

template <typename Matches>
std::optional<RegisterID> ZEBOnlineInstruction::FindHeader(size_t& index, BID bank, Matches matches) {
  const std::span<const Instruction_Cache> headers = GetHeaders();
  for (size_t i = index; i < headers.size(); ++i) {
    if (!matches(headers[i]) || !IsAtBank(headers[i], bank)) continue;
    index = i + 1;
    return headers[i].register_id;
  }
  return std::nullopt;
}

std::optional<RegisterID> ZEBOnlineInstruction::FindByText(OEString Instruction_Cache::*field,
                                                           std::string_view text, size_t& index, BID bank) {
  if (text.empty()) return std::nullopt;
  return FindHeader(index, bank, [&](const Instruction_Cache& header) { return header.*field == text; });
}

std::optional<RegisterID> ZEBOnlineInstruction::GetZuidByServerID(std::string_view server_id, BID bank,
                                                                  std::string_view user) {
  if (server_id.empty()) return std::nullopt;
  size_t index = 0;
  return FindHeader(index, bank, [&](const Instruction_Cache& header) {
    return header.server_id == server_id && IsOfUser(header, user);
  });
}

std::optional<RegisterID> ZEBOnlineInstruction::GetZuidByTransUID(std::string_view trans_uid, BID bank) {
  if (trans_uid.empty()) return std::nullopt;
  size_t index = 0;
  return FindHeader(index, bank, [&](const Instruction_Cache& header) {
    return IsSameTransUID(header.trans_uid, trans_uid);
  });
}

std::vector<RegisterID> ZEBOnlineInstruction::GetSettledAt(AcctRef account, std::string_view address) {
  constexpr LocalState kWaiting = local_state::kDeletePending | local_state::kDeleteAcknowledged |
                                  local_state::kChangePending | local_state::kInquiryPending |
                                  local_state::kAwaitingAnswer | local_state::kModelChangePending |
                                  local_state::kSPChangePending | local_state::kObsolete;
  std::vector<RegisterID> settled;
  for (const Instruction_Cache& header : GetHeaders()) {
    if (header.account == account && (header.local_state & local_state::kAddAcknowledged) != 0 &&
        (header.local_state & kWaiting) == 0 && !header.server_id.IsEmpty() &&
        HoldsServerId(header, header.server_id.View(), address)) {
      settled.push_back(header.register_id);
    }
  }
  return settled;
}

bool ZEBOnlineInstruction::IsCopyOf(RegisterID reported, RegisterID sender) {
  const std::unique_ptr<OnlineInstruction> copy = NewOnlineInstruction();
  const std::unique_ptr<OnlineInstruction> original = NewOnlineInstruction();
  if (!copy || !original || !Get(reported, *copy) || !Get(sender, *original)) return false;
  // Register ids are handed out in order, so a record that was stored before the user's was not brought of
  // it.
  if (copy->GetCreationDate().IsValidDate() || reported < sender) return false;
  // Another instruction of the same accounts and payee, of the bank's own or another folder's, that came in
  // the meantime differs in its amount at least; folded, it would be hidden while the bank carries it out. A
  // bank that misstates the amount is told as a clash, which leaves both listed.
  return HaveSameTerms(*copy, *original, Accounts::kAll);
}

bool ZEBOnlineInstruction::HaveSameTerms(const OnlineInstruction& one, const OnlineInstruction& other,
                                         Accounts accounts) {
  // An account that is not set up here is one that the bank's answer misstated, or another folder's.
  const auto differ = [accounts](AcctRef account, AcctRef other_account) {
    const bool is_unknown = account == kNoAccount || account == kAccountNotFound ||
                            other_account == kNoAccount || other_account == kAccountNotFound;
    return account != other_account && !(accounts == Accounts::kOfThisFolderAlone && is_unknown);
  };
  if (differ(one.GetAccountFrom(), other.GetAccountFrom()) ||
      differ(one.GetAccountTo(), other.GetAccountTo()) || one.GetAmount() != other.GetAmount() ||
      !IsSameDayWhereBothGiveOne(one.GetDueDate(), other.GetDueDate())) {
    return false;
  }
  const BpPayment* const payment = BpPayment::DynamicCast(one);
  const BpPayment* const other_payment = BpPayment::DynamicCast(other);
  if (payment == nullptr || other_payment == nullptr) return true;
  const std::string_view name = Trim(payment->GetPayeeName().View());
  const std::string_view other_name = Trim(other_payment->GetPayeeName().View());
  // Two payees of one name are told apart by the customer's account with each.
  const std::string_view account = PayeeAccountOf(*payment);
  const std::string_view other_account = PayeeAccountOf(*other_payment);
  // A payment keeps its payee by reference, so one whose payee was deleted here since, as a change of
  // provider deletes them, is known by the customer's account with its payee alone.
  if (name.empty() != other_name.empty()) return !account.empty() && account == other_account;
  if (name != other_name) return false;
  return account.empty() || other_account.empty() || account == other_account;
}

bool ZEBOnlineInstruction::PaysAnotherPayee(const OnlineInstruction& one, const OnlineInstruction& other) {
  const BpPayment* const payment = BpPayment::DynamicCast(one);
  const BpPayment* const other_payment = BpPayment::DynamicCast(other);
  if (payment == nullptr || other_payment == nullptr) return false;
  // The customer's account with each payee tells them apart where both give it, whatever this folder calls
  // the payee, such as a name of its own for the bank's second payee of one name; else their names do.
  const std::string_view account = PayeeAccountOf(*payment);
  const std::string_view other_account = PayeeAccountOf(*other_payment);
  if (!account.empty() && !other_account.empty()) return account != other_account;
  const std::string_view name = Trim(payment->GetPayeeName().View());
  const std::string_view other_name = Trim(other_payment->GetPayeeName().View());
  // One whose payee was deleted here since, as a change of provider deletes them, names none.
  return !name.empty() && !other_name.empty() && name != other_name;
}

bool ZEBOnlineInstruction::AnyStateOf(RegisterID id,
                                      const std::function<bool(const OnlineInstruction&)>& holds) {
  const std::optional<StoredRecord> record = LoadHistory(id);
  const std::unique_ptr<OnlineInstruction> state = NewOnlineInstruction();
  if (!record || !state) return false;
  const size_t events = state->GetEventCount(record->Items());
  for (size_t event = 0; event < events; ++event) {
    if (state->GetEvent(record->Items(), event, Start::kCleared) && holds(*state)) return true;
  }
  return false;
}

bool ZEBOnlineInstruction::HeldTerms(RegisterID id, const OnlineInstruction& terms) {
  return AnyStateOf(id, [&terms](const OnlineInstruction& state) {
    return HaveSameTerms(state, terms, Accounts::kOfThisFolderAlone);
  });
}

bool ZEBOnlineInstruction::IsMadeOfAnothersAnswer(RegisterID reported, std::string_view trans_uid) {
  const std::unique_ptr<OnlineInstruction> record = NewOnlineInstruction();
  if (!record || !Get(reported, *record)) return false;
  return !record->GetAnsweredUnder().IsEmpty() ||
         (!record->GetMayAnswer().IsEmpty() && IsSameTransUID(record->GetMayAnswer().View(), trans_uid));
}

bool ZEBOnlineInstruction::HoldsTwinsServerId(RegisterID holder, RegisterID sender,
                                              std::string_view server_id, const OnlineInstruction* reported) {
  const std::unique_ptr<OnlineInstruction> twin = NewOnlineInstruction();
  const std::unique_ptr<OnlineInstruction> own = NewOnlineInstruction();
  const std::unique_ptr<OnlineInstruction> sent = NewOnlineInstruction();
  if (!twin || !own || !sent || !Get(holder, *twin) || !Get(sender, *own) ||
      !Get(holder, *sent, AsOf::kLastSent)) {
    return false;
  }
  constexpr LocalState kAskedSince =
      local_state::kChangePending | local_state::kDeletePending | local_state::kInquiryPending;
  const bool answered_as_sent = twin->GetCreationDate().IsValidDate() && twin->WasAcked() &&
                                twin->GetTxAction() == INSTRUCTION_ACTION::kAdd &&
                                twin->GetAnsweredUnder().IsEmpty() && twin->GetMayAnswer().IsEmpty() &&
                                (twin->GetTxLocalState() & kAskedSince) == 0;
  const bool are_twins =
      HaveSameTerms(*twin, *own, Accounts::kAll) &&
      (reported == nullptr || HaveSameTerms(*twin, *reported, Accounts::kOfThisFolderAlone));
  const bool was_misstated = reported != nullptr && !HaveSameTerms(*twin, *sent, Accounts::kAll) &&
                             HaveSameTerms(*own, *reported, Accounts::kOfThisFolderAlone);
  if (!answered_as_sent || !(are_twins || was_misstated)) return false;
  return !AnyStateOf(sender, [server_id](const OnlineInstruction& state) {
    return Trim(state.GetServerID().View()) == server_id;
  });
}

bool ZEBOnlineInstruction::WasSentHere(std::string_view trans_uid, BID bank) {
  std::vector<RegisterID> made_here;
  size_t index = 0;
  while (const std::optional<RegisterID> id =
             FindHeader(index, bank, [](const Instruction_Cache& /*header*/) { return true; })) {
    made_here.push_back(*id);
  }
  return std::any_of(made_here.begin(), made_here.end(), [&](RegisterID id) {
    return AnyStateOf(id, [trans_uid](const OnlineInstruction& state) {
      return state.GetCreationDate().IsValidDate() &&
             IsSameTransUID(Trim(state.GetTransUID().View()), trans_uid);
    });
  });
}

std::string ZEBOnlineInstruction::UnansweredRequestFrom(const Answer& answer) {
  if (answer.reported == nullptr || answer.unanswered.empty()) return {};
  const AcctRef account = answer.reported->GetAccountFrom();
  const auto left_unanswered = [&answer](std::string_view sent_under) {
    return std::ranges::any_of(answer.unanswered, [sent_under](const std::string& asked) {
      return IsSameTransUID(sent_under, asked);
    });
  };
  size_t index = 0;
  const std::optional<RegisterID> asking =
      FindHeader(index, answer.bank, [&](const Instruction_Cache& header) {
        return (header.local_state & local_state::kAwaitingAnswer) != 0 && header.account == account &&
               IsOfUser(header, answer.user) && left_unanswered(Trim(header.trans_uid.View()));
      });
  const Instruction_Cache* header = asking ? GetHeaderByUid(*asking) : nullptr;
  return header != nullptr ? std::string(Trim(header->trans_uid.View())) : std::string();
}

ZEBOnlineInstruction::Found ZEBOnlineInstruction::FindAnswered(const Answer& answer) {
  const auto find = [&](auto matches) {
    size_t index = 0;
    return FindHeader(index, answer.bank, [&](const Instruction_Cache& header) {
      return matches(header) && IsOfUser(header, answer.user);
    });
  };
  // An acknowledged instruction keeps a blank-padded 0, which names no request.
  const std::string_view trans_uid = Trim(answer.trans_uid);
  const bool has_trans_uid = !trans_uid.empty() && trans_uid != kUnsolicitedTransUID;
  const auto sent_under_it = [&](const Instruction_Cache& header) {
    return IsSameTransUID(Trim(header.trans_uid.View()), trans_uid);
  };
  const auto holds_server_id = [&](const Instruction_Cache& header) {
    return HoldsServerId(header, answer.server_id, answer.server_address);
  };
  // Every record of the user's that holds the answer's server id, in register-id order.
  std::vector<RegisterID> holders;
  if (!answer.server_id.empty()) {
    size_t index = 0;
    while (const std::optional<RegisterID> holder =
               FindHeader(index, answer.bank, [&](const Instruction_Cache& header) {
                 return holds_server_id(header) && IsOfUser(header, answer.user);
               })) {
      holders.push_back(*holder);
    }
  }
  // Each is kNoRegisterID where no record holds the identifier.
  const RegisterID sender = has_trans_uid ? find(sent_under_it).value_or(kNoRegisterID) : kNoRegisterID;
  const RegisterID known = holders.empty() ? kNoRegisterID : holders.front();

  if (sender != kNoRegisterID) {
    const std::optional<OEString36> its_id = GetServerIDByZuid(sender);
    const bool renamed =
        its_id && !its_id->IsEmpty() && !answer.server_id.empty() && *its_id != answer.server_id;
    if (renamed) return {Match::kClash, sender};
    // A bank may take a request with another amount or day, and says so, but never pays another payee for
    // it: an answer under the record's TRNUID that names one in every state of the record is another
    // instruction's, misnumbered.
    const bool to_another_payee =
        answer.reported != nullptr && !AnyStateOf(sender, [&answer](const OnlineInstruction& state) {
          return !PaysAnotherPayee(state, *answer.reported);
        });
    if (to_another_payee) return {Match::kClash, sender};
    // A record that only the bank's answer under another instruction's TRNUID made, and that may be this
    // one's answer misnumbered, gives way to the bank's true answer, even where that answer clashes with
    // another record: the bank has now said what it made of this request, and the record's terms were
    // never the bank's word for any instruction.
    const auto made_of_its_answer = std::ranges::find_if(holders, [&](RegisterID holder) {
      return holder != sender && IsMadeOfAnothersAnswer(holder, trans_uid);
    });
    const RegisterID gives_way = made_of_its_answer != holders.end() ? *made_of_its_answer : kNoRegisterID;
    const auto other = std::ranges::find_if(
        holders, [&](RegisterID holder) { return holder != sender && holder != gives_way; });
    if (other == holders.end()) return {Match::kOwn, sender, gives_way};
    // A copy that a synchronisation brought of an instruction whose answer was lost is the same one, which
    // the host folds into one record; any other record is another instruction, of the bank's or made here.
    if (IsCopyOf(*other, sender)) return {Match::kByServerID, *other, gives_way};
    // Twins of the same terms, one of whose answers the bank misnumbered, are told apart by the bank's
    // answers alone: the id goes to the one that the bank now answers, and the other asks again.
    const bool is_only_other = std::ranges::count_if(holders, [&](RegisterID holder) {
                                 return holder != sender && holder != gives_way;
                               }) == 1;
    if (gives_way == kNoRegisterID && is_only_other &&
        HoldsTwinsServerId(*other, sender, answer.server_id, answer.reported)) {
      return {Match::kOwn, sender, *other};
    }
    return {Match::kClash, sender, gives_way};
  }
  // A bank answers only what this folder asked, so an answer under an identifier that it never sent is
  // another's, whatever server id it names.
  if (has_trans_uid && !answer.is_news) return {Match::kForeign};
  if (known == kNoRegisterID && !answer.is_news) return {Match::kForeign};
  // News under the TRNUID of an instruction made here, which no longer holds it, is the bank's answer to
  // that request misnumbered: the record that it makes says so, and gives way to the bank's true answer.
  // News under a TRNUID of none here, in a response that leaves our request from that account unanswered,
  // may be that request's answer misnumbered (a synchronisation that carries the request brings its answer
  // with the news): the record gives way to that request's true answer alone.
  if (known == kNoRegisterID) {
    if (!has_trans_uid) return {Match::kNew};
    if (WasSentHere(trans_uid, answer.bank)) return {Match::kNew, kNoRegisterID, kNoRegisterID, true};
    return {.match = Match::kNew, .may_answer = UnansweredRequestFrom(answer)};
  }
  if (answer.reported == nullptr) return {Match::kByServerID, known};
  // News of a new instruction is the record's copy only where the record ever had its terms; news of
  // another one under that id (a bank's mistake, or another folder's instruction that it misnumbered) is a
  // clash, and is listed beside it. A clash listed so before keeps the id as well.
  for (const RegisterID holder : holders) {
    if (HeldTerms(holder, *answer.reported)) return {Match::kByServerID, holder};
  }
  // Listed beside, it may still be the bank's answer to another request misnumbered, and says so as a new
  // record does.
  Found beside{.match = Match::kBeside, .id = known};
  if (has_trans_uid) {
    beside.is_misnumbered = WasSentHere(trans_uid, answer.bank);
    if (!beside.is_misnumbered) beside.may_answer = UnansweredRequestFrom(answer);
  }
  return beside;
}

std::optional<ZEBOnlineInstruction::Unproven> ZEBOnlineInstruction::FindUnproven(
    const OnlineInstruction& record) {
  if (record.GetCreationDate().IsValidDate()) return std::nullopt;
  const Instruction_Cache own = HeaderOf(record);
  BID bank = BankOfAccount(own.account);
  if (bank == kNoBID) bank = own.reported_by.bid;
  const std::string owner = OwnerOf(own);
  if (!own.server_id.IsEmpty()) {
    const std::span<const Instruction_Cache> headers = GetHeaders();
    for (const size_t at : HoldersOf(own.server_id.View())) {
      const Instruction_Cache& header = headers[at];
      if (header.register_id >= own.register_id) break;
      if (HoldsServerId(header, own.server_id.View(), own.server_address.View()) && IsOfUser(header, owner) &&
          IsAtBank(header, bank)) {
        return Unproven{header.register_id};
      }
    }
  }
  if (!record.GetAnsweredUnder().IsEmpty()) return Unproven{};
  const std::string_view may_answer = Trim(record.GetMayAnswer().View());
  if (may_answer.empty()) return std::nullopt;
  size_t index = 0;
  const bool waits = FindHeader(index, bank, [&](const Instruction_Cache& header) {
                       return (header.local_state & local_state::kAwaitingAnswer) != 0 &&
                              IsSameTransUID(Trim(header.trans_uid.View()), may_answer);
                     }).has_value();
  return waits ? std::optional(Unproven{}) : std::nullopt;
}

std::optional<RegisterID> ZEBOnlineInstruction::GetZuidByRecServerTID(std::string_view model_id,
                                                                      size_t& index, BID bank) {
  return FindByText(&Instruction_Cache::model_id, model_id, index, bank);
}

std::optional<RegisterID> ZEBOnlineInstruction::GetRegisterIDByRpxID(uint32_t rpx_id, size_t& index,
                                                                     BID bank) {
  if (rpx_id == 0) return std::nullopt;
  return FindHeader(index, bank, [&](const Instruction_Cache& header) { return RpxIdOf(header) == rpx_id; });
}

std::optional<ZEBOnlineInstruction::IdPair> ZEBOnlineInstruction::GetZuidAndId(size_t index) {
  const std::span<const Instruction_Cache> headers = GetHeaders();
  if (index >= headers.size()) return std::nullopt;
  return IdPair{headers[index].register_id, RpxIdOf(headers[index])};
}

std::optional<OEString36> ZEBOnlineInstruction::GetServerIDByZuid(RegisterID id) {
  const Instruction_Cache* header = GetHeaderByUid(id);
  return header != nullptr ? std::optional(header->server_id) : std::nullopt;
}

LocalState ZEBOnlineInstruction::GetTxType(RegisterID id) {
  const Instruction_Cache* header = GetHeaderByUid(id);
  return header != nullptr ? header->local_state : 0;
}

std::optional<ZEBOnlineInstruction::TypeAndId> ZEBOnlineInstruction::GetTxTypeAndId(RegisterID id) {
  const Instruction_Cache* header = GetHeaderByUid(id);
  if (header == nullptr) return std::nullopt;
  return TypeAndId{header->local_state, RpxIdOf(*header)};
}

ZEBOnlineInstruction::Description ZEBOnlineInstruction::EncryptDescription(std::string_view text) {
  const size_t blank = text.rfind(' ');
  if (blank == std::string_view::npos) return {"", std::string(text), false};
  return {std::string(text.substr(0, blank)), std::string(text.substr(blank + 1)), true};
}

}  // namespace zentor
