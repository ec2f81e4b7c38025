/*
 * Compares what a bank answered with what it was asked, and puts the outcome into words for the
 * user. One group of functions decides whether an answer names the right account; another finds
 * the record that a server ID belongs to, and can make a wrongly numbered record give way.
 * RequestedTerms is built from an instruction as it was asked and later held against the
 * acknowledgement, giving one line for each difference. AddDifferencesToSummary then puts those
 * lines under a heading that says which terms stand.
 */
#include "engine/queue/answer_checks.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <memory>

#include "engine/core/conversions.h"
#include "engine/core/dates.h"
#include "engine/host/app_date.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_online_instruction.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// References of 0 or less are not looked up. They and accounts without a description get the same
// text, so a message does not have an empty place where the account belongs.
std::string ShownAccount(AcctRef account) {
  const std::string description = account > 0 ? GetAccountDescription(account) : std::string();
  return description.empty() ? DODGS(TextId::kAccountNotHere) : description;
}

std::string ShownDate(const OEDateTime& date) {
  return TheAppDate().FormatDate(date);
}

// Leaves the time of day out, which comparing the two values with == may not.
bool IsSameDay(const OEDateTime& a, const OEDateTime& b) {
  return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

// These words go into the middle of a sentence, hence the small letters. A value outside the
// enumeration gives an empty word.
std::string_view ActionName(INSTRUCTION_ACTION action) {
  switch (action) {
    case INSTRUCTION_ACTION::kAdd: return "pay";
    case INSTRUCTION_ACTION::kChange: return "change";
    case INSTRUCTION_ACTION::kDelete: return "cancel";
    case INSTRUCTION_ACTION::kInquiry: return "inquire";
  }
  return {};
}

}  // namespace

// Both numbers are cleaned first, so the way they are written does not matter. For a narrow field,
// which may hold only the start of a number, it is enough that one begins with the other:
// "12345678" and "1234567890" match there, but not as whole numbers. The order of the two numbers
// makes no difference.
bool NamesSameAccount(std::string_view asked, std::string_view named, AccountNumberField field) {
  const auto clean = [](std::string_view number) {
    return std::string(TrimString(CleanAccountNumberEx(number)));
  };
  const std::string ours = clean(asked);
  const std::string theirs = clean(named);
  // Needed above all for the narrow comparison, where every number begins with an empty one and
  // would match it.
  if (ours.empty() || theirs.empty()) return false;
  if (field == AccountNumberField::kWhole) return ours == theirs;
  return ours.starts_with(theirs) || theirs.starts_with(ours);
}

// An account that the cache does not have matches no number.
bool NamesAccount(AcctRef asked, std::string_view named) {
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(asked);
  return item && NamesSameAccount(item->account_number, named);
}

// Turns the cache's mark for a failed search into kNoAccount, the value that the comparisons in
// RequestedTerms expect for an account that is not set up here.
AcctRef PaymentAccountNamed(std::string_view number) {
  const AcctRef account = EBCache::GetFirstPOLAcctWithAcctNum(number);
  return account == kAccountNotFound ? kNoAccount : account;
}

// The asked account is shown by its description, the other by the number that the answer gave,
// since it may not be set up here.
std::string AnotherAccountText(AcctRef asked, std::string_view named) {
  const auto status = static_cast<uint16_t>(EBStatus::kAnswerForAnotherAccount);
  // An answer of the asked account's own number was refused for the type that it gave the account.
  const TextId text = NamesAccount(asked, named) ? TextId::kStatusAnswerForAnotherAccountType
                                                 : TextId::kStatusAnswerForAnotherAccount;
  // Two blanks stand for the application and the bank, which the message does not name.
  return FillText(text, std::to_string(status), ShownAccount(asked), "", "", TrimString(named));
}

