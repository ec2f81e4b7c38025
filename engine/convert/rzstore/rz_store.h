#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/rzstore/rz_record.h"
#include "engine/host/app_io.h"
#include "engine/host/app_store.h"
#include "platform/os/bytes.h"

namespace zentor {

class CCindex;
class CindexStatus;

// The typed records of one ZEL file.
//
// The process keeps up to five files open. Stores of one file name share the open file and its position, and
// it stays open until one of them closes it or CloseAll does. Changes are written out when it is closed.
class RZStore {
 public:
  enum class Mode { kFirst = 0, kNext = 1, kPrevious = 2, kLast = 3 };

  // See Open.
  explicit RZStore(std::string_view path);

  // Creates a file that does not exist, with the version record of an unscrambled file.
  bool Open(std::string_view path);
  bool IsOpen() const;
  [[nodiscard]] bool Close();
  static void CloseAll();

  // Whether a search or a read has ever failed, as opposed to finding nothing.
  bool HasFailed() const { return m_failed; }

  // A search stands on the record that it finds. kNext and kPrevious go on from there.
  [[nodiscard]] bool FindRecord(const RecordQuery& query, Mode mode = Mode::kFirst);
  [[nodiscard]] std::optional<RZRecord> GetRecord(const RecordQuery& query, Mode mode = Mode::kFirst);

  // Every match; nothing when one could not be read.
  [[nodiscard]] std::optional<std::vector<RZRecord>> GetRecords(const RecordQuery& query);

  // Walks the records of every type, in the order of their keys. Nothing on an error.
  [[nodiscard]] std::optional<RecordStep> NextRecord(Mode mode);
  [[nodiscard]] std::optional<RZRecord> ReadCurrentRecord();

  // Each replacing method looks only at what it names, and adds the record when it finds none. False for a
  // key of more than 256 bytes or data of more than 3,072.
  [[nodiscard]] bool PutRecord(const RecordName& name, ByteSpan data, ZEB_SEARCH_METHOD method);

  bool DeleteRecord(const RecordQuery& query, Mode mode = Mode::kFirst);
  [[nodiscard]] bool DeleteCurrentRecord();

  // Check looks at the file's structure; Validate also reads and counts every record.
  [[nodiscard]] bool Check();
  // What Check finds wrong, in words; empty for a whole file.
  std::string Damage();
  [[nodiscard]] bool Validate();

  // Replaces the file with one made from what can still be read, and notes the outcome in the rebuild log and
  // the file's header. The file as it was is then at `old_path`; `new_path` and `work_path` are used on the
  // way. False when records may have been lost, which it tells by the count of an earlier Validate.
  [[nodiscard]] bool Rebuild(const std::string& old_path, const std::string& new_path,
                             const std::string& work_path);

  // "data_log.txt", in the folder of `path`.
  void OpenRebuildLog(std::string_view path);
  void CloseRebuildLog() { m_rebuild_log.reset(); }

  // Each takes `count` consecutive ids above `last_used` and gives the first; 0 for a count of 0, nothing on
  // failure. The ids start over when their range is used up.
  [[nodiscard]] std::optional<int32_t> ReservePaymentIds(int32_t count, int32_t last_used);
  [[nodiscard]] std::optional<int32_t> ReserveTransferIds(int32_t count, int32_t last_used);
  [[nodiscard]] bool SetNextPaymentId(int32_t id);
  [[nodiscard]] bool SetNextTransferId(int32_t id);
  static bool IsTransferId(int32_t id);

 private:
  struct IdRange;
  static const IdRange kPaymentIds;
  static const IdRange kTransferIds;

  bool Moved(CindexStatus status);
  bool StartSearch(CCindex& file, const RecordQuery& query, bool forward);
  Mode Resolve(Mode mode) const;
  int32_t CountRecords();
  int32_t CopyRecordsTo(const std::string& path);
  bool ReplaceFileWith(const std::string& path);
  void WriteToRebuildLog(std::string_view text);
  std::optional<int32_t> ReserveIds(const IdRange& range, int32_t count, int32_t last_used);
  bool StoreNextId(const IdRange& range, int32_t id);

  std::string m_path;
  std::weak_ptr<CCindex> m_file;
  std::optional<recorddb::Index> m_search;  // The index of the search or walk that is under way.
  bool m_failed = false;
  int32_t m_validated_count = 0;
  std::unique_ptr<AppIO> m_rebuild_log;
};

}  // namespace zentor
