// The lines with which payments and payment inquiries report themselves after a run.
#include "engine/queue/items/payment_summary.h"

#include <fmt/format.h>

#include "engine/core/conversions.h"
#include "engine/core/dates.h"
#include "engine/host/app_date.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/session/error_text.h"
#include "engine/session/status_text.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Applies only to the bank's textual check number; a numeric one is written uncut.
constexpr size_t kMaxCheckNumberShown = 20;

// Gives an empty string for an invalid date, which InquiryText relies on to tell whether a posting
// date exists.
std::string ShownDate(const OEDateTime& date) {
  return date.IsValidDate() ? TheAppDate().FormatDate(date) : "";
}

// Compares calendar fields alone, so two times on one day do not count as a moved date.
bool IsSameDay(const OEDateTime& a, const OEDateTime& b) {
  return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

// Writes one block. What its dates mean depends on which of them the bank's date model has the user choose.
class BlockWriter {
 public:
  BlockWriter(SummaryList& list, const PaymentBlock& block) : m_list(list), m_block(block) {
    // A processing date counts as the bank's answer only under the processing date model and only
    // when valid; otherwise the payment date is taken, valid or not.
    const bool by_processing =
        block.model == PmtDateModel::kProcessingDate && block.processing_date.IsValidDate();
    m_bank_date = by_processing ? block.processing_date : block.payment_date;
    // Falls back to the due date so that the ordinary date lines can still be written when the
    // bank gave none. With a due date of 3 March and no bank date, m_date is 3 March while
    // m_bank_date stays invalid.
    m_date = m_bank_date.IsValidDate() ? m_bank_date : block.due_date;
  }

  // Writes payee, dates, check number and amount in that order, then the notes that depend on
  // show_date_notes. A cancellation gets no date lines, and a zero amount gets no amount line.
  void Write() {
    m_list.AddBody(FormatText(TextId::kPaymentPayeeLine, m_block.payee));
    if (m_block.action != INSTRUCTION_ACTION::kDelete) WriteDates();
    WriteCheckNumber();
    if (!m_block.amount.IsZero()) {
      m_list.AddBody(FormatText(TextId::kPaymentAmountLine, TheAppUtil().FormatAmount(m_block.amount)));
    }
    if (!m_block.show_date_notes) return;
    WriteFundsNotice();
    WriteMovedDate();
  }

 private:
  // Writes nothing for an invalid date, so callers can pass dates that the bank may have left out.
  void DateLine(TextId line, const OEDateTime& date) {
    if (date.IsValidDate()) m_list.AddBody(FormatText(line, ShownDate(date)));
  }

  // The day on which money that is withdrawn on `date` reaches the payee.
  OEDateTime Delivered(OEDateTime date) const {
    // The number of days is fetched once and then counted down, one business day per step: with 2
    // days, a Thursday moves to Friday and then, if no holiday intervenes and weekends are not
    // business days, to Monday. Zero or fewer days leaves the date as it is, and an invalid date
    // ends the loop.
    for (int days = epGetDaysWith(m_block.payee, m_block.account, ""); days > 0 && date.IsValidDate();
         --days) {
      date = TheAppDate().NextBusinessDay(date, m_block.account);
    }
    return date;
  }

  void WriteDates() {
    if (!m_date.IsValidDate()) return;
    // Decides whether m_date is a delivery or a withdrawal day. In the first three models it is
    // the delivery day, and the processing day comes from the block; in the others it is itself
    // the processing day.
    switch (m_block.model) {
      case PmtDateModel::kDueDate:
      case PmtDateModel::kDaysWithOrToPay:
      case PmtDateModel::kDaysWith:
        DateLine(TextId::kPaymentDeliveryDateLine, m_date);
        DateLine(TextId::kPaymentProcessingDateLine, m_block.processing_date);
        break;
      case PmtDateModel::kWithdrawalDate:
        DateLine(TextId::kPaymentDeliveryDateLine, Delivered(m_date));
        // Both models show m_date as the processing day; the withdrawal model has merely written
        // the computed delivery day before it.
        [[fallthrough]];
      case PmtDateModel::kProcessingDate: DateLine(TextId::kPaymentProcessingDateLine, m_date); break;
    }
  }

  void WriteCheckNumber() {
    // The text is preferred only where the account's bill payment bank uses OFX. An OFX bank
    // without a text still falls through to the number, and a number of zero or less writes no
    // line.
    const bool ofx = EBCache::IsBankOFX(EBCache::MapBIDToHandle(EBCache::AcctRefToBPBID(m_block.account)));
    if (ofx && !m_block.check_number_text.empty()) {
      m_list.AddBody(
          FormatText(TextId::kPaymentCheckNumberLine, Cut(m_block.check_number_text, kMaxCheckNumberShown)));
    } else if (m_block.check_number > 0) {
      m_list.AddBody(FormatText(TextId::kPaymentCheckNumberLine, RPXCheckNumToStr(m_block.check_number)));
    }
  }

  // Written only for payments that stand and are neither cancellations nor inquiries, and only in
  // the two models tested below.
  void WriteFundsNotice() {
    const INSTRUCTION_ACTION action = m_block.action;
    if (m_block.in_error || action == INSTRUCTION_ACTION::kDelete || action == INSTRUCTION_ACTION::kInquiry) {
      return;
    }
    const bool withdrawn_on_date = m_block.model == PmtDateModel::kWithdrawalDate;
    if (!withdrawn_on_date && m_block.model != PmtDateModel::kDaysWith) return;
    m_list.AddBody(DODGS(TextId::kPaymentFundsNoticeLine));
    // Under the withdrawal model the chosen date is itself the day the money leaves; under the
    // other model m_date is the delivery day, so the processing date has to be used.
    DateLine(TextId::kPaymentFundsDateLine, withdrawn_on_date ? m_date : m_block.processing_date);
  }

  // Sets the requested day beside the bank's, if they differ. For a due date of 3 March and a bank
  // date of 5 March under the due date model, the lines give 3 March as requested and 5 March as
  // actual. Without a valid due date there is nothing to compare.
  void WriteMovedDate() {
    const OEDateTime& due = m_block.due_date;
    if (!due.IsValidDate() || IsSameDay(m_bank_date, due)) return;
    switch (m_block.model) {
      case PmtDateModel::kDueDate:
      case PmtDateModel::kDaysWithOrToPay:
      case PmtDateModel::kDaysWith:
        DateLine(TextId::kPaymentRequestedDeliveryLine, due);
        DateLine(TextId::kPaymentActualDeliveryLine, m_bank_date);
        break;
      case PmtDateModel::kProcessingDate:
        DateLine(TextId::kPaymentRequestedProcessingLine, due);
        DateLine(TextId::kPaymentActualProcessingLine, m_bank_date);
        break;
      case PmtDateModel::kWithdrawalDate:
        // Under this model both dates are withdrawal days, while the lines speak of delivery, so
        // each is first carried forward by the same delivery time.
        DateLine(TextId::kPaymentExpectedDeliveryLine, Delivered(due));
        DateLine(TextId::kPaymentActualDeliveryLine, Delivered(m_bank_date));
        break;
    }
  }

  SummaryList& m_list;
  // Held by reference, as is the list, so the block must outlive the writer. WritePaymentBlock
  // ensures this by using the writer only as a temporary.
  const PaymentBlock& m_block;
  OEDateTime m_bank_date;  // The bank's answer to the due date; may be invalid.
  OEDateTime m_date;       // That, or else the due date.
};

// Picks the text that fits what was asked of the bank and fills in the application's name. Any
// other action, such as an inquiry, gives an empty text.
std::string ByAction(const BpPayment& payment, TextId add, TextId change, TextId cancel) {
  const std::string application = TheAppUI().GetApplicationName();
  switch (payment.GetTxAction()) {
    case INSTRUCTION_ACTION::kAdd: return FillText(add, application);
    case INSTRUCTION_ACTION::kChange: return FillText(change, application);
    case INSTRUCTION_ACTION::kDelete: return FillText(cancel, application);
    default: return "";
  }
}

// For a payment that the bank reported of its own accord.
std::string NewsText(const BpPayment& payment) {
  if (payment.IsInquiry()) return "";
  const OEDateTime& date = payment.GetPaymentPrcDate();
  // The texts below all need a day, so a missing date is replaced by a word instead of leaving a
  // gap.
  const std::string day = date.IsValidDate() ? OEDateTimeToString(date) : "Unknown";
  switch (payment.GetPaymentPrcCode()) {
    case OEProcCode::kNoFundsOn: return FormatText(TextId::kPaymentNoFundsOn, day);
    case OEProcCode::kFailedOn: return FormatText(TextId::kPaymentFailedOn, day);
    case OEProcCode::kCanceledOn: return FormatText(TextId::kPaymentCancelledOn, day);
    default: return "";
  }
}

// For a payment that the bank did not refuse.
std::string AnsweredText(const BpPayment& payment, bool received_only) {
  // Without validation errors the text is either news or an acceptance, depending on who started
  // it. With them, an unknown model is named first because it is the more specific cause, and the
  // remaining cases get a text by action.
  if (!payment.HasResponseValidationErrors()) {
    if (received_only) return NewsText(payment);
    return ByAction(payment, TextId::kPaymentAccepted, TextId::kPaymentChangeAccepted,
                    TextId::kPaymentCancelAccepted);
  }
  if (payment.HasNoMatchingModel()) {
    return FormatText(TextId::kPaymentModelUnknown, payment.GetPayeeName().Str());
  }
  return ByAction(payment, TextId::kPaymentNotRecorded, TextId::kPaymentChangeNotRecorded,
                  TextId::kPaymentCancelNotRecorded);
}

std::string RefusalText(const BpPayment& payment, EBStatus reason) {
  switch (reason) {
    case EBStatus::kRpxInvalidPaymentDate: return DODGS(TextId::kPaymentDateRefused);
    case EBStatus::kSourceAccountNotAuthorized:
      return FillText(TextId::kPaymentAccountNotAuthorized, GetBankAccountName(payment.GetAccountFrom()));
    case EBStatus::kDateTooSoon: return FillText(TextId::kDateTooSoon, "payment");
    case EBStatus::kDateTooFar: return FillText(TextId::kDateTooFar, "Payment");
    // Only a cancellation gets words here; for other actions the text stays empty.
    case EBStatus::kAlreadyCommitted:
      return payment.IsCancelPayment() ? DODGS(TextId::kAlreadyProcessed) : "";
    default: return BuildOnlineErrorText(reason);
  }
}

// Such a refusal says nothing about the payment itself.
bool IsAboutTheAccount(EBStatus reason) {
  using enum EBStatus;
  return reason == kGeneralAccountError || reason == kSourceAccountNotFound ||
         reason == kSourceAccountClosed || reason == kSourceAccountNotAuthorized;
}

// A cancelled payment is not counted as failed, so news of a cancellation is listed among the
// payments received.
bool HasFailedAtBank(OEProcCode code) {
  return code == OEProcCode::kNoFundsOn || code == OEProcCode::kFailedOn;
}

// The payment at its bank; empty for one that the bank has not numbered. A bank may number each customer's
// payments apart, so the key holds the user as well.
std::string PaymentKey(const BpPayment& payment, BID bank) {
  if (payment.GetServerID().IsEmpty()) return {};
  // For bank 12, user u1 and server id 88 the key is "12 u1 88". An account without a known user
  // contributes an empty part, and the key is still formed.
  return fmt::format("{} {} {}", ToNumber(bank),
                     EBCache::SSNFromAcctRef(payment.GetAccountFrom()).value_or(""),
                     payment.GetServerID().View());
}

// The same for the answer to a payment's request and for the news of the payment, in that state, that a
// synchronisation brings in the same run.
std::string StateKey(const BpPayment& payment, BID bank) {
  // Extends the payment's key by state and date, so the same payment gets a different key once
  // either changes. An unnumbered payment has no key here either.
  const std::string key = PaymentKey(payment, bank);
  if (key.empty()) return {};
  return fmt::format("{} {} {}", key, static_cast<int>(payment.GetPaymentPrcCode()),
                     ShownDate(payment.GetPaymentPrcDate()));
}

SummaryCategory CategoryOfSuccess(const BpPayment& payment, bool received_only) {
  if (!received_only) return SummaryCategory::kPaymentsSent;
  return HasFailedAtBank(payment.GetPaymentPrcCode()) ? SummaryCategory::kPaymentsFailed
                                                      : SummaryCategory::kPaymentsReceived;
}

// Reads the inquiry's own processing state and dates, not the payment's processing code that the
// news texts use. A posting date only matters for scheduled and processed payments, where it
// selects the longer text.
std::string InquiryText(const BpPayment& payment) {
  const std::string paid = ShownDate(payment.GetInqPaymentDate());
  const std::string posted = ShownDate(payment.GetPostingDate());
  switch (payment.GetProcessingState()) {
    case OEProcCode::kWillProcessOn:
      return posted.empty() ? FormatText(TextId::kInquiryScheduled, paid)
                            : FormatText(TextId::kInquiryScheduledAndPosting, paid, posted);
    case OEProcCode::kProcessedOn:
      return posted.empty() ? FormatText(TextId::kInquiryProcessed, paid)
                            : FormatText(TextId::kInquiryProcessedAndPosted, paid, posted);
    case OEProcCode::kNoFundsOn:
    case OEProcCode::kFailedOn: return DODGS(TextId::kInquiryFailed);
    case OEProcCode::kCanceledOn: return FormatText(TextId::kInquiryCancelled, paid);
    default: return DODGS(TextId::kInquiryStateUnknown);
  }
}

}  // namespace

