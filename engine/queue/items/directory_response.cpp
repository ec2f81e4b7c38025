#include "engine/queue/items/directory_response.h"

#include "engine/host/conn_log.h"
#include "engine/queue/online_q_item.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

bool MaySpeakForBank(const OnlineQItem& item, BID bid) {
  if (!item.IsReceivedOnly()) return true;
  const BID sender = EBCache::GetBIDcontextForProcessingOFX();
  if (!EBCache::IsVelmoraMode() && (sender == kNoBID || sender == bid)) return true;
  ConnLog(LogLevel::kError, "Ignoring an unsolicited profile or branding response for BID {}", ToNumber(bid));
  return false;
}

}  // namespace zentor
