/*
 * Keeps rows in one SQLite file and moves a current row along two indexes. The free functions at
 * the end check that the control block is open and pass the work to its Database, which turns each
 * request into SQL and runs it as a Query on a cached prepared statement. Opening or creating
 * leaves a transaction begun, so later changes gather there until cidclose commits them or mclose
 * drops them. Moves and additions set the serial, id and key that Database remembers; reading,
 * updating, deleting and stepping start from that memory, so one of them has to come first.
 */
#include "platform/recorddb/record_db.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <system_error>
#include <tuple>

#include <fmt/format.h>
#include <sqlite3.h>

namespace zentor::recorddb {
namespace {

constexpr int64_t kApplicationId = 0x5A454C31;  // "ZEL1"

// AUTOINCREMENT keeps SQLite from giving a deleted row's serial to a later row, so a remembered
// serial cannot come to mean another row. The one header row is inserted here because csetcust
// updates it and does not insert.
constexpr char kSchema[] =
    "CREATE TABLE records (serial INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER NOT NULL, key BLOB NOT NULL,"
    "                      data BLOB NOT NULL);"
    "CREATE INDEX records_by_id ON records (id);"
    "CREATE INDEX records_by_key ON records (key);"
    "CREATE TABLE header (text BLOB NOT NULL);"
    "INSERT INTO header VALUES (x'');";

struct Releaser {
  void operator()(sqlite3* connection) const { sqlite3_close(connection); }
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// One run of a prepared statement. A statement that could not be prepared is null, and fails when stepped.
class Query {
 public:
  // The values bind to the parameters from left to right, the first to parameter 1, so their order
  // must be that of the question marks in the SQL.
  template <typename... Values>
  explicit Query(sqlite3_stmt* statement, const Values&... values) : m_statement(statement) {
    [[maybe_unused]] int position = 0;
    (Bind(++position, values), ...);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  // The statement belongs to the Database's cache, so it is reset for its next use and not
  // finalized.
  ~Query() { sqlite3_reset(m_statement); }

  // kOk on a row, kEndOfIndex after the last.
  Code Step() {
    switch (m_statement != nullptr ? sqlite3_step(m_statement) : SQLITE_ERROR) {
      case SQLITE_ROW: return Code::kOk;
      case SQLITE_DONE: return Code::kEndOfIndex;
      default: return Code::kDamaged;
    }
  }

  // For statements that give no rows: reaching the end is success, and a row counts as a failure.
  Code Run() { return Step() == Code::kEndOfIndex ? Code::kOk : Code::kDamaged; }

  int64_t Number(int column) const { return sqlite3_column_int64(m_statement, column); }

  // Copies the bytes, because SQLite's pointer is good only until the statement is stepped or
  // reset. For a blob of no bytes the pointer is null and the size 0, which gives an empty range.
  template <typename Bytes>
  Bytes Blob(int column) const {
    const auto* first =
        static_cast<const typename Bytes::value_type*>(sqlite3_column_blob(m_statement, column));
    return Bytes(first, first + sqlite3_column_bytes(m_statement, column));
  }

  // Of a statement whose columns are id, key and data.
  Row ToRow() const {
    return {static_cast<uint32_t>(Number(0)), Blob<std::string>(1), Blob<std::vector<uint8_t>>(2)};
  }

 private:
  void Bind(int position, int64_t number) { sqlite3_bind_int64(m_statement, position, number); }
  void Bind(int position, std::string_view text) { Bind(position, std::as_bytes(std::span(text))); }
  void Bind(int position, const std::vector<uint8_t>& data) {
    Bind(position, std::as_bytes(std::span(data)));
  }

  void Bind(int position, std::span<const std::byte> bytes) {
    if (bytes.empty()) {
      sqlite3_bind_zeroblob(m_statement, position, 0);  // A null pointer would bind NULL.
    } else {
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's value may go away before
      // the statement is stepped.
      sqlite3_bind_blob64(m_statement, position, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }
  }

  // Binds the one field that the place's index orders by, so the SQL must compare that same
  // column, as ColumnOf names it.
  void Bind(int position, const SearchKey& place) {
    if (place.index == Index::kId) {
      Bind(position, place.id);
    } else {
      Bind(position, place.key);
    }
  }

  sqlite3_stmt* m_statement;
};

std::string_view ColumnOf(Index index) {
  return index == Index::kId ? "id" : "key";
}

}  // namespace

class Database {
 public:
  // Null when SQLite cannot open the path.
  static std::unique_ptr<Database> Connect(const std::string& path, int flags) {
    std::error_code ignored;
    sqlite3* connection = nullptr;
    // An absolute path cannot be taken for a URI or for ":memory:".
    const int result =
        sqlite3_open_v2(std::filesystem::absolute(path, ignored).c_str(), &connection, flags, nullptr);
    auto database = std::make_unique<Database>();
    // SQLite usually hands out a connection even when opening fails, and that one must be closed
    // too, so it gets its owner before the result is looked at.
    database->m_connection.reset(connection);
    if (result != SQLITE_OK) return nullptr;

    // The file comes from outside, so nothing in its schema may run.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    return database;
  }

