// A thin, owning layer over SQLite's C interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/bytes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zentor {

class SqlConnection {
 public:
  enum class Mode { kReadOnly, kReadWrite };

  // The file must exist, unless it is ":memory:". See IsOpen.
  SqlConnection(const std::string& path, Mode mode);

  bool IsOpen() const { return m_is_open; }
  bool IsInTransaction() const;
  // Runs statements of the program's own that have no parameters.
  [[nodiscard]] bool Execute(const char* sql);
  // How many rows the last insert, update or delete touched.
  int RowsChanged() const;
  // How many rows every insert, update and delete on this connection touched, undone ones included.
  int64_t TotalRowsChanged() const;
  // Why the last operation failed.
  std::string LastError() const;
  bool LastErrorWasLock() const;
  bool LastErrorWasFullDisk() const;
  // The file was read, and is not a sound database.
  bool LastErrorWasDamage() const;

 private:
  friend class SqlStatement;

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_handle;
  bool m_is_open;
};

// A prepared statement, to be run many times:
//
//   if (const SqlRows rows = find.Run(type, key); rows.HasRow()) Use(rows.Bytes(0));
class SqlStatement {
 public:
  class Rows;

  // A statement that cannot be prepared fails at each run.
  SqlStatement(SqlConnection& connection, std::string_view sql);

  // Binds the parameters in order, texts as bytes, and steps to the first row. They must outlive the result.
  template <typename... Parameters>
  [[nodiscard]] Rows Run(const Parameters&... parameters);

 private:
  void Bind(int index, int64_t number);
  void Bind(int index, ByteSpan bytes);
  void Bind(int index, std::string_view text) { Bind(index, AsBytes(text)); }

  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> m_handle;
};

// One run of a statement. What it gives is valid until the next row.
class SqlStatement::Rows {
 public:
  explicit Rows(sqlite3_stmt* statement);
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  ~Rows();

  bool Failed() const;
  bool HasRow() const;
  void Next();

  int64_t Number(int column) const;
  ByteSpan Bytes(int column) const;
  std::string_view Text(int column) const { return AsText(Bytes(column)); }

 private:
  sqlite3_stmt* m_statement;
  int m_result;
};

using SqlRows = SqlStatement::Rows;

template <typename... Parameters>
SqlRows SqlStatement::Run(const Parameters&... parameters) {
  [[maybe_unused]] int index = 0;
  (Bind(++index, parameters), ...);
  return Rows(m_handle.get());
}

}  // namespace zentor
