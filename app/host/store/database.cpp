#include "app/host/store/database.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "app/host/data_folder.h"
#include "platform/os/files.h"
#include "platform/os/system_state.h"

namespace zentor {
namespace {

constexpr int64_t kApplicationId = 0x5A4E5452;  // "ZNTR"
constexpr int64_t kBeforeFirst = 0;
constexpr auto kLowestType = static_cast<RecordType>(std::numeric_limits<int16_t>::min());

// The highest sequence that has been given out, or that a writer has taken for the next it gives. Taking a
// block at a time writes the counter once a block.
constexpr std::string_view kSequenceCounter = "sequence";
constexpr int64_t kSequencesTaken = 1024;

// Most records have no id of their own (4294967295 is kAnyId), and stay out of the index by id.
constexpr const char* kSchema = R"(
  BEGIN;
  PRAGMA application_id = 0x5A4E5452;
  CREATE TABLE records(type INTEGER NOT NULL, key BLOB NOT NULL, sequence INTEGER NOT NULL, id INTEGER NOT NULL,
                       body BLOB NOT NULL, PRIMARY KEY(type, key, sequence)) WITHOUT ROWID;
  CREATE INDEX records_by_id ON records(type, id, key, sequence) WHERE id <> 4294967295;
  CREATE TABLE counters(name BLOB PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
  COMMIT;)";

std::optional<int64_t> QueryNumber(SqlConnection& connection, std::string_view sql) {
  SqlStatement statement(connection, sql);
  const SqlRows rows = statement.Run();
  return rows.HasRow() ? std::optional(rows.Number(0)) : std::nullopt;
}

// Reads every page, so it costs what the file holds.
bool IsSound(SqlConnection& connection) {
  return QueryNumber(connection, "SELECT quick_check = 'ok' FROM pragma_quick_check") == 1;
}

// What can be checked without reading the records: that the file is ours and holds our tables. A damaged page
// elsewhere shows when it is read, and SQLite then reports it as damage.
bool LooksSound(SqlConnection& connection) {
  return QueryNumber(connection, "PRAGMA application_id") == kApplicationId &&
         QueryNumber(
             connection,
             "SELECT count(*) FROM sqlite_schema WHERE name IN ('records', 'records_by_id', 'counters')") ==
             3;
}

// A file that was closed cleanly holds every page that its header counts; pages that are only in a journal
// have not reached it yet.
bool IsWhole(SqlConnection& connection, const std::string& path) {
  struct stat status {};
  const std::optional<int64_t> size =
      QueryNumber(connection, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
  return path == Database::kInMemory || (size && stat(path.c_str(), &status) == 0 && status.st_size >= *size);
}

}  // namespace

Failure DamagedFailure(std::string_view path) {
  return Failure{
      fmt::format("The data file {} is damaged or is not Zentor's. Restore it from a backup.", path)};
}

Failure DiskFullFailure(std::string_view path) {
  return Failure{
      fmt::format("The disk that holds {} is full. Check the free disk space and try again.", path)};
}

std::string JournalOf(std::string_view path) {
  return std::string(path) + "-wal";
}

std::array<std::string, 3> SideFilesOf(std::string_view path) {
  return {std::string(path) + "-journal", JournalOf(path), std::string(path) + "-shm"};
}

namespace {

Failure CannotWrite(const std::string& path, std::string_view reason) {
  return Failure{fmt::format(
      "The data file {} cannot be written: {}. Make it and its folder writable, or name another folder with "
      "--data.",
      path, reason)};
}

// SQLite would make the file readable for others, and would not tell root that it is read-only.
Outcome EnsureWritableFile(const std::string& path) {
  struct stat status {};
  const bool exists = lstat(path.c_str(), &status) == 0;
  if (exists && ((status.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0)) {
    return CannotWrite(path, (status.st_mode & S_IWUSR) == 0 ? "it is read-only" : std::strerror(errno));
  }
  if (status.st_size == 0 &&
      !FileDescriptor(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR))) {
    return Failure{fmt::format("The data file {} cannot be made: {}.", path, std::strerror(errno))};
  }
  return kDone;
}

// Takes the file's lock for good, and gives a new file its tables. Nothing is written to any other file.
// `check_whole` reads every page first, which a file that the last run left half written needs.
Outcome Prepare(SqlConnection& connection, const std::string& path, bool check_whole) {
  // The page cache may grow to 32 MiB, which holds some 100,000 records.
  const bool locked = connection.Execute(
      "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; ROLLBACK; PRAGMA cache_size = -32768");
  if (!locked && connection.LastErrorWasLock()) {
    return Failure{
        fmt::format("The data file {} is locked by another program. Close that and try again.", path)};
  }
  // Only a file that was read and found wrong is damaged: restoring a backup over one that merely cannot be
  // written would lose what is newer than the backup.
  if (!locked && !connection.LastErrorWasDamage()) return CannotWrite(path, connection.LastError());
  const bool is_new = locked && QueryNumber(connection, "SELECT count(*) FROM sqlite_schema") == 0;
  const bool sound =
      locked && LooksSound(connection) && (check_whole ? IsSound(connection) : IsWhole(connection, path));
  if (!is_new && !sound) {
    return DamagedFailure(path);
  }
  if (!connection.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL") ||
      (is_new && !connection.Execute(kSchema))) {
    return Failure{fmt::format("The data file {} cannot be written: {}.", path, connection.LastError())};
  }
  return kDone;
}

}  // namespace

Result<std::unique_ptr<Database>> Database::Open(const std::string& path) {
  if (path != kInMemory) {
    // SQLite opens its side files as it opens the file, and would wait on a pipe in a journal's place.
    if (Outcome plain = CheckIsPlainFile(path); !plain) return plain.Error();
    for (const std::string& side_file : SideFilesOf(path)) {
      if (Outcome plain = CheckIsPlainFile(side_file); !plain) return plain.Error();
    }
    if (const Outcome writable = EnsureWritableFile(path); !writable) return writable.Error();
  }
  // SQLite removes the journal when the file is closed, so one that is left means the last run did not end.
  struct stat journal {};
  const bool ended_cleanly = path == kInMemory || lstat(JournalOf(path).c_str(), &journal) != 0;
  SqlConnection connection(path, SqlConnection::Mode::kReadWrite);
  if (!connection.IsOpen()) {
    return Failure{fmt::format("The data file {} cannot be opened: {}.", path, connection.LastError())};
  }
  if (const Outcome prepared = Prepare(connection, path, !ended_cleanly); !prepared) return prepared.Error();

  std::unique_ptr<Database> database(new Database(path, std::move(connection)));
  if (const Outcome health = database->Health(); !health) return health.Error();
  return database;
}

Database::Database(std::string path, SqlConnection connection)
    : m_path(std::move(path)),
      m_connection(std::move(connection)),
      m_next_of_any_type(
          m_connection,
          "SELECT type, key, sequence, id, body FROM records WHERE (type, key, sequence) > (?, ?, ?) "
          "ORDER BY type, key, sequence"),
      m_next_with_id(m_connection,
                     "SELECT type, key, sequence, id, body FROM records INDEXED BY records_by_id "
                     "WHERE type = ? AND id = ? AND id <> 4294967295 AND (key, sequence) > (?, ?) "
                     "ORDER BY key, sequence"),
      m_insert(m_connection, "INSERT INTO records VALUES(?, ?, ?, ?, ?)"),
      // Builds that keep no counter give the next sequence after the highest in the file, so a record that
      // one wrote since may be at or past the counter's. Under its own type and key, a record meets it.
      m_later_under_key(m_connection,
                        "SELECT 1 FROM records WHERE type = ? AND key = ? AND sequence >= ? LIMIT 1"),
      m_update(
          m_connection,
          "UPDATE records SET type = ?, key = ?, id = ?, body = ? WHERE (type, key, sequence) = (?, ?, ?)"),
      m_delete(m_connection, "DELETE FROM records WHERE (type, key, sequence) = (?, ?, ?)"),
      m_get_counter(m_connection, "SELECT value FROM counters WHERE name = ?"),
      m_set_counter(m_connection, "REPLACE INTO counters VALUES(?, ?)"),
      m_count_between(m_connection,
                      "SELECT count(*) FROM records WHERE (type, key) >= (?, ?) AND (type, key) < (?, ?)"),
      m_walk(m_connection,
             "SELECT type, key, sequence, id, body FROM records WHERE (type, key, sequence) > (?, ?, ?) "
             "ORDER BY type, key, sequence") {}

bool Matches(const RecordQuery& query, const RecordRow& row) {
  if (row.place.type != query.type || (query.id != kAnyId && row.id != query.id)) return false;
  if (!query.key) return true;
  return query.match == KeyMatch::kPrefix ? row.place.key.starts_with(*query.key)
                                          : row.place.key == *query.key;
}

// A query's matches lie side by side in one of the two orders, so the next record there is the next match,
// or there is none.
std::optional<RecordRow> Database::Find(const RecordQuery& query, const RecordPlace* after) {
  const RecordPlace start{query.type, query.key.value_or(""), kBeforeFirst};
  const RecordPlace& from = after != nullptr && *after > start ? *after : start;
  if (from.type != query.type) return std::nullopt;

  std::optional<RecordRow> row =
      query.id == kAnyId
          ? FindAny(&from)
          : FirstRow(m_next_with_id.Run(ToNumber(from.type), query.id, from.key, from.sequence));
  if (row && !Matches(query, *row)) return std::nullopt;
  return row;
}

// A walk asks for the record after the one that it was given last, which the open cursor reads next, unless
// something was written since.
std::optional<RecordRow> Database::FindAny(const RecordPlace* after) {
  const RecordPlace start{kLowestType, "", kBeforeFirst};
  const RecordPlace& from = after != nullptr ? *after : start;
  if (m_cursor && m_cursor_reached == from) {
    m_cursor->Next();
  } else {
    CloseCursor();
    // The statement reads its parameters where they are bound, for as long as the cursor is open.
    m_cursor_start = from;
    // Rows can be neither copied nor moved, so only a new expression can make them in place.
    m_cursor.reset(new SqlRows(  // NOLINT(modernize-make-unique)
        m_walk.Run(ToNumber(m_cursor_start.type), m_cursor_start.key, m_cursor_start.sequence)));
  }
  std::optional<RecordRow> row = FirstRow(*m_cursor);
  if (row) {
    m_cursor_reached = row->place;
  } else {
    CloseCursor();
  }
  return row;
}

std::optional<RecordRow> Database::Read(const RecordPlace& place) {
  const RecordPlace just_before{place.type, place.key, place.sequence - 1};
  std::optional<RecordRow> row =
      FirstRow(m_next_of_any_type.Run(ToNumber(just_before.type), just_before.key, just_before.sequence));
  if (row && row->place != place) return std::nullopt;
  return row;
}

std::optional<int64_t> Database::CountByKey(RecordType type, std::string_view key, KeyMatch match) {
  if (match == KeyMatch::kExact) {
    // Between the key and the one that is longer by the lowest byte, with nothing in between.
    const std::string beyond = std::string(key) + '\0';
    return CountBetween(type, key, type, beyond);
  }
  // The keys that begin with a prefix lie below the prefix whose last byte that is not the highest is one
  // higher; a prefix of only such bytes reaches to the end of its type.
  std::string beyond(key);
  while (!beyond.empty() && static_cast<uint8_t>(beyond.back()) == 0xFF) beyond.pop_back();
  if (beyond.empty()) return CountBetween(type, key, static_cast<RecordType>(ToNumber(type) + 1), "");
  beyond.back() = static_cast<char>(static_cast<uint8_t>(beyond.back()) + 1);
  return CountBetween(type, key, type, beyond);
}

std::optional<int64_t> Database::CountBetween(RecordType first_type, std::string_view first_key,
                                              RecordType end_type, std::string_view end_key) {
  const SqlRows rows = m_count_between.Run(ToNumber(first_type), first_key, ToNumber(end_type), end_key);
  if (!Succeeded(rows) || !rows.HasRow()) return std::nullopt;
  return rows.Number(0);
}

void Database::CloseCursor() {
  m_cursor.reset();
}

bool Database::Insert(const RecordName& name, ByteSpan body) {
  CloseCursor();
  if (m_failure) return false;
  for (const bool counted : {true, false}) {
    const std::optional<int64_t> sequence = NextSequence(counted);
    if (!sequence) return false;
    const std::optional<bool> taken = [&]() -> std::optional<bool> {
      const SqlRows later = m_later_under_key.Run(ToNumber(name.type), name.key, *sequence);
      return Succeeded(later) ? std::optional(later.HasRow()) : std::nullopt;
    }();
    if (!taken) return false;
    if (!*taken) return Succeeded(m_insert.Run(ToNumber(name.type), name.key, *sequence, name.id, body));
    // A build without the counter has written since; the file's highest sequence is where to go on.
    m_last_sequence.reset();
  }
  // Even the sequence after the highest was taken, which only an index that has lost its order can say.
  Fail(DamagedFailure(m_path).message);
  return false;
}

// Once a process, the counter gives the last sequence, unless it is not `counted` or there is none: the file
// was written only by builds that did not keep it, and reading its highest sequence reads every record.
std::optional<int64_t> Database::NextSequence(bool counted) {
  if (!m_last_sequence) {
    const int64_t last = counted ? GetCounter(kSequenceCounter) : 0;
    m_last_sequence = last != 0 ? std::optional(last)
                                : QueryNumber(m_connection, "SELECT ifnull(max(sequence), 0) FROM records");
    if (!m_last_sequence) {
      FailWithLastError();
      return std::nullopt;
    }
    m_sequences_taken_to = *m_last_sequence;
  }
  if (*m_last_sequence >= m_sequences_taken_to) {
    if (!SetCounter(kSequenceCounter, *m_last_sequence + kSequencesTaken)) return std::nullopt;
    m_sequences_taken_to = *m_last_sequence + kSequencesTaken;
  }
  return ++*m_last_sequence;
}

bool Database::Update(const RecordPlace& place, const RecordName& name, ByteSpan body) {
  CloseCursor();
  if (m_failure ||
      !Succeeded(m_update.Run(ToNumber(name.type), name.key, name.id, body, ToNumber(place.type), place.key,
                              place.sequence)) ||
      m_connection.RowsChanged() == 0) {
    return false;
  }
  // `place` may be a watcher's own.
  const RecordPlace from = place;
  const RecordPlace to{name.type, name.key, place.sequence};
  if (from != to) {
    for (Watcher* watcher : m_watchers) watcher->RecordMoved(from, to);
  }
  return true;
}

bool Database::Delete(const RecordPlace& place) {
  CloseCursor();
  return !m_failure && Succeeded(m_delete.Run(ToNumber(place.type), place.key, place.sequence)) &&
         m_connection.RowsChanged() != 0;
}

int64_t Database::GetCounter(std::string_view name) {
  const SqlRows rows = m_get_counter.Run(name);
  return Succeeded(rows) && rows.HasRow() ? rows.Number(0) : 0;
}

bool Database::SetCounter(std::string_view name, int64_t value) {
  CloseCursor();
  return !m_failure && Succeeded(m_set_counter.Run(name, value));
}

std::optional<int64_t> Database::TakeNext(std::string_view name, int64_t highest) {
  const int64_t next = GetCounter(name) + 1;
  if (next > highest || !SetCounter(name, next)) return std::nullopt;
  return next;
}

bool Database::StartAtRandom(std::string_view name, int64_t below) {
  const SqlRows rows = m_get_counter.Run(name);
  if (!Succeeded(rows)) return false;
  if (rows.HasRow()) return true;
  std::array<uint8_t, sizeof(uint32_t)> bytes{};
  if (!GetRandomBytes(bytes)) return false;
  uint32_t drawn = 0;
  for (const uint8_t byte : bytes) drawn = (drawn << CHAR_BIT) | byte;
  return SetCounter(name, static_cast<int64_t>(drawn % static_cast<uint64_t>(below)));
}

bool Database::CopyCountersTo(Database& other) {
  SqlStatement every_counter(m_connection, "SELECT name, value FROM counters");
  SqlRows rows = every_counter.Run();
  for (; rows.HasRow(); rows.Next()) {
    if (!other.SetCounter(rows.Text(0), rows.Number(1))) return false;
  }
  return Succeeded(rows);
}

void Database::Begin() {
  m_changes_at_begin.push_back(Changes());
  Execute("SAVEPOINT work");
}

void Database::Commit() {
  if (m_failure || !Execute("RELEASE work")) return RollBack();
  if (!m_changes_at_begin.empty()) m_changes_at_begin.pop_back();
}

void Database::RollBack() {
  // Whatever was undone within this transaction's own is part of what it undoes.
  if (!m_changes_at_begin.empty()) {
    const ChangeCount at_begin = m_changes_at_begin.back();
    m_changes_at_begin.pop_back();
    m_undone_rows = at_begin.undone + (m_connection.TotalRowsChanged() - at_begin.rows);
  }
  // After some errors SQLite has rolled the whole transaction back itself.
  if (m_connection.IsInTransaction()) Execute("ROLLBACK TO work; RELEASE work");
  // The block that the counter held may have been taken in what was undone.
  if (m_last_sequence && GetCounter(kSequenceCounter) != m_sequences_taken_to) m_last_sequence.reset();
}

Database::ChangeCount Database::Changes() const {
  return {m_connection.TotalRowsChanged(), m_undone_rows};
}

bool Database::HasChanged() const {
  return m_connection.TotalRowsChanged() > m_undone_rows;
}

Outcome Database::Check() {
  if (!IsSound(m_connection)) Fail(DamagedFailure(m_path).message);
  return Health();
}

bool Database::Vacuum() {
  return !m_failure && Execute("VACUUM");
}

Outcome Database::Checkpoint() {
  if (!m_failure) Execute("PRAGMA wal_checkpoint(TRUNCATE)");
  return Health();
}

void Database::Fail(std::string message) {
  if (!m_failure) m_failure = Failure{std::move(message)};
}

Outcome Database::Health() const {
  return m_failure ? Outcome(*m_failure) : kDone;
}

void Database::AddWatcher(Watcher& watcher) {
  m_watchers.push_back(&watcher);
}

void Database::RemoveWatcher(Watcher& watcher) {
  std::erase(m_watchers, &watcher);
}

std::optional<RecordRow> Database::FirstRow(const SqlRows& rows) {
  if (!Succeeded(rows) || !rows.HasRow()) return std::nullopt;
  const ByteSpan body = rows.Bytes(4);
  return RecordRow{
      .place = {static_cast<RecordType>(rows.Number(0)), std::string(rows.Text(1)), rows.Number(2)},
      .id = static_cast<RecordId>(rows.Number(3)),
      .body = {body.begin(), body.end()}};
}

bool Database::Succeeded(const SqlRows& rows) {
  if (rows.Failed()) FailWithLastError();
  return !rows.Failed();
}

bool Database::Execute(const char* sql) {
  // Some statements, such as a checkpoint, wait for every read to end.
  CloseCursor();
  if (m_connection.Execute(sql)) return true;
  FailWithLastError();
  return false;
}

void Database::FailWithLastError() {
  if (m_connection.LastErrorWasFullDisk()) return Fail(DiskFullFailure(m_path).message);
  if (m_connection.LastErrorWasDamage()) return Fail(DamagedFailure(m_path).message);
  Fail(fmt::format("The data file {} could not be read or written: {}. Check the disk and try again.", m_path,
                   m_connection.LastError()));
}

Transaction::~Transaction() {
  if (m_database != nullptr) m_database->RollBack();
}

Outcome Transaction::Commit() {
  Database& database = *std::exchange(m_database, nullptr);
  database.Commit();
  return database.Health();
}

}  // namespace zentor
