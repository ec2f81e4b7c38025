#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"
#include "engine/host/app_store.h"
#include "platform/os/sqlite.h"

namespace zentor {

// A record's place in the store's order, which is also what identifies it.
struct RecordPlace {
  auto operator<=>(const RecordPlace&) const = default;

  RecordType type;
  std::string key;
  int64_t sequence;  // The order of insertion.
};

struct RecordRow {
  RecordPlace place;
  RecordId id;
  std::vector<uint8_t> body;
};

// One data file: records and counters in SQLite, over the one connection that all its store objects share.
//
// The first failure, of a read too, is remembered, and from then on nothing is written: what the engine does
// after an answer that was wrong must not reach the disk.
class Database {
 public:
  // Is told when a record's key changes, which moves it in the order.
  class Watcher {
   public:
    virtual void RecordMoved(const RecordPlace& from, const RecordPlace& to) = 0;

   protected:
    ~Watcher() = default;
  };

  static constexpr std::string_view kInMemory = ":memory:";

  // Makes the file when there is none. One that is damaged, foreign, read-only or locked is left as it is.
  // Only the header and the tables are checked, unless the last run on the file did not end cleanly: other
  // damage is found by the read that meets it, and is then this object's failure.
  static Result<std::unique_ptr<Database>> Open(const std::string& path);

  // The first match, or the first that lies after `after`.
  std::optional<RecordRow> Find(const RecordQuery& query, const RecordPlace* after = nullptr);
  // The same among all records.
  std::optional<RecordRow> FindAny(const RecordPlace* after);
  std::optional<RecordRow> Read(const RecordPlace& place);
  // The number of records whose keys a query by key matches, counted without reading them; nullopt when the
  // store cannot be read.
  std::optional<int64_t> CountByKey(RecordType type, std::string_view key, KeyMatch match);

  [[nodiscard]] bool Insert(const RecordName& name, ByteSpan body);
  // False also when the record is gone. It keeps its sequence.
  [[nodiscard]] bool Update(const RecordPlace& place, const RecordName& name, ByteSpan body);
  [[nodiscard]] bool Delete(const RecordPlace& place);

  // Named numbers, which start at 0.
  int64_t GetCounter(std::string_view name);
  [[nodiscard]] bool SetCounter(std::string_view name, int64_t value);
  // Adds 1 and gives the new value; nullopt when that would pass `highest`, or cannot be stored.
  [[nodiscard]] std::optional<int64_t> TakeNext(std::string_view name, int64_t highest);
  // Gives a counter that has never been set a value drawn at random below `below`, so that two data folders
  // that were started apart seldom count through the same numbers. False when that cannot be stored.
  [[nodiscard]] bool StartAtRandom(std::string_view name, int64_t below);
  [[nodiscard]] bool CopyCountersTo(Database& other);

  // Transactions nest, and the outermost is on disk when it has ended. See also Transaction.
  void Begin();
  void Commit();
  void RollBack();
  // Whether this object has changed anything that is on disk now, or will be once the transaction in progress
  // is committed: what was undone does not count.
  bool HasChanged() const;

  // Reads and checks the whole file; damage becomes this object's failure.
  Outcome Check();
  // Rewrites the file without its free space.
  [[nodiscard]] bool Vacuum();
  // Empties the journal into the file, which then holds everything by itself.
  Outcome Checkpoint();

  // Remembers a failure, unless there is one already.
  void Fail(std::string message);
  Outcome Health() const;

  void AddWatcher(Watcher& watcher);
  void RemoveWatcher(Watcher& watcher);

 private:
  Database(std::string path, SqlConnection connection);

  std::optional<int64_t> NextSequence(bool counted);
  std::optional<int64_t> CountBetween(RecordType first_type, std::string_view first_key, RecordType end_type,
                                      std::string_view end_key);
  void CloseCursor();
  std::optional<RecordRow> FirstRow(const SqlRows& rows);
  bool Succeeded(const SqlRows& rows);
  bool Execute(const char* sql);
  void FailWithLastError();

  std::string m_path;
  SqlConnection m_connection;
  SqlStatement m_next_of_any_type;
  SqlStatement m_next_with_id;
  SqlStatement m_insert;
  SqlStatement m_later_under_key;
  SqlStatement m_update;
  SqlStatement m_delete;
  SqlStatement m_get_counter;
  SqlStatement m_set_counter;
  SqlStatement m_count_between;
  std::optional<int64_t> m_last_sequence;  // Until the first insert.
  int64_t m_sequences_taken_to = 0;
  // The walk in progress, which a write ends.
  SqlStatement m_walk;
  RecordPlace m_cursor_start{};
  RecordPlace m_cursor_reached{};
  std::unique_ptr<SqlRows> m_cursor;
  std::optional<Failure> m_failure;
  std::vector<Watcher*> m_watchers;
  // Rows changed, counted over the connection's life, by what was undone, and by both when each transaction
  // in progress began.
  struct ChangeCount {
    int64_t rows = 0;
    int64_t undone = 0;
  };
  ChangeCount Changes() const;
  int64_t m_undone_rows = 0;
  std::vector<ChangeCount> m_changes_at_begin;
};

bool Matches(const RecordQuery& query, const RecordRow& row);

// What a write that found the disk full tells the user.
Failure DiskFullFailure(std::string_view path);
// What a file that was read and found wrong tells the user.
Failure DamagedFailure(std::string_view path);
// The file beside a data file that holds what is written until it is moved into the file.
std::string JournalOf(std::string_view path);
// Every file that SQLite may open beside a data file: the rollback journal, JournalOf and the journal's
// index.
std::array<std::string, 3> SideFilesOf(std::string_view path);

// Undoes every write of its scope, unless it is committed.
class Transaction {
 public:
  explicit Transaction(Database& database) : m_database(&database) { database.Begin(); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Outcome Commit();

 private:
  Database* m_database;  // Null once committed.
};

}  // namespace zentor
