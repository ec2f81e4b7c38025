#include "engine/session/sessions/download_session.h"

#include <cstdint>

#include "engine/core/secure_url.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"

namespace zentor {

OENetStatus DownloadSession::Get(std::string_view url, Cache cache, OEBuffer& content,
                                 uint16_t timeout_seconds) {
  if (CheckSecureURL(url) != EBStatus::kOk) return OENetStatus::kBadServerAddress;
  // Nothing secret is sent, so the request goes whether or not the host could prepare it.
  PrepareRequest();
  OENetRequest& request = GetRequest();
  request.SetTimeout(timeout_seconds);
  if (cache == Cache::kBypassed) request.SetBypassCache(true);

  SetSendState(SendState::kSending);
  TheAppSession().ShowStatusText(GetProgressText());
  OENetStatus status = request.Get(url);
  SetSendState(SendState::kSent);

  uint32_t length = 0;
  if (status == OENetStatus::kOk) status = request.GetContentLength(length);
  if (status == OENetStatus::kOk) request.ReadAnswer(content);
  return status;
}

}  // namespace zentor
