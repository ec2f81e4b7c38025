#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/host/record_type.h"
#include "platform/os/bytes.h"

namespace zentor {

using RecordId = uint32_t;
// The id of a record that its type and key identify. In a query it matches every id.
inline constexpr RecordId kAnyId = 0xFFFFFFFF;
inline constexpr size_t kMaxKeyLength = 256;

constexpr RecordId ToRecordId(BID bid) {
  return ToNumber(bid);
}
constexpr RecordId ToRecordId(int32_t id) {
  return static_cast<RecordId>(id);
}

// What a record is stored under. No key and an empty key are the same.
struct RecordName {
  RecordType type;
  RecordId id = kAnyId;
  std::string key;
};

enum class KeyMatch { kExact, kPrefix };

// Which records a get, find or delete is for. Without a key, any key matches.
struct RecordQuery {
  RecordType type;
  RecordId id = kAnyId;
  std::optional<std::string> key;
  KeyMatch match = KeyMatch::kExact;
};

// The first match, or the first after the record that this store object returned last.
enum class Position { kFirst, kNext };

// What a put does about records that are there. The four replacing methods differ only in how a store may go
// about finding the record.
enum class ZEB_SEARCH_METHOD : int32_t {
  kAdd = 0,
  kReplaceByType = 1,
  kReplaceById = 2,
  kReplaceByKey = 3,
  kReplaceByIdAndKey = 4,
  kRewriteCurrent = 5,
};

struct FetchedRecord {
  RecordId id;
  std::string key;
  std::span<uint8_t> body;  // A private copy, valid until FreeBuffer or the store object's end.
};

// One step of the walk over all records.
struct RecordStep {
  bool at_end = false;  // When set, there was no further record and the rest means nothing.
  RecordName name{};
  uint32_t size = 0;
};

struct RPXIdRange {
  int32_t first;  // Negative when the ids asked for are not to be had.
  int16_t free;   // How many ids were free from `first` on.
};

// The host's store of typed records for one data file. The engine relies on all that is said here, and
// tests/support/store_contract.h checks a store against it.
//
// Type, id and key together need not be unique. Records are ordered by type, then by the bytes of the key,
// then by insertion. Keys hold text from banks, in which case and trailing blanks count.
//
// Many store objects are open at once, short-lived and nested. Each has a position of its own and sees the
// others' writes. A walk survives puts, rewrites and deletes by any of them, and skips and repeats nothing.
//
// A put is on disk when it returns, or else when the outermost AppUtil::EndCachingTransactions does.
class AppStore {
 public:
  static constexpr uint32_t kDefaultMaxRecordSize = 3072;

  virtual ~AppStore() = default;

  // An empty file name is the host's current data file.
  [[nodiscard]] virtual bool Open(std::string_view file, int16_t mode) = 0;
  virtual bool Close() = 0;
  virtual void LightClose() = 0;
  [[nodiscard]] virtual bool Flush() = 0;
  [[nodiscard]] virtual bool Validate() = 0;
  [[nodiscard]] virtual bool Rebuild(std::string_view file, std::string_view work_file,
                                     std::string_view log_file) = 0;
  virtual void OpenRebuildLog(std::string_view file) = 0;
  virtual void CloseRebuildLog() = 0;

  // The size above which the engine shortens an instruction's history. Whatever it says, bodies of 0 to
  // 65,536 bytes are stored whole.
  virtual uint32_t GetMaxStorageRecordSize() const;

  // A replacing method replaces the record of that type, id (any for kAnyId) and key, or adds one.
  // kRewriteCurrent rewrites the record at this object's position, key included.
  [[nodiscard]] virtual bool PutRecord(const RecordName& name, ByteSpan body, ZEB_SEARCH_METHOD method) = 0;

  // A get or find moves the position to its match. After a miss, as in a new object, there is no position,
  // and kNext acts as kFirst. The numbered variants may behave exactly like the plain ones.
  [[nodiscard]] virtual std::optional<FetchedRecord> GetRecord(const RecordQuery& query,
                                                               Position position) = 0;
  [[nodiscard]] virtual std::optional<FetchedRecord> GetRecord0(const RecordQuery& query,
                                                                Position position) = 0;
  [[nodiscard]] virtual std::optional<FetchedRecord> GetRecord2(const RecordQuery& query,
                                                                Position position) = 0;
  [[nodiscard]] virtual bool FindRecord(const RecordQuery& query, Position position) = 0;
  // Walk the records of every type; nullopt only on an error.
  [[nodiscard]] virtual std::optional<RecordStep> FindNextRecord(Position position) = 0;
  [[nodiscard]] virtual std::optional<RecordStep> FindNextRecord2(Position position) = 0;
  // Copy the body at the position; false when it does not fit.
  [[nodiscard]] virtual bool ReadCurrentRecord(std::span<uint8_t> buffer) = 0;
  [[nodiscard]] virtual bool ReadCurrentRecord0(std::span<uint8_t> buffer) = 0;
  // Deletes the first match only; false when there is none. The position stays where it is.
  virtual bool DeleteRecord(const RecordQuery& query) = 0;
  [[nodiscard]] virtual bool DeleteCurrentRecord() = 0;
  virtual void FreeBuffer(std::span<uint8_t> body) = 0;

  // Takes `count` consecutive RPX payment ids above `highest_in_use`, all within 1 to 29999. A count of 0
  // only looks.
  [[nodiscard]] virtual RPXIdRange GetNextRPXId(int16_t count, int32_t highest_in_use) = 0;
  [[nodiscard]] virtual bool SetNextRPXId(int32_t id) = 0;
  // The same for the ids of repeating payments.
  [[nodiscard]] virtual int32_t GetNextRPXModelId(int16_t count, int32_t highest_in_use) = 0;
  [[nodiscard]] virtual bool SetNextRPXModelId(int32_t id) = 0;
  // A new payee id below 15,000, from the counter that OlGetNextAutoID uses for payees; 0 when none is left.
  [[nodiscard]] virtual int32_t GetNextRPXPayeeId() = 0;

  // Protect personal data in keys and bodies. The same text always gives the same result, which has no NUL;
  // an empty text is accepted. Some keys pass through both and must still fit 255 characters. By default
  // EncryptString and DecryptString return their argument.
  virtual std::string EncryptString(std::string_view text, RecordType type);
  virtual std::string EncryptPIIString(std::string_view text) = 0;
  virtual std::string DecryptPIIString(std::string_view text) = 0;
  virtual std::string DecryptString(std::string_view text, RecordType type);
};

}  // namespace zentor
