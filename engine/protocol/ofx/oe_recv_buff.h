#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/recv_buff.h"

namespace zentor {

class OEBuffer;
class OEFileRs;
class OEMessageSetRs;
class OEResponse;
class OESyncRs;
class OETransRs;
class OnlineQItem;

// Reads a bank's OFX answer, or an imported file, and gives each response to the queue item that asked for
// it or to one made for it. A refused sign-on, a failed store or low memory ends the processing, and the
// items keep what they have stored; a response that the bank or the engine refused concerns its own item
// alone.
class OERecvBuff : public RecvBuff {
 public:
  // `received` must outlive the calls of Parse and ValidateResponse.
  explicit OERecvBuff(const OEBuffer& received);
  // For a caller that has the complete objects of that text already, or null: Parse then takes those.
  OERecvBuff(const OEBuffer& received, std::unique_ptr<OEFileRs> parsed);
  ~OERecvBuff() override;

  EBStatus Parse() override;
  EBStatus ValidateResponse() override;
  // Only after a Parse that succeeded.
  EBStatus ProcessResponses(RecvQ& queue) override;

  // OFX is read whole, not record by record, and in one step.
  void SetOffset(uint32_t /*offset*/) override {}
  uint32_t GetOffset() const override { return 0; }
  EBStatus ProcessStatement(OnlineQItemAcctStmt& /*item*/) override { return EBStatus::kOk; }
  EBStatus ProcessTransfer(OlXfer& /*transfer*/) override { return EBStatus::kOk; }
  EBStatus ProcessCritical(RecvQ& /*queue*/) override { return EBStatus::kOk; }

 private:
  // The TRNUIDs under which the session asked for payments and transfers that no response of the file
  // bears. None for a file.
  std::vector<std::string> UnansweredRequests() const;
  EBStatus ProcessResponse(const OEResponse& response);
  EBStatus ProcessSignOnSet(const OEMessageSetRs& set);
  EBStatus ProcessMessageSet(const OEMessageSetRs& set);
  // Whether a response answers a request of this session, or is part of what a synchronisation reports.
  enum class Origin { kAnswer, kHistory };

  // Given `taken`, sets it to the item that took the response, or null.
  EBStatus ProcessTransResponse(OETransRs& transaction, Origin origin, OnlineQItem** taken = nullptr);
  bool IsForeignAnswer(const OETransRs& transaction, Origin origin) const;
  EBStatus ProcessSyncResponse(OESyncRs& sync);
  OnlineQItem* FindItem(const OETransRs& transaction) const;

  const OEBuffer& m_received;
  std::unique_ptr<OEFileRs> m_parsed_already;
  std::unique_ptr<OEFileRs> m_file;
  RecvQ* m_queue = nullptr;
};

}  // namespace zentor