// Copies what the block shows out of the payment. The bank is derived from the paying account and
// settles both the payee's displayed name and the date model. Whether the block is in error and
// whether it carries date notes is left to the caller.
PaymentBlock PaymentBlock::Of(const BpPayment& payment) {
  const BID bank = EBCache::AcctRefToBPBID(payment.GetAccountFrom());
  return {.payee = TheAppUtil().GetPayeeForDisplay(payment.PayeeName(), bank),
          .amount = payment.GetAmount(),
          .check_number = payment.GetCheckNumber(),
          .check_number_text = payment.GetCheckNumString().Str(),
          .due_date = payment.GetDueDate(),
          .payment_date = payment.GetPaymentDate(),
          .processing_date = payment.GetPaymentPrcDate(),
          .account = payment.GetAccountFrom(),
          .action = payment.GetTxAction(),
          .model = EBCache::GetPmtDateModel(bank)};
}

void WritePaymentBlock(SummaryList& list, const PaymentBlock& block) {
  BlockWriter(list, block).Write();
}

// Reports in one of two ways: terms that the bank changed go to the errors with their differences
// and end there, while everything else gets an entry, the payment block and any explanation by the
// bank.
void OnlineQItemPmt::AddToSummary(OnlineSummary& summary) {
  const BpPayment* payment = GetPayment();
  // A payment without an answer, or one that is marked not to be summarised, leaves no trace in
  // the summary.
  if (payment == nullptr || !payment->GetDoSummary() || !payment->ReceivedResponse()) return;
  // The bank cancelled a payment that was never known here.
  if (GetDownloadStatus() == EBStatus::kUnexpectedResponse && IsReceivedOnly() &&
      payment->IsCancelPayment()) {
    return;
  }

  // An error in the current response takes precedence; only without one does the item's download
  // status decide.
  const EBStatus reason = payment->NoCurrentRsErrors() ? GetDownloadStatus() : payment->GetCurrentRsStatus();
  const bool refused = reason != EBStatus::kOk;
  PaymentBlock block = PaymentBlock::Of(*payment);
  // A payment can be in error without being refused: when its answer fails validation, the reason
  // is still kOk, but the entry goes to the errors.
  block.in_error = refused || payment->HasResponseValidationErrors();
  // The notes on funds and moved dates concern a newly added payment whose response carries no
  // error.
  block.show_date_notes = payment->NoCurrentRsErrors() && block.action == INSTRUCTION_ACTION::kAdd;
  if (!refused && !m_differences.empty()) {
    // The order matters: an account that is not set up here decides first, even if the payment was
    // also cancelled unasked.
    const TermsTaken taken = payment->NamedAccountNotHere() ? TermsTaken::kAsked
                             : m_cancelled_unasked          ? TermsTaken::kCancelled
                                                            : TermsTaken::kBanks;
    AddDifferencesToSummary(summary.Errors(), m_differences, taken);
    WritePaymentBlock(summary.Errors(), block);
    return;
  }

  SummaryList& list =
      block.in_error ? summary.Errors() : summary.List(CategoryOfSuccess(*payment, IsReceivedOnly()));
  if (reason == EBStatus::kAnswerForAnotherInstruction) {
    // A recovery's answer and the run's own can bring the same, which told twice would read as two payments.
    list.AddEntry(AnotherInstructionText(m_anothers, m_named), {},
                  fmt::format("{} {}", GetTransUID(), m_anothers));
  } else {
    // Each piece of news of a payment in one run tells of it: only the last says how it stands.
    const bool is_news = !block.in_error && IsReceivedOnly();
    ZEBBillPay store;
    const std::string text = reason == EBStatus::kReplyOfEarlierInstruction
                                 ? OtherTermsOfReplyText(store, *payment)
                             : refused ? RefusalText(*payment, reason)
                                       : AnsweredText(*payment, IsReceivedOnly());
    // An entry in error passes no keys. A successful answer to a sent request passes the state key
    // alone, and news passes both, so that later news can be matched by payment whatever its
    // state.
    list.AddEntry(text, block.in_error ? std::string() : StateKey(*payment, GetBillPayBID()),
                  is_news ? PaymentKey(*payment, GetBillPayBID()) : std::string());
  }
  // The terms of another payment's reply, which this one did not take.
  if (reason == EBStatus::kReplyOfEarlierInstruction) {
    for (const std::string& line : m_differences) list.AddBody(line);
  }
  // A refusal that concerns the account is told without the payment's details.
  if (!IsAboutTheAccount(reason)) WritePaymentBlock(list, block);
  if (!m_given_way.empty()) list.AddParagraph(m_given_way);
  if (IsExplainedByBank(reason)) AddFIErrorToSummary(list, NameOfBank(GetBillPayBID()));
}

