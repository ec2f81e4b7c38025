// Turns the records of the newest file layout, inside the file, into the older types that the converters
// read.
#pragma once

#include <span>
#include <string_view>

#include "engine/convert/rzconv/zel_context.h"

namespace zentor {

struct DegradeRow {
  RecordType old_type;
  RecordType new_type;  // zel::kAnyType where the newest layout has none.
  std::string_view name;
  bool rewritten;          // The others are only counted and listed.
  std::string_view holds;  // What its records are, for the user.
};

std::span<const DegradeRow> DegradeTable();

// Needs the complete bank map. False when a record could not be read or written.
[[nodiscard]] bool DegradeRecords(ZelContext& context);

}  // namespace zentor
