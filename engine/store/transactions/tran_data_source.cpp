/*
 * Keeps a record for an account whose mask has a bit for each source that has delivered
 * transactions. The mask stands both in the body and at the end of the key, so loading, saving and
 * deleting find the record by the account's part of the key alone. MarkSource sets a bit and saves
 * at once.
 */
#include "engine/store/transactions/tran_data_source.h"

#include <bit>

#include <fmt/printf.h>

#include "engine/store/accounts/account_records.h"

namespace zentor {
namespace {

constexpr RecordType kType = RecordType::kDownloadSources;
constexpr uint32_t kSourceCount = 4;
constexpr uint32_t kKnownSources = (1U << kSourceCount) - 1;

enum class SourcesTag : uint16_t { kAccount = 100, kMask = 101 };

// A number of 4 or more gives no bit: HasSource then answers false, and MarkSource saves an
// unchanged mask.
uint32_t BitOf(SessionDataSrc source) {
  const auto number = static_cast<uint32_t>(source);
  return number < kSourceCount ? 1U << number : 0;
}

// The key goes on with the mask.
RecordQuery RecordsUnder(std::string account_key) {
  return {kType, kAnyId, std::move(account_key), KeyMatch::kPrefix};
}

}  // namespace

TranDataSource::TranDataSource(AcctRef account, ZEB& store) : m_account(account) {
  Load(store);
}

bool TranDataSource::Load(ZEB& store) {
  const auto key = AccountRecordKey(store, m_account, kType);
  const auto record = key ? store.Load(RecordsUnder(*key)) : std::nullopt;
  if (!record) return false;
  // The stored reference is not taken: it is stale once the account has been set up anew.
  if (const auto mask = record->Items().Find(SourcesTag::kMask)) mask->Read(m_mask);
  // Bits above the four known ones stay in the mask and are saved again, but are not counted:
  // binary 10101 gives 2.
  m_count = std::popcount(m_mask & kKnownSources);
  return true;
}

bool TranDataSource::Save(ZEB& store) const {
  const auto key = AccountRecordKey(store, m_account, kType);
  if (!key) return false;
  TagBuff body;
  body.Write(SourcesTag::kAccount, m_account);
  body.Write(SourcesTag::kMask, m_mask);
  // Rewriting, key included, leaves no moment without a record.
  const bool exists = store.FindRecord(RecordsUnder(*key));
  // A mask of 5 ends the key in 00005. The rewrite applies to the record that FindRecord has just
  // found, so no other search may come between them.
  return store.Save({kType, kAnyId, fmt::sprintf("%s %05u", *key, m_mask)}, body,
                    exists ? ZEB_SEARCH_METHOD::kRewriteCurrent : ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
}

bool TranDataSource::Delete(ZEB& store) const {
  const auto key = AccountRecordKey(store, m_account, kType);
  return key && store.FindRecord(RecordsUnder(*key)) && store.DeleteCurrentRecord();
}

bool TranDataSource::HasSource(SessionDataSrc source) const {
  return (m_mask & BitOf(source)) != 0;
}

bool TranDataSource::MarkSource(SessionDataSrc source, ZEB& store) {
  m_mask |= BitOf(source);
  return Save(store);
}

}  // namespace zentor
