// The queue items of bill payments. A host derives from them to show them, and makes them in its factory.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/queue/answer_checks.h"
#include "engine/queue/online_q_item.h"
#include "engine/store/instructions/zeb_online_instruction.h"

namespace zentor {

class BpPayment;
class OEPaymentCancelRq;
class OEPaymentCancelRs;
class OEPaymentInquiryRq;
class OEPaymentInquiryRs;
class OEPaymentModifyRq;
class OEPaymentModifyRs;
class OEPaymentRq;
class OEPaymentRs;
class OnlineInstructionList;

// The list's visible instruction at `index`. Null without a list, and when that is no payment.
BpPayment* VisiblePayment(const OnlineInstructionList* list, int index);

// What payments and payment inquiries have in common: the payment that they are about.
//
// A payment that is handed in is borrowed. Without one the item has the host make one, for a response to
// fill. An item that ends up without a payment is invalid and neither writes nor processes anything.
class OnlineQItemPmtBase : public OnlineQItem {
 public:
  std::string GetWindowItemText() const override = 0;
  bool Zoom() override = 0;
  void Delete() override = 0;

  // The account that pays.
  AcctRef GetAcctRef() const override;
  bool MatchesSSN(std::string_view user_id) const override;
  bool RecordBeforeSend(std::time_t time) override;
  bool WantsResponse(const OnlineInstruction& reply) const override;

  // Never null in an item that has reached a request writer.
  BpPayment* GetPayment() const { return m_payment; }
  // The bank's number of the account that pays.
  std::optional<std::string> GetBankAcctID() const;

 protected:
  OnlineQItemPmtBase(OLQUEUE_ITEM_TYPE type, OETagID msg_id, Sync sync);

  void UsePayment(BpPayment* payment);
  void UseNewPayment();
  BID GetBillPayBID() const;
  // Reads the payment as its record holds it now, where the record still holds this item's change,
  // cancellation or inquiry unanswered: news that came since the item was made (of another folder's change)
  // gives the record the bank's terms beneath the request, and the request, its answer and the summary are
  // about those. Otherwise, or where the record cannot be read, the payment stays as it is.
  void TakeStoredTerms();
  // Whether an answer that names this server id is about the item's own payment, which the bank knows under
  // it already: so it must be for a change, a cancellation or an inquiry, whose TRNUID no record keeps.
  bool NamesOwnPayment(std::string_view server_id) const;

 private:
  BpPayment* m_payment = nullptr;
  std::shared_ptr<BpPayment> m_own_payment;  // Shared with copies of the item.
};

// Adds, changes or cancels one payment, and merges the bank's answer into it.
class OnlineQItemPmt : public OnlineQItemPmtBase {
 public:
  explicit OnlineQItemPmt(BpPayment* payment);
  // For the list's visible payment at `index`. The list may be null.
  OnlineQItemPmt(OnlineInstructionList* list, int index);

  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  bool AddUniqueID(std::string_view uid) override;
  bool AddUniqueID(int16_t rpx_id) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;
  bool operator==(const OnlineQItem& other) const override;
  bool IsValidItem() override;
  bool IsStillValidItem() override;
  UserSkipItemRetCode UserSkipItem() override;
  bool ProcessBeforeBlock(RpxSendBuff& writer) override;
  bool ProcessAfterBlock(RpxSendBuff& writer, std::string_view block_id) override;

  bool IsCancelPayment() const;
  bool IsPaymentMod() const;
  // Whether this run's synchronisation has already brought the answer, so that nothing must be sent. It
  // deletes what is left of a payment that the bank turns out to have dropped.
  bool IsProcessedInSync();

  // Fill a request from the payment, and the payment from a response.
  void operator>>(OEPaymentRq& request);
  void operator>>(OEPaymentModifyRq& request);
  void operator>>(OEPaymentCancelRq& request);
  void operator<<(const OEPaymentRs& response);
  void operator<<(const OEPaymentModifyRs& response);
  void operator<<(const OEPaymentCancelRs& response);

 private:
  bool PaysThroughOFX() const;
  bool IsPayeeKnown() const;
  void RecordRefusal(EBStatus status);
  ZEBOnlineInstruction::Match FindStoredPayment(const OEDataObj& answer);
  EBStatus TakeAnswer(const OEDataObj& answer);
  void NoteDifferences(const RequestedTerms& requested);
  void ApplyProcessingCode();

  // What the bank's acknowledgement changed of the request; the payment holds what the bank says.
  std::vector<std::string> m_differences;
  // The hub answered a new payment or a change by cancelling the payment.
  bool m_cancelled_unasked = false;
  // What an answer said that is another payment's, in the bank's words, and the record here that it names.
  std::string m_anothers;
  NamedRecord m_named;
  // The record that gives way to the bank's true answer (ZEBOnlineInstruction::Found), and what the summary
  // says of it once it has gone.
  RegisterID m_gives_way = kNoRegisterID;
  std::string m_given_way;
};

// Asks the bank what has become of a payment that was sent earlier.
class OnlineQItemPmtInq : public OnlineQItemPmtBase {
 public:
  // For the list's visible payment at `index`. The list may be null.
  OnlineQItemPmtInq(OnlineInstructionList* list, int index);

  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;
  bool IsValidItem() override;

  void operator>>(OEPaymentInquiryRq& request);

 private:
  EBStatus TakeAnswer(const OEPaymentInquiryRs* answer);

  // The server id of an answer that is about another payment than was asked about.
  std::string m_anothers;
  // What the answer names otherwise than the payment has.
  std::vector<std::string> m_differences;
};

}  // namespace zentor
