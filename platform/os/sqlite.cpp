/*
 * Wraps SQLite connections, prepared statements and their runs in objects that release them. A
 * statement is prepared once against an open connection; each run binds the parameters, takes the
 * first step and yields a Rows object, which steps on and resets the statement when it is
 * destroyed. Errors are not thrown: they show in return values or in Rows::Failed, and the
 * connection tells the cause.
 */
#include "platform/os/sqlite.h"

#include <sqlite3.h>

namespace zentor {

// sqlite3_close_v2 puts off the real closing until the last statement is finalized, so a statement
// may be destroyed after its connection.
SqlConnection::SqlConnection(const std::string& path, Mode mode) : m_handle(nullptr, &sqlite3_close_v2) {
  // A file that is written is never reached through a symbolic link.
  const int access =
      mode == Mode::kReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
  sqlite3* handle = nullptr;
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking, so two threads must not use one
  // connection at the same time.
  m_is_open = sqlite3_open_v2(path.c_str(), &handle, access | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
  // SQLite usually gives a handle even when opening fails. It must be closed all the same, and it
  // holds the message for LastError.
  m_handle.reset(handle);
}

bool SqlConnection::IsInTransaction() const {
  // SQLite turns autocommit off for as long as a transaction is open.
  return m_is_open && sqlite3_get_autocommit(m_handle.get()) == 0;
}

bool SqlConnection::Execute(const char* sql) {
  return m_is_open && sqlite3_exec(m_handle.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqlConnection::RowsChanged() const {
  return sqlite3_changes(m_handle.get());
}

int64_t SqlConnection::TotalRowsChanged() const {
  return sqlite3_total_changes64(m_handle.get());
}

std::string SqlConnection::LastError() const {
  return sqlite3_errmsg(m_handle.get());
}

bool SqlConnection::LastErrorWasLock() const {
  return sqlite3_errcode(m_handle.get()) == SQLITE_BUSY;
}

bool SqlConnection::LastErrorWasFullDisk() const {
  return sqlite3_errcode(m_handle.get()) == SQLITE_FULL;
}

bool SqlConnection::LastErrorWasDamage() const {
  const int code = sqlite3_errcode(m_handle.get());
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// If preparing fails, the handle stays null. sqlite3_step then returns SQLITE_MISUSE, which Rows
// reports as a failure.
SqlStatement::SqlStatement(SqlConnection& connection, std::string_view sql)
    : m_handle(nullptr, &sqlite3_finalize) {
  sqlite3_stmt* handle = nullptr;
  if (connection.IsOpen()) {
    sqlite3_prepare_v2(connection.m_handle.get(), sql.data(), static_cast<int>(sql.size()), &handle, nullptr);
  }
  m_handle.reset(handle);
}

// Parameters are numbered from 1, which is why Run increments before it binds.
void SqlStatement::Bind(int index, int64_t number) {
  sqlite3_bind_int64(m_handle.get(), index, number);
}

void SqlStatement::Bind(int index, ByteSpan bytes) {
  // A null pointer would bind NULL, not an empty value.
  const void* const data = bytes.empty() ? static_cast<const void*>("") : bytes.data();
  // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes.
  sqlite3_bind_blob64(m_handle.get(), index, data, bytes.size(), SQLITE_STATIC);
}

SqlStatement::Rows::Rows(sqlite3_stmt* statement)
    : m_statement(statement), m_result(sqlite3_step(statement)) {}

SqlStatement::Rows::~Rows() {
  // Ends the run, so that the statement can be bound and run again. Only one Rows of a statement
  // should exist at a time, as they share its position.
  sqlite3_reset(m_statement);
}

bool SqlStatement::Rows::Failed() const {
  return m_result != SQLITE_ROW && m_result != SQLITE_DONE;
}

bool SqlStatement::Rows::HasRow() const {
  return m_result == SQLITE_ROW;
}

// Call this only while HasRow is true: a step after the end would run the statement again.
void SqlStatement::Rows::Next() {
  m_result = sqlite3_step(m_statement);
}

int64_t SqlStatement::Rows::Number(int column) const {
  return sqlite3_column_int64(m_statement, column);
}

ByteSpan SqlStatement::Rows::Bytes(int column) const {
  // The blob is fetched before its size, since fetching may convert the value and so change its
  // length. A NULL gives an empty span.
  const auto* const data = static_cast<const uint8_t*>(sqlite3_column_blob(m_statement, column));
  return {data, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))};
}

}  // namespace zentor
