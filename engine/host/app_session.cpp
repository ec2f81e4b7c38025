#include "engine/host/app_session.h"

#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/session/session_mgr.h"
#include "platform/os/text.h"

namespace zentor {

void AppSession::UpdateSessionStatus(OEOpCode code, const OEOpDetails& details) {
  constexpr size_t kMaxStatusText = 255;
  const auto show = [&details](TextId text) {
    TheAppSession().ShowStatusText(Cut(FormatText(text, details.first, details.second), kMaxStatusText));
  };
  switch (code) {
    case OEOpCode::kResolvingName: return show(TextId::kProgressOpening);
    case OEOpCode::kConnecting: return show(TextId::kProgressConnecting);
    case OEOpCode::kSending: return show(TextId::kProgressSending);
    case OEOpCode::kProgress:
      return ShowProgress(details.done, details.total != 0 ? details.total : details.done);
    case OEOpCode::kReceiving: return show(TextId::kProgressReceiving);
    case OEOpCode::kClosing: return show(TextId::kProgressClosing);
  }
}

bool AppSession::BuildPinList(BID bid, SendQ& queue, PinList& pins) {
  return SessionMgr().BuildPinList(bid, queue, pins);
}

void AppSession::SessionCallback(OEOpCode code, const OEOpDetails& details) {
  TheAppSession().UpdateSessionStatus(code, details);
}

}  // namespace zentor
