#pragma once

#include "engine/session/session_helper.h"

namespace zentor {

// Plans the sessions of an RPX bank: one for each user and service that has marked work, in the order
// banking, bill pay, investment, credit card.
class RPXHelper final : public SessionHelper {
 public:
  explicit RPXHelper(BID bank) : SessionHelper(bank) {}

  bool BuildSessionList(SendQ& send_queue, RecvQ& recv_queue, SessionList& list) override;

  // A user's services share an entry where they share a sign-on realm. False when the last entry that was
  // needed could not be made.
  bool BuildPinList(PinList& pins, const SessionList& list) override;
};

}  // namespace zentor
