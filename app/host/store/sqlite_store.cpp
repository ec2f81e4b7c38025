/*
 * Gives the engine a record-at-a-time view of a shared Database, with one walk as its position.
 * The calls that get or find a record go through Step, which leaves the record it found as the
 * current one for the calls that read, rewrite or delete it. Those fail before a first step and
 * after a walk has run off its end. The store watches the database while it lives, so that key
 * changes made by other store objects correct its walk too.
 */
#include "app/host/store/sqlite_store.h"

#include <algorithm>
#include <utility>

namespace zentor {
namespace {

constexpr uint32_t kReportedRecordSize = 32'000;
// Small enough for an int16_t, which TakeIds uses for the number of free ids.
constexpr int32_t kHighestRPXId = 29'999;
constexpr int32_t kHighestPayeeId = 14'999;

// A new folder's ids start below this, so that at least as many are left after the first.
constexpr int32_t kFirstRPXIdsBelow = (kHighestRPXId + 1) / 2;

// Each holds the last id that was given out.
constexpr std::string_view kRPXPaymentCounter = "rpx payment";
constexpr std::string_view kRPXModelCounter = "rpx model";
constexpr std::string_view kPayeeCounter = "payee";

}  // namespace

SqliteStore::SqliteStore(std::shared_ptr<Database> database, const TextCipher& cipher)
    : m_database(std::move(database)), m_cipher(cipher) {
  m_database->AddWatcher(*this);
}

SqliteStore::~SqliteStore() {
  m_database->RemoveWatcher(*this);
}

bool SqliteStore::Open(std::string_view /*file*/, int16_t /*mode*/) {
  return Close();
}

bool SqliteStore::Close() {
  LightClose();
  return Flush();
}

void SqliteStore::LightClose() {
  m_walk.reset();
}

bool SqliteStore::Flush() {
  return static_cast<bool>(m_database->Health());
}

bool SqliteStore::Validate() {
  return static_cast<bool>(m_database->Check());
}

bool SqliteStore::Rebuild(std::string_view /*file*/, std::string_view /*work_file*/,
                          std::string_view /*log_file*/) {
  return m_database->Vacuum();
}

uint32_t SqliteStore::GetMaxStorageRecordSize() const {
  return kReportedRecordSize;
}

bool SqliteStore::PutRecord(const RecordName& name, ByteSpan body, ZEB_SEARCH_METHOD method) {
  if (method == ZEB_SEARCH_METHOD::kRewriteCurrent) {
    // A new key comes back through RecordMoved, which keeps the current place right for the next
    // call.
    return m_walk && m_database->Update(m_walk->current, name, body);
  }
  if (method != ZEB_SEARCH_METHOD::kAdd) {
    if (const auto old = m_database->Find({name.type, name.id, name.key})) {
      return m_database->Update(old->place, name, body);
    }
  }
  return m_database->Insert(name, body);
}

std::optional<FetchedRecord> SqliteStore::GetRecord(const RecordQuery& query, Position position) {
  std::optional<RecordRow> row = Step(&query, position);
  if (!row) return std::nullopt;
  FetchedRecord record{row->id, std::move(row->place.key), {}};
  // m_lent_bodies owns the bytes until FreeBuffer is given their address. When the outer vector
  // grows, the inner ones move but their bytes do not.
  if (!row->body.empty()) record.body = m_lent_bodies.emplace_back(std::move(row->body));
  return record;
}

bool SqliteStore::FindRecord(const RecordQuery& query, Position position) {
  return Step(&query, position).has_value();
}

std::optional<RecordStep> SqliteStore::FindNextRecord(Position position) {
  std::optional<RecordRow> row = Step(nullptr, position);
  // Step gives no row both at the end and after a failure, so the failure must be ruled out before
  // the end is reported.
  if (!m_database->Health()) return std::nullopt;
  if (!row) return RecordStep{.at_end = true};
  return RecordStep{.name = {row->place.type, row->id, std::move(row->place.key)},
                    .size = static_cast<uint32_t>(row->body.size())};
}

bool SqliteStore::ReadCurrentRecord(std::span<uint8_t> buffer) {
  const std::optional<RecordRow> row = m_walk ? m_database->Read(m_walk->current) : std::nullopt;
  if (!row || row->body.size() > buffer.size()) return false;
  std::copy(row->body.begin(), row->body.end(), buffer.begin());
  return true;
}

bool SqliteStore::DeleteRecord(const RecordQuery& query) {
  const std::optional<RecordRow> row = m_database->Find(query);
  return row && m_database->Delete(row->place);
}

bool SqliteStore::DeleteCurrentRecord() {
  return m_walk && m_database->Delete(m_walk->current);
}

void SqliteStore::FreeBuffer(std::span<uint8_t> body) {
  std::erase_if(m_lent_bodies,
                [body](const std::vector<uint8_t>& lent) { return lent.data() == body.data(); });
}

RPXIdRange SqliteStore::GetNextRPXId(int16_t count, int32_t highest_in_use) {
  return TakeIds(kRPXPaymentCounter, count, highest_in_use);
}

bool SqliteStore::SetNextRPXId(int32_t id) {
  return SetNextId(kRPXPaymentCounter, id);
}

int32_t SqliteStore::GetNextRPXModelId(int16_t count, int32_t highest_in_use) {
  return TakeIds(kRPXModelCounter, count, highest_in_use).first;
}

bool SqliteStore::SetNextRPXModelId(int32_t id) {
  return SetNextId(kRPXModelCounter, id);
}

int32_t SqliteStore::GetNextRPXPayeeId() {
  // A converted file brings payees with ids of their own.
  while (const std::optional<int64_t> id = m_database->TakeNext(kPayeeCounter, kHighestPayeeId)) {
    // With the counter at 4 and payees 5 and 6 present, both ids are used up and 7 is returned.
    if (!m_database->Find({RecordType::kPayee, static_cast<RecordId>(*id)})) return static_cast<int32_t>(*id);
  }
  // The ids have run out, or the counter could not be stored.
  return 0;
}

std::string SqliteStore::EncryptString(std::string_view text, RecordType /*type*/) {
  return m_cipher.Encrypt(text, TextCipher::Purpose::kString);
}

std::string SqliteStore::EncryptPIIString(std::string_view text) {
  return m_cipher.Encrypt(text, TextCipher::Purpose::kPersonalData);
}

std::string SqliteStore::DecryptPIIString(std::string_view text) {
  return m_cipher.Decrypt(text, TextCipher::Purpose::kPersonalData);
}

std::string SqliteStore::DecryptString(std::string_view text, RecordType /*type*/) {
  return m_cipher.Decrypt(text, TextCipher::Purpose::kString);
}

std::optional<RecordRow> SqliteStore::Step(const RecordQuery* query, Position position) {
  if (position == Position::kFirst) m_walk.reset();
  if (std::optional<RecordRow> unmet = TakeUnmet(query)) {
    // Only the current place changes, so that the search below later goes on from the furthest
    // place reached.
    m_walk->current = unmet->place;
    return unmet;
  }

  while (true) {
    const RecordPlace* const after = m_walk ? &m_walk->reached : nullptr;
    std::optional<RecordRow> row =
        query != nullptr ? m_database->Find(*query, after) : m_database->FindAny(after);
    if (!row) {
      // Without a walk the next call starts at the first record, whatever position it asks for.
      m_walk.reset();
      return std::nullopt;
    }
    if (!m_walk) m_walk = Walk{};
    m_walk->reached = m_walk->current = row->place;
    // A record that was met before its new key moved it ahead is skipped, and its entry is no
    // longer needed.
    if (m_walk->met_but_ahead.erase(row->place.sequence) == 0) return row;
  }
}

std::optional<RecordRow> SqliteStore::TakeUnmet(const RecordQuery* query) {
  while (m_walk && !m_walk->unmet_but_behind.empty()) {
    std::optional<RecordRow> row = m_database->Read(m_walk->unmet_but_behind.back());
    m_walk->unmet_but_behind.pop_back();
    if (row && (query == nullptr || Matches(*query, *row))) return row;
  }
  return std::nullopt;
}

void SqliteStore::RecordMoved(const RecordPlace& from, const RecordPlace& to) {
  if (!m_walk) return;
  Walk& walk = *m_walk;
  if (walk.current == from) walk.current = to;

  // Behind the reached place a record counts as met unless it is listed, and ahead of it only if
  // it is listed; the erase also drops the old entry. With the walk at key C, a met B renamed F is
  // noted by its sequence, which Step skips at F, and an unmet E renamed A is queued for
  // TakeUnmet.
  const bool met = from <= walk.reached ? std::erase(walk.unmet_but_behind, from) == 0
                                        : walk.met_but_ahead.erase(from.sequence) != 0;
  if (met && to > walk.reached) walk.met_but_ahead.insert(to.sequence);
  if (!met && to <= walk.reached) walk.unmet_but_behind.push_back(to);
}

bool SqliteStore::StartRPXIds(Database& database) {
  return database.StartAtRandom(kRPXPaymentCounter, kFirstRPXIdsBelow) &&
         database.StartAtRandom(kRPXModelCounter, kFirstRPXIdsBelow);
}

// A count of 0 or less only asks: it gives the next id without moving the counter, and needs one
// to be free. With the counter at 10,000, 10,004 in use and a count of 3, it stores 10,007 and
// returns 10,005 with 19,995 free, counted before the three are taken. A first id of -1 means
// failure.
RPXIdRange SqliteStore::TakeIds(std::string_view counter, int16_t count, int32_t highest_in_use) {
  if (!m_database->StartAtRandom(counter, kFirstRPXIdsBelow)) return {-1, 0};
  const int64_t last = std::max<int64_t>(m_database->GetCounter(counter), highest_in_use);
  const auto free = static_cast<int16_t>(std::max<int64_t>(kHighestRPXId - last, 0));
  if (free < std::max<int16_t>(count, 1) || (count > 0 && !m_database->SetCounter(counter, last + count))) {
    return {-1, free};
  }
  return {static_cast<int32_t>(last + 1), free};
}

bool SqliteStore::SetNextId(std::string_view counter, int32_t id) {
  // The counter holds the last id given out, so 500 is stored as 499 and TakeIds then gives 500,
  // unless a higher id is in use.
  return id >= 1 && id <= kHighestRPXId && m_database->SetCounter(counter, id - 1);
}

}  // namespace zentor
