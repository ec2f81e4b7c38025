#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/session/sessions/net_session.h"
#include "platform/os/bytes.h"

namespace zentor {

// A session that the hub relays to the service behind it.
//
// A request is a header of text lines, which says where it is to go, and a body, encoded from protocol
// version 2 on. A reply begins with a status byte, and holds either the service's answer or the hub's own
// error text.
class HubNetSession : public NetSession {
 public:
  using NetSession::NetSession;

 protected:
  // Hub sessions can always be recovered, whatever the bank's profile says.
  std::unique_ptr<ErrorRecovery> CreateErrorRecovery() override;
  EBStatus BuildRequest(const SessionItem* /*item*/) override { return EBStatus::kOk; }
  void WriteRequestHeader(OEBuffer& request) override;
  void WriteRequestBody(OEBuffer& request) override;
  EBStatus HandleResponse(OEBuffer& answer) override;

  // The header's line that names the service.
  virtual std::string GetServiceText() const { return {}; }

  // Whether the hub takes a body of that size, before and after it is encoded.
  static bool FitsInRequest(ByteSpan body);

  // Writes the header and the body.
  void WrapRequest(OEBuffer& request, ByteSpan body);

 private:
  size_t GetRequestSize() const { return m_request_size; }
  std::string GetFIDText() const;

  size_t m_request_size = 0;  // Of the body as it is sent.
};

}  // namespace zentor
