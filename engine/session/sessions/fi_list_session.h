#pragma once

#include <string>
#include <string_view>

#include "engine/session/sessions/special_net_session.h"

namespace zentor {

// Downloads the list of all institutions, and gives it to the OnlineQItemFIList that is first in the send
// queue. Nobody signs on.
class FIListSession : public SpecialNetSession {
 public:
  FIListSession(BID bank, std::string_view url) : SpecialNetSession(bank, url, nullptr) {}

  EBStatus Execute(OENetAccess& net) override;

  virtual void SetupURL() { SetURL(GetFIListURL()); }
  virtual std::string GetFIListURL() const;

 private:
  OENetStatus Download(OENetAccess& net, OEBuffer& list);
};

}  // namespace zentor
