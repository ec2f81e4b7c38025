#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "engine/directory/marketing/one_to_one_mkt.h"
#include "engine/queue/online_q.h"
#include "engine/session/sessions/download_session.h"

namespace zentor {

class OnlineQItemMktMsgs;
class ParseMktMsgIndex;

// Downloads a bank's marketing index, the content that it lists, and the images in that content. Nobody
// signs on, and a failure never stops the run.
class MarketingMessageSession : public DownloadSession {
 public:
  // An index URL that came from the host, not from the brand, is fetched whatever its expiry.
  MarketingMessageSession(BID bank, std::string_view url, bool logos_only, bool host_url);
  ~MarketingMessageSession() override;

  // kOk when the index is due. kCancelled when it has not expired, or the host keeps no index.
  EBStatus Init(const SessionItem* item) override;
  EBStatus Execute(OENetAccess& net) override;

 private:
  OENetStatus DownloadIndex(OENetAccess& net);
  // As Get, within what is left of the time for the whole fetch.
  OENetStatus GetInTime(std::string_view url, Cache cache, OEBuffer& content);
  bool WriteIndexFile(const OEBuffer& content) const;
  void QueueFeatures();
  OENetStatus FetchFeatures(OENetAccess& net);
  OENetStatus FetchFeature(OENetAccess& net, OnlineQItemMktMsgs& item);

  std::unique_ptr<ParseMktMsgIndex> m_index;
  OnlineQ m_items;
  OneToOneMkt m_cookie;
  bool m_logos_only;
  bool m_host_url;
  std::chrono::steady_clock::time_point m_deadline;
};

}  // namespace zentor
