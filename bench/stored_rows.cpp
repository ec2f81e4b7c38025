#include "bench/stored_rows.h"

#include <memory>

namespace zentor {

std::vector<RecordRow> StoredTransactions(const std::string& path) {
  std::vector<RecordRow> rows;
  Result<std::unique_ptr<Database>> database = Database::Open(path);
  if (!database) return rows;
  const RecordQuery query{RecordType::kTransaction};
  while (auto row = (*database)->Find(query, rows.empty() ? nullptr : &rows.back().place)) {
    rows.push_back(*row);
  }
  return rows;
}

bool InsertDirectly(const std::string& path, const std::vector<RecordRow>& rows) {
  Result<std::unique_ptr<Database>> database = Database::Open(path);
  if (!database) return false;
  Transaction transaction(**database);
  for (const RecordRow& row : rows) {
    if (!(*database)->Insert({row.place.type, row.id, row.place.key}, row.body)) return false;
  }
  return static_cast<bool>(transaction.Commit());
}

}  // namespace zentor
