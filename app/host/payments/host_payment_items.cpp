// The reference host's queue items for payments, transfers, payees and mail, and its answers to what the
// engine asks about them. Writes that fail here need no report: the data file remembers, and the command
// fails.
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include <fmt/format.h>

#include "app/host/host.h"
#include "app/host/interfaces/host_class.h"
#include "app/host/interfaces/host_services.h"
#include "app/host/interfaces/host_ui.h"
#include "app/host/payments/host_instructions.h"
#include "app/host/payments/mail.h"
#include "app/host/payments/payees.h"
#include "app/host/queue/host_statement_items.h"
#include "app/host/terminal.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/queue/items/online_q_item_broadcast.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_payee.h"
#include "engine/queue/items/online_q_item_pi_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/ofx/objects/oe_transfers.h"

namespace zentor {
namespace {

// The bank's status, as opposed to what the engine made of the answer.
EBStatus StatusOf(const OEDataObj& response) {
  return MapOFXStatus(OEStatus::Of(response));
}

// Serves both a payment request and an inquiry, which differ only in Item. The engine's processing
// fills the payment first; what is added here then keeps the bank's refusal in the payment's own
// history, or turns a refused cancel into a success.
template <typename Item>
class HostPaymentItem final : public Unlisted<Item> {
 public:
  HostPaymentItem(OnlineInstructionList* list, int index) : Unlisted<Item>(list, index) {
    // Without a list, the payment is not one that this run has queued. It has to be told so here,
    // before an answer fills it.
    if (list == nullptr) Payment().SetUnasked();
  }

  using Item::ProcessResponse;
  // Two statuses are at work: result is what the engine made of the answer and goes back to the
  // caller unchanged, while status is read afresh from the response and decides what is stored
  // with the payment.
  EBStatus ProcessResponse(OEDataObj& response) override {
    const EBStatus result = Item::ProcessResponse(response);
    const EBStatus status = StatusOf(response);
    HostPayment& payment = Payment();
    if (status == EBStatus::kAlreadyCancelled && payment.IsCancelPayment()) {
      // An earlier attempt got through, and only its answer was lost.
      payment.SetProcessingState(OEProcCode::kCanceledOn);
      // The state and the status are both set before Record, so that the payment is recorded as
      // cancelled and not as refused. The item's own status turns to OK only once that record is
      // made; if it fails, the item keeps the status that the engine gave it.
      payment.SetCurrentRsStatus(EBStatus::kOk);
      if (payment.Record(INSTRUCTION_STATE::kReceived, Item::GetSessionTimeStamp())) {
        this->SetDownloadStatus(EBStatus::kOk);
      }
    } else if (status != EBStatus::kOk && !payment.HasRecordFailed()) {
      // Reached for a refusal only while the payment's records have been written without failure.
      // IsReceivedOnly fills by_synchronisation, which marks a request that went out in an earlier
      // run.
      std::ignore = payment.StoreRefusal(
          {status, this->GetFIErrorText(), this->GetFIErrorCode(), this->IsReceivedOnly()});
    }
    return result;
  }

  // A request that the synchronisation settled has been reported by the item that took the answer.
  void AddToSummary(OnlineSummary& summary) override {
    const EBStatus status = this->GetDownloadStatus();
    if (status == EBStatus::kNoResultYet) return;
    // The engine has words for this refusal only where it is of a cancel.
    if (status == EBStatus::kAlreadyCommitted && Payment().IsPaymentMod()) {
      // Goes in ahead of the engine's own lines, which still follow for this payment.
      summary.Errors().AddParagraph(DODGS(TextId::kAlreadyProcessed));
    }
    Item::AddToSummary(summary);
  }

 private:
  // The cast is unchecked. It holds because the host supplies the engine's payments, as
  // HostClass::NewBpPayment does, and makes them HostPayment; a plain BpPayment here would be
  // undefined behaviour.
  HostPayment& Payment() { return static_cast<HostPayment&>(*this->GetPayment()); }
};

// The engine hands over a transfer's answer in one of two forms, and each has its own
// ProcessResponse. Both let the engine take the answer first and then store a refusal with the
// transfer, and both return the engine's result as it was.
class HostTransferItem final : public OnlineQItemIntraXfer {
 public:
  using OnlineQItemIntraXfer::OnlineQItemIntraXfer;

