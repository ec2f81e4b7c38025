#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/app_store.h"
#include "platform/recorddb/record_db.h"

namespace zentor {

// One record of a ZEL file. In its database row the key begins with a code for the type, so that the key
// index orders records by type first.
struct RZRecord {
  static constexpr size_t kMaxDataSize = 3072;

  static RZRecord FromRow(recorddb::Row row);
  recorddb::Row ToRow() const;

  RecordName name;
  std::vector<uint8_t> data;
};

}  // namespace zentor