  // Runs several statements separated by semicolons and stops at the first that fails.
  Code Execute(const std::string& sql) {
    const bool done = sqlite3_exec(m_connection.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    return done ? Code::kOk : Code::kDamaged;
  }

  // Queries with the same SQL text share one cached statement. One must be destroyed before the
  // same text is asked again, or the second would disturb the first.
  template <typename... Values>
  Query Ask(std::string_view sql, const Values&... values) {
    return Query(Prepared(sql), values...);
  }

  // SQLite would read the missing end of a file's last page as zeros.
  bool IsOursAndWhole(const std::string& path) {
    std::error_code ignored;
    // On failure the size becomes -1, which matches no product of pages. If SQLite reports 3 pages
    // of 4096 bytes, the file must have exactly 12288.
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ignored));
    return Pragma("application_id") == kApplicationId && Pragma("page_count") * Pragma("page_size") == size;
  }

  // SQLite's words for the first faults in the file's structure, or in an index that disagrees with the
  // rows; empty for a whole file.
  std::string Faults() {
    constexpr int kFaultsNamed = 3;
    constexpr std::string_view kFileNamed = "*** in database main ***";
    Query verdict = Ask(fmt::format("PRAGMA integrity_check({})", kFaultsNamed));
    std::string faults;
    Code code = verdict.Step();
    for (; code == Code::kOk; code = verdict.Step()) {
      std::string words = verdict.Blob<std::string>(0);
      // A whole file gives the single row "ok"; otherwise each row describes a fault.
      if (words == "ok") return {};
      if (words.starts_with(kFileNamed)) words.erase(0, kFileNamed.size());
      std::ranges::replace(words, '\n', ' ');
      // With the heading cut off and line breaks made blanks, "*** in database main ***\nPage 5:
      // never used" ends up as "Page 5: never used". Words that are all blanks become empty.
      words.erase(0, words.find_first_not_of(' '));
      faults += (faults.empty() ? "" : "; ") + words;
    }
    // When the check itself breaks off, SQLite's error message replaces the faults gathered so
    // far.
    if (code != Code::kEndOfIndex) return sqlite3_errmsg(m_connection.get());
    // An empty answer would tell bcheck that the file is whole, so a fault without words still
    // gets some.
    return faults.empty() ? std::string("an unnamed fault") : faults;
  }

  // Moves to the first row, in the index's order or against it, of those that meet `condition`.
  template <typename... Values>
  Code MoveTo(Index index, bool forward, std::string_view condition, const Values&... values) {
    // Sorting by serial after the column puts duplicates in the order they were added, and in the
    // reverse order when going back. Without a match the current row stays as it was.
    Query query =
        Ask(fmt::format("SELECT serial, id, key FROM records WHERE {0} ORDER BY {1} {2}, serial {2} LIMIT 1",
                        condition, ColumnOf(index), forward ? "ASC" : "DESC"),
            values...);
    const Code code = query.Step();
    if (code == Code::kOk) {
      SetCurrent(query.Number(0), {static_cast<uint32_t>(query.Number(1)), query.Blob<std::string>(2)});
    }
    return code;
  }

