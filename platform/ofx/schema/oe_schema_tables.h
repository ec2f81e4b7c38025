// The form of the schema's two tables. To add an element, give it an OETagID and a row, and name it in its
// aggregate's children.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ofx/schema/oe_schema.h"

namespace zentor {

struct OELeafRow {
  OETagID tag;
  std::string_view name;
  OEKind kind;
  uint16_t max_length = 0;
  // The names of the numbers from 0 up, with "-" for a number that has none.
  std::string_view choices = {};
};

struct OEAggregateRow {
  OETagID tag;
  std::string_view name;
  OEObjectMaker make;
  // In wire order, separated by blanks:
  //   A     may be there
  //   A!    must be there, since the engine cannot do without it
  //   A*    may repeat
  //   A|B   one of them; with * any number of them, which keep their order
  //   ...   anything else, kept as a plain tree
  std::string_view children;
};

struct OEAggregateTable {
  OERole role;
  std::span<const OEAggregateRow> rows;
};

std::span<const OELeafRow> OELeafTable();
std::span<const OEAggregateTable> OEAggregateTables();

}  // namespace zentor