  EBStatus ProcessResponse(RpxRecvBuff& reader) override {
    const EBStatus result = OnlineQItemIntraXfer::ProcessResponse(reader);
    // The refusal's words say why the transfer stands as it was.
    if (const EBStatus status = GetDownloadStatus(); status == EBStatus::kReplyOfEarlierInstruction) {
      // Only the status is given, so the rest of BankRefusal keeps its defaults: no words of the
      // bank's, code 0, and not by synchronisation.
      std::ignore = static_cast<HostTransfer&>(*GetTransfer()).StoreRefusal({status});
    }
    return result;
  }
  // An answer to this run's own request can end up on another record than the one that was queued.
  // If the item was queued as transfer 12 and the transfer now carries id 15, then 15 has the
  // answer, and 12 is deleted so that the same transfer is not listed twice.
  EBStatus ProcessResponse(OEDataObj& response) override {
    // Has to be asked before the engine takes the answer. Afterwards the server id may be stored,
    // and a first report would look like a repeat.
    m_is_repeat = IsReceivedOnly() && IsOfStoredTransfer(response, GetTransUID());
    const EBStatus result = OnlineQItemIntraXfer::ProcessResponse(response);
    if (const EBStatus status = StatusOf(response); status != EBStatus::kOk) {
      std::ignore = static_cast<HostTransfer&>(*GetTransfer())
                        .StoreRefusal({status, GetFIErrorText(), GetFIErrorCode(), IsReceivedOnly()});
    } else if (!IsReceivedOnly() && GetTransfer()->GetTxRegisterIDFrom() != GetID()) {
      // A refresh had brought the transfer as a second one, which has now taken the answer.
      std::ignore = ZEBXfer().Delete(GetID());
    }
    return result;
  }

  // A repeat is left out only when it brought no error; one with an error is still told.
  void AddToSummary(OnlineSummary& summary) override {
    if (GetDownloadStatus() == EBStatus::kNoResultYet) return;
    // Told twice, it would read as if the money had been moved twice.
    if (m_is_repeat && GetTransfer()->NoCurrentRsErrors()) return;
    OnlineQItemIntraXfer::AddToSummary(summary);
  }

 private:
  // Whether the answering user's transfer that the answer is about holds its server id already.
  static bool IsOfStoredTransfer(const OEDataObj& response, std::string_view trans_uid) {
    const auto* answer = response.ChildOfClass<OETransferRs>();
    // An answer that carries no transfer response cannot be a repeat, so it is reported as usual.
    if (answer == nullptr) return false;
    const OEString& server_id = answer->GetServerTransactionID();
    ZEBXfer store;
    // A scratch transfer that is never stored. It carries the reported terms, where the answer has
    // any, so that FindAnswered can compare them with the stored transfers.
    HostTransfer news;
    const OEXferInfo* const terms = answer->GetXferInfo();
    if (terms != nullptr) news.TakeReportedTerms(*terms);
    const ZEBOnlineInstruction::Found found =
        news.FindAnswered(store, trans_uid, server_id, /*is_news=*/true, /*gives_terms=*/terms != nullptr);
    const bool stored = found.match == ZEBOnlineInstruction::Match::kOwn ||
                        found.match == ZEBOnlineInstruction::Match::kByServerID;
    // A match alone is not enough. If the transfer found has no server id yet, or another one, the
    // answer tells something new about it and must reach the summary.
    return stored && store.GetServerIDByZuid(found.id) == server_id;
  }

  // Set only by the OEDataObj form of ProcessResponse; after the other form it stays false and the
  // transfer is reported.
  bool m_is_repeat = false;
};

class HostPayeeItem final : public OnlineQItemPayee {
 public:
  using OnlineQItemPayee::OnlineQItemPayee;

