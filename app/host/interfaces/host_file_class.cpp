/*
 * Hands out message and transfer ids from counters in the database, and names the files that hold
 * recovery data. Since the counters live in the data file, numbering carries on from one run to
 * the next.
 */
#include "app/host/interfaces/host_file_class.h"

#include <limits>

#include <fmt/format.h>

#include "app/host/host.h"
#include "app/host/store/database.h"
#include "engine/core/conversions.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

constexpr int64_t kHighestTransferId = 29'999;
// A new folder's ids start below this, so that at least as many are left after the first.
constexpr int64_t kFirstTransferIdsBelow = (kHighestTransferId + 1) / 2;

}  // namespace

uint32_t HostFileClass::GetNextMessageID() {
  // The limit is that of a signed 32-bit number, although the result is unsigned. When no id can
  // be taken, the caller gets kNoUID.
  return static_cast<uint32_t>(
      m_host.GetDatabase().TakeNext("message", std::numeric_limits<int32_t>::max()).value_or(kNoUID));
}

bool HostFileClass::StartTransferIds(Database& database) {
  return database.StartAtRandom(kTransferCounter, kFirstTransferIdsBelow);
}

int32_t HostFileClass::GetNextXferID() {
  Database& database = m_host.GetDatabase();
  // Runs before every id, so it relies on StartAtRandom leaving a started counter alone. Either
  // failure gives -1.
  if (!StartTransferIds(database)) return -1;
  return static_cast<int32_t>(database.TakeNext(kTransferCounter, kHighestTransferId).value_or(-1));
}

bool HostFileClass::IsValidAcctRef(AcctRef account) {
  return TheAppUtil().IsValidAccount(account);
}

std::string HostFileClass::GetRPXErrorRecoveryFileName(BID bid, std::string_view user) {
  return RecoveryFileName("RPXXMIT", bid, user);
}

std::string HostFileClass::GetOFXErrorRecoveryFileName(BID bid, std::string_view user) {
  return RecoveryFileName("OFXXMIT", bid, user);
}

std::string HostFileClass::RecoveryFileName(std::string_view stem, BID bid, std::string_view user) const {
  // The name must come out the same on every run, or an earlier recovery file would not be found.
  return fmt::format("{}-{}-{}.TMP", stem, ToNumber(bid), m_host.Cipher().Fingerprint(user));
}

}  // namespace zentor