// Unlike a payment's summary, a failed inquiry is told from the status alone, without a payment
// block, and this path also covers an item that has no payment.
void OnlineQItemPmtInq::AddToSummary(OnlineSummary& summary) {
  const BpPayment* payment = GetPayment();
  const EBStatus status = GetDownloadStatus();
  if (status != EBStatus::kOk || payment == nullptr) {
    summary.Errors().AddEntry(status == EBStatus::kAnswerForAnotherInstruction
                                  ? AnotherInstructionText(m_anothers)
                                  : StatusTextAbout(status, "", GetBillPayBID()));
    if (IsExplainedByBank(status)) {
      // Names the bank of the item's account, whereas the payment's summary names the bill payment
      // bank.
      AddFIErrorToSummary(summary.Errors(), NameOfAccountBank(GetAcctRef()));
    }
    return;
  }

  PaymentBlock block = PaymentBlock::Of(*payment);
  block.in_error = !payment->NoCurrentRsErrors() || payment->HasDataValidationErrors();
  // With all three dates invalid, the block writer finds no date to show and no due date to
  // compare, so only payee, check number and amount remain.
  block.due_date = block.payment_date = block.processing_date = {};  // The text gives the dates.

  // Differences send the answer to the errors even if it is otherwise without error. The inquiry's
  // result is still told, after the differing terms.
  if (!m_differences.empty()) {
    SummaryList& errors = summary.Errors();
    errors.AddEntry(FillText(TextId::kStatusInquiryOtherTerms,
                             std::to_string(ToNumber(EBStatus::kAcknowledgementDiffers))));
    for (const std::string& line : m_differences) errors.AddBody(line);
    errors.AddBody(InquiryText(*payment));
    WritePaymentBlock(errors, block);
    return;
  }
  SummaryList& list = block.in_error ? summary.Errors() : summary.List(SummaryCategory::kInquiries);
  list.AddEntry(InquiryText(*payment));
  WritePaymentBlock(list, block);
  // Comes after the block, and also for an inquiry that itself succeeded, since it is the payment
  // that failed.
  if (HasFailedAtBank(payment->GetProcessingState())) list.AddBody(DODGS(TextId::kInquiryFailedAdvice));
}

}  // namespace zentor
