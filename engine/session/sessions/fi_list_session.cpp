#include "engine/session/sessions/fi_list_session.h"

#include <optional>

#include "engine/host/app_prof_brand.h"
#include "engine/host/app_test.h"
#include "engine/host/conn_log.h"
#include "engine/queue/items/online_q_item_fi_list.h"
#include "engine/queue/send_q.h"

namespace zentor {

std::string FIListSession::GetFIListURL() const {
  if (std::optional<std::string> test_url = TheAppTest().GetTestFIListURL()) return *test_url;
  return "https://" + TheAppProfBrand().GetServerHostName(ProductServer::kFIList) + "/zt0600/data/zrfi.txt";
}

EBStatus FIListSession::Execute(OENetAccess& net) {
  ConnLog(LogLevel::kMilestone, "Banklist session started");
  OEBuffer list;
  EBStatus status = NetStatusToEBStatus(Download(net, list));

  auto* item = GetSendQ() != nullptr ? dynamic_cast<OnlineQItemFIList*>(GetSendQ()->GetItem(0)) : nullptr;
  if (status == EBStatus::kOk && item != nullptr && !item->ProcessResponse(list)) {
    status = EBStatus::kUnreadableRecord;
  }

  ConnLog(LogLevel::kMilestone, "{}",
          status == EBStatus::kOk ? "Banklist session completed successfully" : "Banklist session failed");
  return status;
}

OENetStatus FIListSession::Download(OENetAccess& net, OEBuffer& list) {
  const ScopedRequest request(*this, net);
  return request ? Get(GetFIListURL(), Cache::kBypassed, list) : OENetStatus::kCannotMakeRequest;
}

}  // namespace zentor
