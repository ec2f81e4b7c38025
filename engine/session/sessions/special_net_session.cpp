#include "engine/session/sessions/special_net_session.h"

#include "engine/host/host_text.h"

namespace zentor {

SpecialNetSession::SpecialNetSession(BID bank, std::string_view url, const OlAccessInfo* access)
    : NetSession(bank, url, access) {
  SetSpecial(true);
  SetGeneralResult(true);
}

std::string SpecialNetSession::GetProgressText() const {
  return DODGS(TextId::kProgressSpecialSession);
}

}  // namespace zentor