  // A payment finds its payee by name, so no two may share one.
  void NotifyClientNewPayee(const BpPayee& payee, OETagID /*response*/) override {
    // The look-up by name may return this very payee, which then keeps its name, as it does when
    // the name is free.
    const std::optional<BpPayee> first = GetPayeeInfo(payee.GetName());
    if (!first || *first == payee) return;
    BpPayee renamed = payee;
    // The client id makes the name unique: if "City Water" is taken, a newcomer with client id 42
    // becomes "City Water{42}". The payee found first keeps the plain name, so payments that name
    // it still find it.
    renamed.SetName(fmt::format("{}{{{}}}", payee.GetName().View(), payee.GetClientUID()));
    // Named so that it lasts until the update has run; an unnamed object would be gone before the
    // next line.
    const ScopedPayeeFile file;
    std::ignore = UpdatePayeeRecById(payee.GetClientUID(), renamed);
  }

  void AddToSummary(OnlineSummary& summary) override {
    OnlineQItemPayee::AddToSummary(summary);
    if (GetFIText()) summary.Errors().AddParagraph(*GetFIText());
  }
};

// Shared by the kinds of mail. News is checked for copies of messages already stored, while a
// refused request is marked in its record; the two members below carry the outcome to
// AddToSummary.
template <typename Item>
class HostMailItem : public Unlisted<Item> {
 public:
  using Unlisted<Item>::Unlisted;

  using Item::ProcessResponse;
  EBStatus ProcessResponse(OEDataObj& response) override {
    const EBStatus result = Item::ProcessResponse(response);
    const EBStatus status = StatusOf(response);
    if (this->IsReceivedOnly()) {
      // Runs after the engine's processing, because DropRepeatedMail loads the message from the
      // store by its id. The status is tested first, so a failed answer never deletes anything.
      m_is_repeat = status == EBStatus::kOk && DropRepeatedMail(this->GetID());
      return result;
    }
    if (status == EBStatus::kOk) return result;

    // Kept in the item as well as in the record, so the summary can give the reason even when
    // marking the record fails.
    m_refusal = DescribeRefusal(status, this->GetAcctRef(), this->GetFIErrorText(), this->GetFIErrorCode());
    std::ignore = MarkMailRefused(this->GetID(), m_refusal);
    // Handing the refusal on would end the reading of the answer, with payments still in it.
    this->SetDownloadStatus(status);
    return EBStatus::kOk;
  }

  // A refusal replaces the engine's lines for the message, and a dropped copy adds nothing.
  void AddToSummary(OnlineSummary& summary) override {
    if (!m_refusal.empty()) {
      summary.Errors().AddEntry(fmt::format("The bank refused message {}. {}", this->GetID(), m_refusal));
    } else if (!m_is_repeat) {
      Item::AddToSummary(summary);
    }
  }

 private:
  std::string m_refusal;
  bool m_is_repeat = false;
};

class HostPaymentMailItem final : public HostMailItem<OnlineQItemPIEmail> {
 public:
  using HostMailItem::HostMailItem;

