#include "engine/store/payees/zeb_epay.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/queue/payees/bp_payee.h"

namespace zentor {
namespace {

// The payees as a reading of the file would give them. A change is made here too, so that it does not cost a
// reading of all the others.
struct PayeeCache {
  using Iterator = std::vector<BpPayee>::iterator;

  Iterator SortedEnd() { return payees.end() - kept_duplicates; }
  // Where the id is, or belongs.
  Iterator SearchById(int32_t id) {
    return std::ranges::lower_bound(payees.begin(), SortedEnd(), id, {}, &BpPayee::GetClientUID);
  }
  bool Holds(Iterator place, int32_t id) { return place != SortedEnd() && place->GetClientUID() == id; }

  std::vector<BpPayee> payees;  // Sorted by id, but for the kept duplicates at the end.
  std::ptrdiff_t kept_duplicates = 0;
  bool file_has_duplicates = false;
  bool clean = false;
  size_t next = 0;  // The cursor stands before this one.
};

PayeeCache g_cache;
std::unique_ptr<ZEBEPay> g_store;

ZEBEPay& PayeeStore() {
  if (!g_store) g_store = std::make_unique<ZEBEPay>();
  return *g_store;
}

BpPayee Decode(TagItems record) {
  BpPayee payee;
  payee << record;
  return payee;
}

// Notes a change of the file. False when only a new reading can tell what it holds now.
bool CacheCanFollowChange() {
  ZEBEPay::Rewind();
  if (g_cache.file_has_duplicates) g_cache.clean = false;
  return g_cache.clean;
}

// Leaves the cursor on the payee.
std::optional<BpPayee> TakeAt(PayeeCache::Iterator place) {
  if (place == g_cache.payees.end()) return std::nullopt;
  g_cache.next = static_cast<size_t>(place - g_cache.payees.begin()) + 1;
  return *place;
}

template <typename Matches>
std::optional<BpPayee> TakeFirst(Matches matches) {
  ZEBEPay::LoadPayeeCache();
  return TakeAt(std::ranges::find_if(g_cache.payees, matches));
}

}  // namespace

ZEBEPay::ZEBEPay() {
  Rewind();
}

bool ZEBEPay::Add(const BpPayee& payee) {
  return Write(payee, ZEB_SEARCH_METHOD::kAdd);
}

bool ZEBEPay::Replace(const BpPayee& payee) {
  return Write(payee, ZEB_SEARCH_METHOD::kReplaceById);
}

bool ZEBEPay::Write(const BpPayee& payee, ZEB_SEARCH_METHOD method) {
  const int32_t id = payee.GetClientUID();
  TagBuff body;
  payee >> body;
  const bool stored = Save({RecordType::kPayee, ToRecordId(id)}, body, method);
  if (!CacheCanFollowChange() || !stored) return stored;

  const auto place = g_cache.SearchById(id);
  if (!g_cache.Holds(place, id)) {
    g_cache.payees.insert(place, Decode(body.Items()));
  } else if (method == ZEB_SEARCH_METHOD::kAdd) {
    SetCacheDirty();
  } else {
    *place = Decode(body.Items());
  }
  return true;
}

bool ZEBEPay::Delete(int32_t id) {
  const bool deleted = DeleteRecord({RecordType::kPayee, ToRecordId(id)});
  if (CacheCanFollowChange() && deleted) {
    if (const auto place = g_cache.SearchById(id); g_cache.Holds(place, id)) g_cache.payees.erase(place);
  }
  return deleted;
}

void ZEBEPay::LoadPayeeCache(PayeeDuplicates duplicates) {
  if (!g_cache.clean) ZEBEPay().ReadPayeeList(duplicates);
}

void ZEBEPay::ReadPayeeList(PayeeDuplicates duplicates) {
  PayeeCache fresh;
  for (const StoredRecord& record : Walk(RecordType::kPayee)) {
    BpPayee payee = Decode(record.Items());
    const auto place = fresh.SearchById(payee.GetClientUID());
    if (!fresh.Holds(place, payee.GetClientUID())) {
      fresh.payees.insert(place, std::move(payee));
      continue;
    }
    fresh.file_has_duplicates = true;
    if (duplicates == PayeeDuplicates::kKeep) {
      fresh.payees.push_back(std::move(payee));
      ++fresh.kept_duplicates;
    }
  }
  fresh.clean = true;
  g_cache = std::move(fresh);
}

void ZEBEPay::SetCacheDirty() {
  g_cache.clean = false;
}

void ZEBEPay::Rewind() {
  g_cache.next = 0;
}

void ZEBEPay::CleanupOnFileClose() {
  g_cache = {};
  g_store.reset();
}

const std::vector<BpPayee>& ZEBEPay::GetAllCached() {
  LoadPayeeCache();
  return g_cache.payees;
}

std::optional<BpPayee> ZEBEPay::GetCache(int32_t id) {
  LoadPayeeCache();
  const auto place = g_cache.SearchById(id);
  return g_cache.Holds(place, id) ? TakeAt(place) : std::nullopt;
}

std::optional<BpPayee> ZEBEPay::GetCache(std::string_view name) {
  return TakeFirst([&](const BpPayee& payee) { return payee.GetName().strcmpi(name); });
}

std::optional<BpPayee> ZEBEPay::GetCacheByNameAndAccount(std::string_view standard_name,
                                                         std::string_view account) {
  return TakeFirst([&](const BpPayee& payee) {
    return payee.GetStandardName().strcmpi(standard_name) && payee.GetAccount().strcmpi(account);
  });
}

std::optional<BpPayee> ZEBEPay::GetCacheByIndex(int index) {
  if (index < 0 || index >= std::ssize(GetAllCached())) return std::nullopt;
  return TakeAt(g_cache.payees.begin() + index);
}

std::optional<BpPayee> ZEBEPay::GetNextCache() {
  LoadPayeeCache();
  return GetCacheByIndex(static_cast<int>(g_cache.next));
}

std::optional<std::string> ZEBEPay::GetNextCachePayeeName() {
  const std::optional<BpPayee> payee = GetNextCache();
  return payee ? std::optional(payee->GetName().Str()) : std::nullopt;
}

bool ZEBEPay::DeleteDupePayeeRec(size_t position) {
  CleanupOnFileClose();
  ZEBEPay store;
  for ([[maybe_unused]] const StoredRecord& record : store.Walk(RecordType::kPayee)) {
    if (position-- == 0) return store.DeleteCurrentRecord();
  }
  return false;
}

bool ZEBEPay::DumpRec(RecordType type, ByteSpan body, AppIO& out) {
  if (type != RecordType::kPayee) return false;
  Decode(TagItems(body)).DumpRec(out);
  return true;
}

void OpenPayeeFile(PayeeLoad load) {
  ZEBEPay::Rewind();
  if (load == PayeeLoad::kNow) ZEBEPay::LoadPayeeCache();
}

void ClosePayeeFile() {
  if (!g_store) return;
  g_store->Close();
  g_store.reset();
  ZEBEPay::Rewind();
}

std::optional<BpPayee> GetNextPayee() {
  return ZEBEPay::GetNextCache();
}

std::optional<std::string> GetNextPayeeName() {
  return ZEBEPay::GetNextCachePayeeName();
}

std::optional<BpPayee> FindPayee(std::string_view name) {
  return ZEBEPay::GetCache(name);
}

std::optional<BpPayee> FindPayeeById(int32_t id) {
  return ZEBEPay::GetCache(id);
}

bool AddPayeeRec(const BpPayee& payee) {
  return PayeeStore().Add(payee);
}

bool DeletePayeeRecById(int32_t id) {
  return PayeeStore().Delete(id);
}

bool UpdatePayeeRecById(int32_t id, const BpPayee& payee) {
  return FindPayeeById(id) && UpdatePayeeRecByIdFast(id, payee);
}

bool UpdatePayeeRecByIdFast(int32_t id, const BpPayee& payee) {
  if (payee.GetClientUID() == id) return PayeeStore().Replace(payee);
  // The new record comes first, so that no failure loses the payee.
  return AddPayeeRec(payee) && (DeletePayeeRecById(id) || !FindPayeeById(id));
}

}  // namespace zentor