  // The duplicates of the current row's value first, then the next value: SQLite seeks for each of the two,
  // where it would scan for one condition that said both.
  Code MoveOn(Index index, bool forward) {
    // Take serials 1 and 2 with key "A" and 3 with key "B". Going forward from 1, the first search
    // finds 2; from 2 it finds nothing, and the second search, for keys above "A", finds 3. Going
    // back from 3 leads to 2, the later of the two duplicates.
    if (!m_serial) return Code::kNoCurrentRow;
    // A copy, since MoveTo overwrites m_current and the old place is still needed for the
    // comparison at the end.
    const SearchKey place = dsetkey(index, m_current);
    const int64_t serial = *m_serial;
    const std::string_view column = ColumnOf(index);
    const char beyond = forward ? '>' : '<';

    Code code = MoveTo(index, forward, fmt::format("{} = ? AND serial {} ?", column, beyond), place, serial);
    if (code == Code::kEndOfIndex) {
      code = MoveTo(index, forward, fmt::format("{} {} ?", column, beyond), place);
    }
    if (code != Code::kOk) return code;

    // A damaged index could lead a walk round in a circle.
    const SearchKey reached = dsetkey(index, m_current);
    // The field that the index does not use has its default value in both places, so it compares
    // equal and the order rests on the indexed field, then the serial.
    const auto order = std::tie(reached.id, reached.key, *m_serial) <=> std::tie(place.id, place.key, serial);
    return (forward ? order > 0 : order < 0) ? Code::kOk : Code::kDamaged;
  }

  bool StandsOn(const SearchKey& place) const {
    return place.index == Index::kId ? m_current.id == place.id : m_current.key == place.key;
  }

  Code Add(const Row& row) {
    const Code code =
        Ask("INSERT INTO records (id, key, data) VALUES (?, ?, ?)", row.id, row.key, row.data).Run();
    // The serial column is SQLite's rowid, so the last inserted rowid is the new row's serial.
    if (code == Code::kOk) SetCurrent(sqlite3_last_insert_rowid(m_connection.get()), row);
    return code;
  }

  Code Read(Row& row) {
    // Without a current row the search is for a serial that no row has, and it ends as
    // kNoCurrentRow, just as for a row since deleted. `row` is changed only on success.
    Query query = Ask("SELECT id, key, data FROM records WHERE serial = ?", m_serial.value_or(kNoSerial));
    const Code code = query.Step();
    if (code == Code::kOk) row = query.ToRow();
    return code == Code::kEndOfIndex ? Code::kNoCurrentRow : code;
  }

  Code Update(const Row& row) {
    const Code code = ChangeCurrent("UPDATE records SET id = ?, key = ?, data = ? WHERE serial = ?", row.id,
                                    row.key, row.data);
    // The row keeps its serial but may have a new id or key, and a walk goes on from that new
    // place.
    if (code == Code::kOk) SetCurrent(*m_serial, row);
    return code;
  }

  Code Delete() { return ChangeCurrent("DELETE FROM records WHERE serial = ?"); }

  // Reads the table itself, so that a damaged index costs no row.
  Code CopyRowsTo(Database& target) {
    // Each row gets a new serial in the target. When reading or adding fails midway, the rows
    // already added stay in the target's transaction.
    Query rows = Ask("SELECT id, key, data FROM records NOT INDEXED");
    Code code = rows.Step();
    for (; code == Code::kOk; code = rows.Step()) {
      if (const Code added = target.Add(rows.ToRow()); added != Code::kOk) return added;
    }
    return code == Code::kEndOfIndex ? Code::kOk : code;
  }

 private:
  static constexpr int64_t kNoSerial = 0;  // SQLite counts from 1.

