#pragma once

#include <string>

#include "engine/session/sessions/download_session.h"

namespace zentor {

// Downloads the list of all institutions, and gives it to the OnlineQItemFIList that is first in the send
// queue. Nobody signs on.
class FIListSession : public DownloadSession {
 public:
  using DownloadSession::DownloadSession;

  EBStatus Execute(OENetAccess& net) override;

  virtual void SetupURL() { SetURL(GetFIListURL()); }
  virtual std::string GetFIListURL() const;

 private:
  OENetStatus Download(OENetAccess& net, OEBuffer& list);
};

}  // namespace zentor
