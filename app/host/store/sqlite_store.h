#pragma once

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "app/host/store/database.h"
#include "app/host/store/text_cipher.h"
#include "engine/host/app_store.h"

namespace zentor {

// The engine's record store: a position in a Database, which it shares with the other store objects.
class SqliteStore final : public AppStore, private Database::Watcher {
 public:
  SqliteStore(std::shared_ptr<Database> database, const TextCipher& cipher);
  // Starts a new data file's counters of RPX ids, of payments and of repeating payments, at random
  // (Database::StartAtRandom). Taking an id does the same in a file that an earlier version made.
  [[nodiscard]] static bool StartRPXIds(Database& database);
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  ~SqliteStore() override;

  // An object is open on its one file from the start, and these only forget its position.
  bool Open(std::string_view file, int16_t mode) override;
  bool Close() override;
  void LightClose() override;

  bool Flush() override;
  bool Validate() override;
  // SQLite rebuilds a file in place, and keeps no log of it.
  bool Rebuild(std::string_view file, std::string_view work_file, std::string_view log_file) override;
  void OpenRebuildLog(std::string_view) override {}
  void CloseRebuildLog() override {}
  uint32_t GetMaxStorageRecordSize() const override;

  bool PutRecord(const RecordName& name, ByteSpan body, ZEB_SEARCH_METHOD method) override;
  std::optional<FetchedRecord> GetRecord(const RecordQuery& query, Position position) override;
  std::optional<FetchedRecord> GetRecord0(const RecordQuery& query, Position position) override {
    return GetRecord(query, position);
  }
  std::optional<FetchedRecord> GetRecord2(const RecordQuery& query, Position position) override {
    return GetRecord(query, position);
  }
  bool FindRecord(const RecordQuery& query, Position position) override;
  std::optional<RecordStep> FindNextRecord(Position position) override;
  std::optional<RecordStep> FindNextRecord2(Position position) override { return FindNextRecord(position); }
  bool ReadCurrentRecord(std::span<uint8_t> buffer) override;
  bool ReadCurrentRecord0(std::span<uint8_t> buffer) override { return ReadCurrentRecord(buffer); }
  bool DeleteRecord(const RecordQuery& query) override;
  bool DeleteCurrentRecord() override;
  void FreeBuffer(std::span<uint8_t> body) override;

  RPXIdRange GetNextRPXId(int16_t count, int32_t highest_in_use) override;
  bool SetNextRPXId(int32_t id) override;
  int32_t GetNextRPXModelId(int16_t count, int32_t highest_in_use) override;
  bool SetNextRPXModelId(int32_t id) override;
  int32_t GetNextRPXPayeeId() override;

  std::string EncryptString(std::string_view text, RecordType type) override;
  std::string EncryptPIIString(std::string_view text) override;
  std::string DecryptPIIString(std::string_view text) override;
  std::string DecryptString(std::string_view text, RecordType type) override;

 private:
  // Where a walk stands. A record that gets a new key can cross that place in either direction, and must
  // still be met exactly once.
  struct Walk {
    RecordPlace reached;
    RecordPlace current;
    std::unordered_set<int64_t> met_but_ahead;  // By sequence.
    std::vector<RecordPlace> unmet_but_behind;
  };

  // A null query matches every record.
  std::optional<RecordRow> Step(const RecordQuery* query, Position position);
  std::optional<RecordRow> TakeUnmet(const RecordQuery* query);
  void RecordMoved(const RecordPlace& from, const RecordPlace& to) override;
  RPXIdRange TakeIds(std::string_view counter, int16_t count, int32_t highest_in_use);
  bool SetNextId(std::string_view counter, int32_t id);

  std::shared_ptr<Database> m_database;
  const TextCipher& m_cipher;
  std::optional<Walk> m_walk;
  std::vector<std::vector<uint8_t>> m_lent_bodies;
};

}  // namespace zentor
