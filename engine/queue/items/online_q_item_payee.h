#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/queue/online_q_item.h"
#include "engine/queue/payees/bp_payee.h"

namespace zentor {

// Sends the add, modify or delete request that one payee owes one OFX server, or takes a payee response that
// nobody asked for, and brings the payee file into line with the answer.
class OnlineQItemPayee : public OnlineQItem {
 public:
  // For a request. The item writes the request from its own copy of the payee.
  OnlineQItemPayee(const BpPayee& payee, BID bid, std::string_view user_id);
  // For a response that no request matches.
  OnlineQItemPayee(BID bid, std::string_view user_id);

  bool MatchesSSN(std::string_view user_id) const override { return m_user_id == user_id; }
  BID GetBank() const { return m_bid; }
  using OnlineQItem::ProcessResponse;
  // A refusal undoes the request in the payee file, and stops the run after this session.
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;
  bool operator==(const OnlineQItem& other) const override;
  UserSkipItemRetCode UserSkipItem() override;

  // Fill a request from the sent payee, and the response payee from a response.
  virtual void operator>>(OEPayeeRq& request);
  virtual void operator>>(OEPayeeDeleteRq& request);
  virtual void operator>>(OEPayeeModifyRq& request);
  virtual void operator<<(const OEPayeeRs& response);
  virtual void operator<<(const OEPayeeDeleteRs& response);
  virtual void operator<<(const OEPayeeModifyRs& response);

  // NOLINTNEXTLINE(bugprone-virtual-near-miss): the host's own question, not the queue's IsValidItem.
  virtual bool isValidItem() { return true; }
  // For a host's subclass: a response of that kind has brought a payee that is new to the file.
  virtual void NotifyClientNewPayee(const BpPayee& /*payee*/, OETagID /*response*/) {}

  // What to tell the user about a modification that was refused.
  const std::optional<std::string>& GetFIText() const { return m_fi_text; }

 private:
  BpPayee* SentPayee() { return m_sent_payee ? &*m_sent_payee : nullptr; }
  EBStatus TakeAnswer(const OEDataObj& answer, std::string_view trans_uid);
  EBStatus TakeAddResponse(const OEPayeeRs& response);

  std::optional<BpPayee> m_sent_payee;
  std::optional<BpPayee> m_response_payee;
  BID m_bid;
  OEString m_user_id;
  std::optional<std::string> m_fi_text;
};

}  // namespace zentor