// Looks for a record other than the asking one that already has this server ID. The empty result
// means that there is none to name: the match was not by server ID, it was the asking record
// itself, or the record could not be loaded.
NamedRecord NamedRecordOf(ZEBOnlineInstruction& store, const OnlineInstruction& asking,
                          std::string_view server_id) {
  const ZEBOnlineInstruction::Found found = asking.FindAnswered(store, {}, server_id, /*is_news=*/false);
  const std::unique_ptr<OnlineInstruction> other = store.NewOnlineInstruction();
  if (found.match != ZEBOnlineInstruction::Match::kByServerID || found.id == asking.GetTxRegisterIDFrom() ||
      !other || !store.Get(found.id, *other)) {
    return {};
  }
  // Taken for a transfer until the cast below shows a payment. The last member follows what the
  // asking instruction wanted to do, not the record that was found.
  NamedRecord named{.kind = NamedRecord::Kind::kTransfer,
                    .id = found.id,
                    .terms = TheAppUtil().FormatAmount(other->GetAmount()),
                    .may_be_cancelled = asking.GetTxAction() == INSTRUCTION_ACTION::kDelete};
  // A payment also names its payee, as the amount followed by " to " and the name. Without a name
  // the amount stands alone.
  if (const BpPayment* payment = BpPayment::DynamicCast(*other)) {
    named.kind = NamedRecord::Kind::kPayment;
    if (const std::string_view payee = Trim(payment->GetPayeeName().View()); !payee.empty()) {
      named.terms += " to " + std::string(payee);
    }
  }
  return named;
}

// Releases a server ID from a record that should not hold it. A record with a valid creation date
// was made here and goes back to being sent and unanswered; one without is deleted. An empty text
// means that nothing was recorded or deleted, so a caller can tell success by the text.
std::string GiveWay(ZEBOnlineInstruction& store, RegisterID gives_way, std::string_view server_id) {
  const std::unique_ptr<OnlineInstruction> record = store.NewOnlineInstruction();
  if (gives_way == kNoRegisterID || !record || !store.Get(gives_way, *record)) return {};
  // Decided before the record is loaded again as it was last sent, which replaces its contents.
  const bool is_made_here = record->GetCreationDate().IsValidDate();
  // The twin's answer proved nothing of it, its terms included: it waits for its own again, with the terms
  // and under the TRNUID that it went out with, unanswered as before it, and the next run asks under that
  // TRNUID, which the bank answers only once. A payment's answer put a 0 in the TRNUID's place.
  if (is_made_here && !store.Get(gives_way, *record, ZEBOnlineInstruction::AsOf::kLastSent)) return {};
  // Taken after that second load, so the text shows the terms that went out and not those of the
  // twin's answer. It must also come before the deletion below, as the words outlive the stored
  // record.
  std::string terms = TheAppUtil().FormatAmount(record->GetAmount());
  // Points into the object that record owns and must not outlive it.
  const BpPayment* const payment = BpPayment::DynamicCast(*record);
  if (payment != nullptr && !Trim(payment->GetPayeeName().View()).empty()) {
    terms += " to " + std::string(Trim(payment->GetPayeeName().View()));
  }
  const char* const kind = payment != nullptr ? "payment" : "transfer";
  if (is_made_here) {
    // The server ID and both dates came with the answer. All three must go, or the record would
    // still look answered when the next run asks again.
    record->SetServerID({});
    record->SetCurrentRsDate({});
    record->SetPostingDate(OEDateTime{});
    // The cache is marked as out of date only once the write has succeeded, here as for the
    // deletion below.
    if (!record->Record(INSTRUCTION_STATE::kSent, std::time(nullptr))) return {};
    ZEBOnlineInstruction::SetCacheDirty();
    return FillText(TextId::kTwinAskedAgain, kind, std::to_string(gives_way), terms,
                    std::string(Trim(server_id)));
  }
  if (!store.Delete(gives_way)) return {};
  ZEBOnlineInstruction::SetCacheDirty();
  return FillText(TextId::kMisnumberedRecordGivesWay, kind, std::to_string(gives_way), terms,
                  std::string(Trim(server_id)));
}

// Chooses among three texts by what NamedRecordOf found: nothing, a transfer or a payment.
// FillText fills places by position, so unused ones get empty strings to keep the answered ID in
// the fifth.
std::string AnotherInstructionText(std::string_view answered, const NamedRecord& named) {
  const std::string status = std::to_string(static_cast<uint16_t>(EBStatus::kAnswerForAnotherInstruction));
  if (named.id == kNoRegisterID) {
    return FillText(TextId::kStatusAnswerForAnotherInstruction, status, "", "", "", answered);
  }
  const std::string id = std::to_string(named.id);
  if (named.kind == NamedRecord::Kind::kTransfer) {
    return FillText(TextId::kStatusAnswerNamesAnotherTransfer, status, id, named.terms, "", answered);
  }
  // Only the payment's text says what was to be done to it, so only here is may_be_cancelled used.
  return FillText(TextId::kStatusAnswerNamesAnotherPayment, status, id, named.terms,
                  named.may_be_cancelled ? "cancelled" : "changed", answered);
}

