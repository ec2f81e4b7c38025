#pragma once

#include <cstdint>

#include "engine/core/eb_status.h"

namespace zentor {

class OlXfer;
class OnlineQItemAcctStmt;
class RecvQ;

// Reads the answer of one session and hands its parts to the items of a receive queue.
//
// The session calls Parse, then ProcessCritical, then ProcessResponses.
class RecvBuff {
 public:
  RecvBuff() = default;
  RecvBuff(const RecvBuff&) = delete;
  RecvBuff& operator=(const RecvBuff&) = delete;
  virtual ~RecvBuff() = default;

  // The read position, for a protocol that is read record by record.
  virtual void SetOffset(uint32_t offset) = 0;
  virtual uint32_t GetOffset() const = 0;

  // Feeds the statement at the read position to the item's handlers.
  [[nodiscard]] virtual EBStatus ProcessStatement(OnlineQItemAcctStmt& item) = 0;
  // Fills the transfer from the reply at the read position.
  [[nodiscard]] virtual EBStatus ProcessTransfer(OlXfer& transfer) = 0;

  [[nodiscard]] virtual EBStatus Parse() = 0;
  // Processes what must be stored before the transmission counts as finished.
  [[nodiscard]] virtual EBStatus ProcessCritical(RecvQ& queue) = 0;
  // Processes all the rest.
  [[nodiscard]] virtual EBStatus ProcessResponses(RecvQ& queue) = 0;
  // Checks that the answer can be parsed, and keeps nothing of it.
  [[nodiscard]] virtual EBStatus ValidateResponse() { return EBStatus::kOk; }
};

}  // namespace zentor