  sqlite3_stmt* Prepared(std::string_view sql) {
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
      sqlite3_stmt* statement = nullptr;
      // The length is passed along because a string_view need not end in a NUL.
      sqlite3_prepare_v2(m_connection.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
      found = m_statements.emplace(sql, statement).first;
    }
    return found->second.get();
  }

  int64_t Pragma(std::string_view name) {
    Query query = Ask(fmt::format("PRAGMA {}", name));
    return query.Step() == Code::kOk ? query.Number(0) : 0;
  }

  // The serial is bound after the other values, so the SQL must end with its question mark. A
  // statement that succeeds but changes no row means that the current row was deleted, hence
  // kNoCurrentRow.
  template <typename... Values>
  Code ChangeCurrent(std::string_view sql, const Values&... values) {
    if (!m_serial) return Code::kNoCurrentRow;
    const Code code = Ask(sql, values..., *m_serial).Run();
    return code == Code::kOk && sqlite3_changes(m_connection.get()) == 0 ? Code::kNoCurrentRow : code;
  }

  void SetCurrent(int64_t serial, const Row& row) {
    m_serial = serial;
    m_current = {row.id, row.key};
  }

  // Declared before the statements so that it is destroyed after them: sqlite3_close refuses to
  // close a connection that still has unfinalized statements.
  std::unique_ptr<sqlite3, Releaser> m_connection;
  std::map<std::string, std::unique_ptr<sqlite3_stmt, Releaser>, std::less<>> m_statements;
  std::optional<int64_t> m_serial;  // Of the current row.
  Row m_current;                    // Its id and key, which outlast its deletion.
};

namespace {

// The block receives the database only after each check and BEGIN have succeeded, so a failure
// leaves it closed.
Code Open(ControlBlock& block, const std::string& path, int flags) {
  if (block.database) return Code::kAlreadyOpen;
  std::unique_ptr<Database> database = Database::Connect(path, flags);
  if (!database) return Code::kCannotOpen;
  if (!database->IsOursAndWhole(path)) return Code::kNotADatabase;
  const Code code = database->Execute("BEGIN");
  if (code == Code::kOk) block.database = std::move(database);
  return code;
}

}  // namespace

// Defined here, where Database is a complete type, as its unique_ptr needs.
ControlBlock::ControlBlock() = default;

ControlBlock::~ControlBlock() {
  // If the commit fails, the connection is closed right after with its transaction open, and
  // SQLite rolls the changes back.
  std::ignore = cidclose(*this);  // An owner that wants to hear of a failure closes first.
}

Code dbopen(ControlBlock& block, const std::string& path) {
  return Open(block, path, SQLITE_OPEN_READWRITE);
}

Code dbcreate(ControlBlock& block, const std::string& path) {
  if (block.database) return Code::kAlreadyOpen;
  if (std::error_code ignored; std::filesystem::exists(path, ignored)) return Code::kFileExists;
  std::unique_ptr<Database> database = Database::Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!database) return Code::kCannotOpen;
  // The first transaction writes the mark and the tables together. The second collects the
  // caller's changes, so mclose straight after creation still leaves a valid database without
  // rows.
  const Code code = database->Execute(
      fmt::format("BEGIN; PRAGMA application_id = {}; {} COMMIT; BEGIN", kApplicationId, kSchema));
  if (code == Code::kOk) block.database = std::move(database);
  return code;
}

Code cidclose(ControlBlock& block) {
  if (!block.database) return Code::kNotOpen;
  const Code code = block.database->Execute("COMMIT");
  // Only a successful commit closes the block; after a failure the caller can try again or give up
  // with mclose.
  if (code == Code::kOk) block.database.reset();
  return code;
}

Code bcheck(ControlBlock& block) {
  std::string ignored;
  return bcheck(block, ignored);
}

Code bcheck(ControlBlock& block, std::string& damage) {
  if (!block.database) return Code::kNotOpen;
  damage = block.database->Faults();
  return damage.empty() ? Code::kOk : Code::kDamaged;
}

Code cgetcust(ControlBlock& block, std::string& text) {
  if (!block.database) return Code::kNotOpen;
  Query header = block.database->Ask("SELECT text FROM header");
  if (header.Step() != Code::kOk) return Code::kDamaged;
  text = header.Blob<std::string>(0);
  return Code::kOk;
}

Code csetcust(ControlBlock& block, std::string_view text) {
  return block.database ? block.database->Ask("UPDATE header SET text = ?", text).Run() : Code::kNotOpen;
}

// Fills in just the field that the index orders by. MoveOn relies on the other one keeping its
// default.
SearchKey dsetkey(Index index, const Row& row) {
  return index == Index::kId ? SearchKey{.index = index, .id = row.id}
                             : SearchKey{.index = index, .key = row.key};
}

// With keys "B" and "D", a search for "C" stands on "D" and answers kAfterKey with kAtOrAfter, or
// on "B" and kBeforeKey with kAtOrBefore. Among duplicates of the key itself, the first stands on
// the earliest added and the second on the latest.
Code cidfind(ControlBlock& block, const SearchKey& key, FindMethod method) {
  if (!block.database) return Code::kNotOpen;
  const bool forward = method == FindMethod::kAtOrAfter;
  const std::string condition = fmt::format("{} {} ?", ColumnOf(key.index), forward ? ">=" : "<=");
  const Code code = block.database->MoveTo(key.index, forward, condition, key);
  if (code != Code::kOk || block.database->StandsOn(key)) return code;
  return forward ? Code::kAfterKey : Code::kBeforeKey;
}

Code dseq(ControlBlock& block, Index index, Direction direction) {
  if (!block.database) return Code::kNotOpen;
  // The two ends need no current row, while the steps below answer kNoCurrentRow without one.
  if (direction == Direction::kFirst || direction == Direction::kLast) {
    return block.database->MoveTo(index, /*forward=*/direction == Direction::kFirst, "TRUE");
  }
  return block.database->MoveOn(index, /*forward=*/direction == Direction::kNext);
}

Code dadd(ControlBlock& block, const Row& row) {
  return block.database ? block.database->Add(row) : Code::kNotOpen;
}

Code cidread(ControlBlock& block, Row& row) {
  return block.database ? block.database->Read(row) : Code::kNotOpen;
}

Code dupdate(ControlBlock& block, const Row& row) {
  return block.database ? block.database->Update(row) : Code::kNotOpen;
}

Code ddelete(ControlBlock& block) {
  return block.database ? block.database->Delete() : Code::kNotOpen;
}

Code bbuild(const std::string& damaged_path, ControlBlock& target) {
  if (!target.database) return Code::kNotOpen;
  ControlBlock damaged;
  Code salvaged = bopen(damaged, damaged_path);
  if (salvaged == Code::kOk) salvaged = dbuild(damaged, target);
  // The target is closed even when the salvage failed, which commits the rows copied until then.
  // The salvage's error is reported ahead of one from closing.
  const Code closed = cidclose(target);
  return salvaged != Code::kOk ? salvaged : closed;
}

Code z_ccheck(const std::string& path) {
  ControlBlock block;
  const Code code = bopen(block, path);
  return code == Code::kOk ? bcheck(block) : code;
}

Code bopen(ControlBlock& block, const std::string& path) {
  return Open(block, path, SQLITE_OPEN_READONLY);
}

Code bcreate(ControlBlock& block, const std::string& path) {
  // Checked before the removal, so that a block already in use does not cost the file at `path`.
  if (block.database) return Code::kAlreadyOpen;
  std::error_code ignored;  // dbcreate reports a file that is still there.
  std::filesystem::remove(path, ignored);
  return dbcreate(block, path);
}

Code dbuild(ControlBlock& source, ControlBlock& target) {
  if (!source.database || !target.database) return Code::kNotOpen;
  return source.database->CopyRowsTo(*target.database);
}

Code mclose(ControlBlock& block) {
  if (!block.database) return Code::kNotOpen;
  // Closing the connection with its transaction still open makes SQLite roll back what was changed
  // since the last BEGIN.
  block.database.reset();
  return Code::kOk;
}

}  // namespace zentor::recorddb
