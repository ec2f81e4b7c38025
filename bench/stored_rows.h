// The least that the store's work can cost: the same rows, read or inserted with SQLite alone.
#pragma once

#include <string>
#include <vector>

#include "app/host/store/database.h"

namespace zentor {

// Every transaction record of the data file, in the store's order.
std::vector<RecordRow> StoredTransactions(const std::string& path);

// Into the data file, which is made when there is none, in one transaction that is on disk when it returns.
bool InsertDirectly(const std::string& path, const std::vector<RecordRow>& rows);

}  // namespace zentor