// Takes the earlier of the two clocks, so that a fast clock on either side does not move the start
// past what the other has reached. With 1000 here, a server time of 900 gives 900 and one of 1100
// gives 1000. A server time of 0 or less counts as unknown, and the local clock decides.
TimeValue LatestDownloadStart(TimeValue server_time) {
  const TimeValue now = OEDateTimeToTime(TheAppDate().GetNow()).value_or(0);
  return server_time > 0 ? std::min(now, server_time) : now;
}

// Takes the bank's day as it was known when asking, beside the due date that the user chose.
// DifferencesIn needs both to tell a real change of date from an expected one.
RequestedTerms::RequestedTerms(const BpPayment& payment)
    : m_amount(payment.GetAmount()),
      m_action(payment.GetTxAction()),
      m_from(payment.GetAccountFrom()),
      m_payee(payment.GetPayeeName().Str()),
      m_due(payment.GetDueDate()),
      m_bank_day(payment.GetPaymentDate()) {}

// Sets no payee, action or days. The comparison for transfers looks at the amount and the two
// accounts alone.
RequestedTerms::RequestedTerms(const OlXfer& transfer)
    : m_amount(transfer.GetAmount()), m_from(transfer.GetAccountFrom()), m_to(transfer.GetAccountTo()) {}

// The account paid from comes as an argument because the payment and the transfer find it in
// different ways. The other account is read from the acknowledgement here.
std::vector<std::string> RequestedTerms::AmountAndAccounts(const OnlineInstruction& acknowledged,
                                                           AcctRef answered_from) const {
  std::vector<std::string> lines;
  if (std::optional<std::string> amount = AmountDifference(acknowledged.GetAmount())) {
    lines.push_back(std::move(*amount));
  }
  // An account that the answer names and that is not set up here is kNoAccount.
  const auto compare = [&lines](AcctRef asked, AcctRef answered) {
    // An account that was not given when asking is not compared. One that was given and comes back
    // as kNoAccount counts as different, and is shown with the text for an account that is not
    // here.
    if (asked > 0 && asked != answered) {
      lines.push_back(FillText(TextId::kDifferentAccount, ShownAccount(asked), ShownAccount(answered)));
    }
  };
  compare(m_from, answered_from);
  compare(m_to, acknowledged.GetAccountTo());
  return lines;
}

// The lines come out in a fixed order: action, amount, accounts, payee, date. An empty result
// means that the bank acknowledged what was asked.
std::vector<std::string> RequestedTerms::DifferencesIn(const BpPayment& acknowledged) const {
  std::vector<std::string> lines;
  if (acknowledged.GetTxAction() != m_action) {
    lines.push_back(
        FillText(TextId::kDifferentAction, ActionName(m_action), ActionName(acknowledged.GetTxAction())));
  }
  // When the answer named an account that is not set up here, the payment's own account field does
  // not tell so. kNoAccount is passed in its place, which makes the difference show.
  std::ranges::move(
      AmountAndAccounts(acknowledged,
                        acknowledged.NamedAccountNotHere() ? kNoAccount : acknowledged.GetAccountFrom()),
      std::back_inserter(lines));
  if (std::optional<std::string> payee = PayeeDifference(acknowledged.GetPayeeName().View())) {
    lines.push_back(std::move(*payee));
  }
  const OEDateTime& day = acknowledged.GetPaymentDate();
  // Silent when either date is missing, when the day is the one the bank had given before, and
  // when it is the due day at any hour. For a payment due on 10 March with 8 March as the bank's
  // day, an answer of 8 or 10 March adds nothing and one of 12 March adds a line.
  if (m_due.IsValidDate() && day.IsValidDate() && day != m_bank_day && !IsSameDay(day, m_due)) {
    lines.push_back(FillText(TextId::kDifferentDate, ShownDate(m_due), ShownDate(day)));
  }
  return lines;
}

