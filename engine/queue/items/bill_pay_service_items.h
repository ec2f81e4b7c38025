// The items of an RPX bill-pay service that surround the payments themselves.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/queue/online_q_item.h"

namespace zentor {

class BpPayment;

// A debit that the service reports having taken from the user's account. It is recorded as a payment.
class OnlineQItemBillingDebit : public OnlineQItem {
 public:
  OnlineQItemBillingDebit();

  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  void AddToSummary(OnlineSummary& summary) override;

 private:
  std::shared_ptr<BpPayment> m_payment;  // Null until the record is read. Shared with copies of the item.
  bool m_known = false;                  // It was stored when the service told of it before.
};

// Tells the service the first check number of an account, and takes its answer.
class OnlineQItemInitialCheckNum : public OnlineQItem {
 public:
  OnlineQItemInitialCheckNum(AcctRef account, uint16_t check_number);

  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  void AddToSummary(OnlineSummary& summary) override;
  bool WantsResponse(const RPX_INITIAL_CHECK_NUM& reply) const override;

  // Writes the request, which only RPX has.
  [[nodiscard]] EBStatus AddInitialCheckNumItem(RpxSendBuff& writer);

 private:
  AcctRef m_account;
  uint16_t m_check_number;
  char m_reply_status = 0;
};

// The service's complaint about a payment account. It only adds a line to the summary.
class OnlineQItemPmtAcct : public OnlineQItem {
 public:
  static constexpr char kAccepted = 'A';
  static constexpr char kInvalid = 'I';
  static constexpr char kRejected = 'R';

  // `status` is the letter of a payment block's summary record.
  OnlineQItemPmtAcct(AcctRef account, char status);

  void AddToSummary(OnlineSummary& summary) override;

 private:
  AcctRef m_account;
  char m_status;
};

}  // namespace zentor
