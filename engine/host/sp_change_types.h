// What the engine notes about a bank's move to another service provider (SP).
#pragma once

#include <cstdint>

namespace zentor {

enum class SPMigrationType : int32_t {
  kNone = 0,
  kToRPXOFX = 1,  // From RPX to RPX carried over OFX.
  kToOFX = 2,     // From RPX to OFX, or from one OFX provider to another.
};

enum class SPChangeStatus : int32_t { kNoChange = 0, kFirstDetected = 1, kInProgress = 2, kFinished = 3 };

// What the change does to one service.
enum class SPServiceStatus : int32_t { kNoChange = 0, kRemoved = 1, kChanged = 2 };

// The services that can each have a provider of their own.
enum class SPService { kBanking, kCreditCard, kInvestment, kBillPay };

// Whether a change is pending, and whether the user has still to be told of it.
struct PendingSPChange {
  bool change = false;
  bool advise = false;
};

// How often the user is told of a pending change.
enum class SPNag { kEveryTime, kOncePerInterval };

}  // namespace zentor