  // Takes the payee from the message itself, where QueuePaymentMail wrote the name and account, so
  // it does not depend on the payee folder. Without a message the payee is left as it was passed
  // in.
  void GetPayee(BpPayee& payee) override {
    const EbPIMessage* message = GetEmailMessage();
    if (message == nullptr) return;
    payee.SetName(message->payee_name);
    payee.SetAccount(message->pay_account);
  }
};

}  // namespace

// This function and NewOlXfer below decide the concrete types that the queue items above cast to.
// Changing what either returns means changing those casts too.
std::unique_ptr<BpPayment> HostClass::NewBpPayment() {
  return std::make_unique<HostPayment>();
}

std::unique_ptr<OnlineInstructionList> HostClass::NewBillPayList() {
  return std::make_unique<HostPaymentList>();
}

std::unique_ptr<OlXfer> HostClass::NewOlXfer() {
  return std::make_unique<HostTransfer>();
}

std::unique_ptr<OnlineInstructionList> HostClass::NewXferList() {
  return std::make_unique<HostTransferList>();
}

// Passes a null list straight on, which the item's constructor takes to mean that the payment was
// not asked for in this run.
std::unique_ptr<OnlineQItemPmt> HostClass::NewOnlineQItemPmt(OnlineInstructionList* list, int16_t index) {
  return std::make_unique<HostPaymentItem<OnlineQItemPmt>>(list, index);
}

std::unique_ptr<OnlineQItemPmtInq> HostClass::NewOnlineQItemPmtInq(OnlineInstructionList* list,
                                                                   int16_t index) {
  return std::make_unique<HostPaymentItem<OnlineQItemPmtInq>>(list, index);
}

std::unique_ptr<OnlineQItemXfer> HostClass::NewOnlineQItemIntraXfer(OlXfer* transfer) {
  return std::make_unique<HostTransferItem>(transfer);
}

std::unique_ptr<OnlineQItemPayee> HostClass::NewOnlineQItemPayee(BID bid, std::string_view user) {
  return std::make_unique<HostPayeeItem>(bid, user);
}

std::unique_ptr<OnlineQItemPayee> HostClass::NewOnlineQItemPayeeRq(const BpPayee& payee, BID bid,
                                                                   std::string_view user) {
  return std::make_unique<HostPayeeItem>(payee, bid, user);
}

std::unique_ptr<OnlineQItemPIEmail> HostClass::NewOnlineQItemPIEmail(uint32_t message_id) {
  return std::make_unique<HostPaymentMailItem>(message_id);
}

std::unique_ptr<OnlineQItemHBEmail> HostClass::NewOnlineQItemHBEmail(uint32_t message_id) {
  return std::make_unique<HostMailItem<OnlineQItemHBEmail>>(message_id);
}

std::unique_ptr<OnlineQItemBroadcast> HostClass::NewOnlineQItemBroadcast(uint32_t message_id, BID bid) {
  return std::make_unique<HostMailItem<OnlineQItemBroadcast>>(message_id, bid);
}

// Decides whether a payment that cannot go as it stands is sent or stays behind. A bad payee is
// tested before the date, since a new date would not help it; only lateness can be put right here.
UserSkipItemRetCode HostUI::ConfirmPaymentItem(BpPayment& payment, bool /*multi_fi*/) {
  // A change or cancel needs only the bank's own id of the payment.
  if (payment.GetTxAction() != INSTRUCTION_ACTION::kAdd) return UserSkipItemRetCode::kSendAnyway;

  Terminal& terminal = m_host.GetTerminal();
  const RegisterID id = payment.GetTxRegisterIDFrom();
  if (payment.IsNotValidPayee()) {
    terminal.Tell(
        fmt::format("Payment {} is held back: its payee is missing, or lacks an address or phone.", id));
  } else if (payment.IsTooLate()) {
    const std::string problem =
        fmt::format("Payment {} to {} can no longer arrive by {}.", id, payment.GetPayeeName().View(),
                    TheAppDate().FormatDate(payment.GetDueDate()));
    const std::string earliest = TheAppDate().FormatDate(payment.GetEarliestDate());
    if (terminal.AskYesNo(fmt::format("{} Send it for {}?", problem, earliest))) {
      // The new date must be on the payment before it is sent. With a due date of 3 May and an
      // earliest date of 6 May, a yes sends it for 6 May; a no leaves the 3 May date alone and
      // skips it.
      payment.SetDueDate(payment.GetEarliestDate());
      return UserSkipItemRetCode::kSendAnyway;
    }
    terminal.Tell(
        fmt::format("{} It is held back: cancel it, and add it for {} or later.", problem, earliest));
  } else {
    terminal.Tell(fmt::format("Payment {} is held back: the bank would not take it as it is.", id));
  }
  return UserSkipItemRetCode::kSkipItem;
}

// There is no question to ask, as there is for a late payment: HostTransfer is never too late, so
// no change of date could help.
UserSkipItemRetCode HostUI::ConfirmTransferItem(OlXfer& transfer, bool /*multi_fi*/) {
  m_host.GetTerminal().Tell(fmt::format("Transfer {} is held back: the bank would not take it as it is.",
                                        transfer.GetTxRegisterIDFrom()));
  return UserSkipItemRetCode::kSkipItem;
}

bool HostServices::ZTPayeeDeleteNotify(int32_t payee_id) {
  ForgetOwnAddress(payee_id);
  return true;
}

// The bank and the user are not looked at; the payee's id alone decides.
bool HostServices::IsPayeeInOLVXOutbox(int32_t payee_id, uint32_t /*bid*/, std::string_view /*user*/) {
  return IsNeededByWaitingPayment(payee_id);
}

}  // namespace zentor
