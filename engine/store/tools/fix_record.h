// What the store tools hand to the owner of each record while they walk a store, and what it answers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/host/record_type.h"

namespace zentor {

enum class FR_RET_ENUM : int32_t {
  kFailure = 0,
  kNotMine = 1,
  kRemove = 2,
  kRewritten = 3,  // The batch's new_body replaces the record's.
  kKeep = 4,
};

enum class FixPass : uint32_t {
  kCopy = 0,           // Into a new store, leaving out what is no longer wanted.
  kRemoveAccount = 1,  // In place.
};

// What a host passes through a copy for the use of its own record owners. The engine's read none of it.
struct FixHostArguments {
  uint32_t first = 0;
  uint16_t second = 0;
  uint16_t fifth = 0;
  uint16_t sixth = 0;
};

struct FixRecordBatch {
  FixPass pass = FixPass::kCopy;
  FixHostArguments host_arguments;
  AcctRef account = kNoAccount;  // The one being removed.
  // Payment register ids: those to keep in a copy, the account's in a removal.
  std::span<const uint32_t> payment_ids;

  // The current record.
  RecordType type{};
  uint32_t id = 0;
  std::string_view key;
  std::span<const uint8_t> body;
  std::vector<uint8_t> new_body;

  // The account's key for each record type, made once a walk.
  std::map<RecordType, std::optional<std::string>> account_keys;
};

}  // namespace zentor
