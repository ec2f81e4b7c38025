#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/core/tag_buff.h"
#include "engine/host/app_store.h"

namespace zentor {

// A record with its own copy of the body.
struct StoredRecord {
  TagItems Items() const& { return TagItems(body); }
  TagItems Items() const&& = delete;

  RecordName name;
  std::vector<uint8_t> body;
};

struct RPXXmitRecord {
  int16_t session = 0;
  SessionXmitStatus status = SessionXmitStatus::kFinished;
  int32_t check_value = 0;
  std::string text;
};

// The engine's view of the host's record store, made for one operation or one walk:
//
//   ZEB store;
//   for (const StoredRecord& record : store.Walk(RecordType::kPayee)) { ... }
//   if (auto record = store.Load({RecordType::kBrand, ToRecordId(bid)})) { ... }
//   return store.Save({RecordType::kBrand, ToRecordId(bid)}, body, ZEB_SEARCH_METHOD::kReplaceById);
//
// When the host gives no store, nothing is found and every write fails.
class ZEB {
 public:
  class Walker;

  // An empty name is the host's current data file.
  explicit ZEB(std::string_view file = {});
  ZEB(const ZEB&) = delete;
  ZEB& operator=(const ZEB&) = delete;
  virtual ~ZEB();

  [[nodiscard]] std::optional<StoredRecord> Load(const RecordQuery& query,
                                                 Position position = Position::kFirst);
  // Every match, read before the caller sees the first.
  std::vector<StoredRecord> LoadAll(const RecordQuery& query);
  // Every match, one at a time. The loop may put and delete, also with DeleteCurrentRecord, but it must
  // get and find through another ZEB: the walk uses this one's position.
  Walker Walk(RecordQuery query);
  Walker Walk(RecordType type);
  // Stores nothing when a write to the body had failed.
  [[nodiscard]] bool Save(const RecordName& name, const TagBuff& body, ZEB_SEARCH_METHOD method);

  // The operations of AppStore, which says what each does.
  [[nodiscard]] bool Open(std::string_view file, int16_t mode);
  bool Close();
  void LightClose();
  [[nodiscard]] bool Flush();
  [[nodiscard]] bool Validate();
  [[nodiscard]] bool Rebuild(std::string_view file, std::string_view work_file, std::string_view log_file);
  void OpenRebuildLog(std::string_view file);
  void CloseRebuildLog();
  uint32_t GetMaxStorageRecordSize() const;
  [[nodiscard]] bool PutRecord(const RecordName& name, ByteSpan body, ZEB_SEARCH_METHOD method);
  [[nodiscard]] std::optional<FetchedRecord> GetRecord(const RecordQuery& query,
                                                       Position position = Position::kFirst);
  [[nodiscard]] std::optional<FetchedRecord> GetRecord0(const RecordQuery& query,
                                                        Position position = Position::kFirst);
  [[nodiscard]] std::optional<FetchedRecord> GetRecord2(const RecordQuery& query,
                                                        Position position = Position::kFirst);
  [[nodiscard]] bool FindRecord(const RecordQuery& query, Position position = Position::kFirst);
  [[nodiscard]] std::optional<RecordStep> FindNextRecord(Position position);
  [[nodiscard]] std::optional<RecordStep> FindNextRecord2(Position position);
  [[nodiscard]] bool ReadCurrentRecord(std::span<uint8_t> buffer);
  [[nodiscard]] bool ReadCurrentRecord0(std::span<uint8_t> buffer);
  bool DeleteRecord(const RecordQuery& query);
  [[nodiscard]] bool DeleteCurrentRecord();
  void FreeBuffer(std::span<uint8_t> body);
  [[nodiscard]] RPXIdRange GetNextRPXId(int16_t count, int32_t highest_in_use);
  [[nodiscard]] bool SetNextRPXId(int32_t id);
  [[nodiscard]] int32_t GetNextRPXModelId(int16_t count, int32_t highest_in_use);
  [[nodiscard]] bool SetNextRPXModelId(int32_t id);
  [[nodiscard]] int32_t GetNextRPXPayeeId();
  std::string EncryptString(std::string_view text, RecordType type);
  std::string EncryptPIIString(std::string_view text);
  std::string DecryptPIIString(std::string_view text);
  std::string DecryptString(std::string_view text, RecordType type);

  // Whether the user still has to change the PIN that the bank issued; no PIN is stored. `realm` tells apart
  // several PINs of one user. A user without a record has to only when `check_first_time` is set and no
  // earlier data version noted the change.
  [[nodiscard]] bool SetPinStatus(BID bid, std::string_view user, int16_t status,
                                  std::optional<std::string_view> realm = std::nullopt);
  int16_t GetPinStatus(BID bid, std::string_view user, bool check_first_time,
                       std::optional<std::string_view> realm = std::nullopt);
  std::string PinStatusKey(BID bid, std::string_view user, std::optional<std::string_view> realm);

  // Two flags that are kept for the host; nullopt until they are set.
  [[nodiscard]] bool SetFIDisplayFlag(BID bid, int16_t flag);
  std::optional<int16_t> GetFIDisplayFlag(BID bid);
  [[nodiscard]] bool SetPINVaultFlag(int16_t flag);
  std::optional<int16_t> GetPINVaultFlag();

  // The state of a user's RPX transmission, kept for the host. A record whose check value is 0 only
  // changes the status of the stored one, which must exist.
  std::optional<RPXXmitRecord> GetRPXXmitRecord(std::string_view user);
  [[nodiscard]] bool PutRPXXmitRecord(std::string_view user, const RPXXmitRecord& record);

  // Has the host close every data file that it holds open.
  static void CloseDataFiles();

 protected:
  // Whether an earlier data version noted, under any of the bank's names, that the PIN was changed.
  bool GetFirstTimePinStatus(std::string_view bank_name, std::string_view user, SERVICE_TYPE service);

 private:
  std::unique_ptr<AppStore> m_store;
};

// The range of ZEB::Walk.
class ZEB::Walker {
 public:
  class Iterator {
   public:
    explicit Iterator(Walker& walker) : m_walker(walker), m_record(walker.Step(Position::kFirst)) {}

    const StoredRecord& operator*() const { return *m_record; }
    void operator++() { m_record = m_walker.Step(Position::kNext); }
    bool operator==(std::nullopt_t) const { return !m_record; }

   private:
    Walker& m_walker;
    std::optional<StoredRecord> m_record;
  };

  Walker(ZEB& store, RecordQuery query) : m_store(store), m_query(std::move(query)) {}

  Iterator begin() { return Iterator(*this); }
  std::nullopt_t end() const { return std::nullopt; }

 private:
  std::optional<StoredRecord> Step(Position position) { return m_store.Load(m_query, position); }

  ZEB& m_store;
  RecordQuery m_query;
};

}  // namespace zentor
