#pragma once

#include "engine/core/eb_types.h"

namespace zentor {

class RecvQ;
class SendQ;
class SessionList;

// Plans the sessions of a card-statement bank. They need no PINs.
class ZacHelper {
 public:
  explicit ZacHelper(BID bank) : m_bank(bank) {}

  // Adds one session item for each marked card-statement item whose account is set up.
  void ZacBuildAccessRequests(SendQ& send_queue, RecvQ& recv_queue, SessionList& list) const;

 private:
  BID m_bank;
};

}  // namespace zentor