std::vector<std::string> RequestedTerms::DifferencesIn(const OlXfer& acknowledged) const {
  return AmountAndAccounts(acknowledged, acknowledged.GetAccountFrom());
}

// Compares the amount and payee only. The payee comes apart from the reply, as an
// OnlineInstruction is not known to be a payment.
std::vector<std::string> RequestedTerms::OtherTermsOfReply(const OnlineInstruction& reply,
                                                           std::string_view reply_payee) const {
  std::vector<std::string> lines;
  if (std::optional<std::string> amount = AmountDifference(reply.GetAmount())) {
    lines.push_back(std::move(*amount));
  }
  if (std::optional<std::string> payee = PayeeDifference(reply_payee)) lines.push_back(std::move(*payee));
  return lines;
}

// An inquiry's answer has its amount in a field of its own, so GetAmount would not be what the
// bank said.
std::vector<std::string> RequestedTerms::OtherTermsOfInquiry(const BpPayment& answered) const {
  std::vector<std::string> lines;
  if (std::optional<std::string> amount = AmountDifference(answered.GetInqPaymentAmount())) {
    lines.push_back(std::move(*amount));
  }
  return lines;
}

// The amounts are compared as values and formatted only when they differ, so the way they are
// written cannot cause a difference.
std::optional<std::string> RequestedTerms::AmountDifference(const OEPrecisionInteger& answered) const {
  if (answered == m_amount) return std::nullopt;
  AppUtil& util = TheAppUtil();
  return FillText(TextId::kDifferentAmount, util.FormatAmount(m_amount), util.FormatAmount(answered));
}

// Outer blanks and the case of letters are not differences: "City Water " and "CITY WATER" are the
// same payee. A name missing on either side proves nothing and is passed over.
std::optional<std::string> RequestedTerms::PayeeDifference(std::string_view answered) const {
  const std::string_view asked = Trim(m_payee);
  answered = Trim(answered);
  if (asked.empty() || answered.empty() || EqualsIgnoreCase(asked, answered)) return std::nullopt;
  return FillText(TextId::kDifferentPayee, asked, answered);
}

// The text depends on whether this bank has acknowledged another added instruction that is on
// record here. If one exists, the reply is described as having other terms; if not, as that of an
// earlier instruction.
std::string OtherTermsOfReplyText(ZEBOnlineInstruction& store, const OnlineInstruction& instruction) {
  const BID bank = store.BankOfAccount(instruction.GetAccountFrom());
  const bool known = std::ranges::any_of(store.GetHeaders(), [&](const Instruction_Cache& header) {
    // The instruction itself is left out, since its own acknowledgement would not show that the
    // bank answered another one.
    return header.register_id != instruction.GetTxRegisterIDFrom() &&
           (header.local_state & local_state::kAddAcknowledged) != 0 &&
           store.BankOfAccount(header.account) == bank;
  });
  return FillText(known ? TextId::kStatusReplyWithOtherTerms : TextId::kStatusReplyOfEarlierInstruction,
                  std::to_string(ToNumber(EBStatus::kReplyOfEarlierInstruction)));
}

// The heading is added first because the lines after it form its body. It is added even for an
// empty list, so the caller must have found a difference before it calls.
void AddDifferencesToSummary(SummaryList& errors, const std::vector<std::string>& differences,
                             TermsTaken taken) {
  const EBStatus status = EBStatus::kAcknowledgementDiffers;
  const std::string number = std::to_string(ToNumber(status));
  switch (taken) {
    // The bank's terms are the usual outcome of this status, so its general text serves. The other
    // two cases have texts of their own, with the status number filled in.
    case TermsTaken::kBanks: errors.AddEntry(BuildOnlineErrorText(status)); break;
    case TermsTaken::kAsked: errors.AddEntry(FillText(TextId::kStatusAcknowledgementNotKept, number)); break;
    case TermsTaken::kCancelled:
      errors.AddEntry(FillText(TextId::kStatusAcknowledgementCancels, number));
      break;
  }
  for (const std::string& line : differences) errors.AddBody(line);
}

}  // namespace zentor
