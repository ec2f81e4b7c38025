// The checks that every road, OFX, RPX and the card service alike, makes of a bank's answer before it keeps
// anything of it: that the answer is for the account that was asked about, that it does not move the next
// download into days that have not come, and that an acknowledgement says what was asked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/queue/instructions/online_instruction.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

class BpPayment;
class OlXfer;
class OnlineInstruction;
class SummaryList;

enum class AccountNumberField : int32_t {
  kWhole = 0,   // The answer gives the number as it is.
  kNarrow = 1,  // A fixed-width field, which may have cut either number short.
};

// Whether `named`, an account number that an answer gives, is `asked`. Dashes, blanks, leading zeros and case
// do not count;
// from a narrow field, either may be only the beginning of the other. Two empty numbers are not the same
// account.
bool NamesSameAccount(std::string_view asked, std::string_view named,
                      AccountNumberField field = AccountNumberField::kWhole);

// The same for an account that is set up here, from a field that gives the whole number; false for one that
// is not set up.
bool NamesAccount(AcctRef asked, std::string_view named);

// The account to pay from that an RPX reply names by its number; kNoAccount for one that is not set up here.
AcctRef PaymentAccountNamed(std::string_view number);

// The summary's text for EBStatus::kAnswerForAnotherAccount: the answer to the request for `asked` was for
// the account numbered `named`.
std::string AnotherAccountText(AcctRef asked, std::string_view named);

// The record here that holds the server id which an answer names, where that is another instruction than the
// one that the request was about. The bank may have acted on that one, so the summary names it.
struct NamedRecord {
  enum class Kind { kPayment, kTransfer };
  Kind kind = Kind::kPayment;
  RegisterID id = kNoRegisterID;  // None holds it.
  std::string terms;              // Its amount, and a payment's payee, as it is listed.
  bool may_be_cancelled = false;  // The request was a cancellation.
};

// The record other than `asking`'s own that the one lookup finds by the server id alone, for an answer about
// `asking` that clashes. None where no other record holds it, or it cannot be read.
NamedRecord NamedRecordOf(ZEBOnlineInstruction& store, const OnlineInstruction& asking,
                          std::string_view server_id);

// Deletes the record that gives way to the bank's true answer (ZEBOnlineInstruction::Found::gives_way), or
// leaves unanswered the twin instruction made here that held its id, and gives the summary's line that says
// so. Empty where there is none; a record that cannot be read or deleted
// stays, and the next run meets it again.
std::string GiveWay(ZEBOnlineInstruction& store, RegisterID gives_way, std::string_view server_id);

// The summary's text for EBStatus::kAnswerForAnotherInstruction, quoting what the answer says, and naming the
// other record that the answer speaks of, if there is one.
std::string AnotherInstructionText(std::string_view answered, const NamedRecord& named = {});

// The latest time from which the next download may ask: now, or the server's own clock when an answer gave
// one that is earlier (0 when it gave none). An answer that claims to reach further would have every later
// download ask about days that have not come, and so bring nothing.
TimeValue LatestDownloadStart(TimeValue server_time = 0);

// What a request asked of the bank, taken from its instruction before the bank's acknowledgement is merged
// into it. A term that the acknowledgement does not state is taken to be unchanged.
class RequestedTerms {
 public:
  explicit RequestedTerms(const BpPayment& payment);
  explicit RequestedTerms(const OlXfer& transfer);

  // One line for each term that the instruction, with the acknowledgement merged in, has otherwise; none when
  // the bank took the request as it stands. A payment's action is one of its terms: a bank may answer a
  // cancellation with a change. A transfer's request names no day.
  std::vector<std::string> DifferencesIn(const BpPayment& acknowledged) const;
  std::vector<std::string> DifferencesIn(const OlXfer& acknowledged) const;

  // For a hub's acceptance of a new instruction that it has not acknowledged before: a line for its amount,
  // and for its payee where `reply_payee` names one, where they are not the request's. The hub answers an id
  // that it has carried out with its first reply, so any such line means that the reply is of an earlier
  // instruction under the same id, which a data folder restored from a backup hands out again
  // (EBStatus::kReplyOfEarlierInstruction). A reply of the same terms cannot be told from this one's.
  std::vector<std::string> OtherTermsOfReply(const OnlineInstruction& reply,
                                             std::string_view reply_payee = {}) const;
  // For the answer to an inquiry about the payment, merged into it: a line for the amount that the answer
  // names, where that is not the payment's. The payment keeps its own.
  std::vector<std::string> OtherTermsOfInquiry(const BpPayment& answered) const;

  INSTRUCTION_ACTION Action() const { return m_action; }

 private:
  std::optional<std::string> AmountDifference(const OEPrecisionInteger& answered) const;
  // The line for a payee other than the request's; nothing when either is not named.
  std::optional<std::string> PayeeDifference(std::string_view answered) const;
  // `answered_from` is the account that the acknowledgement names to pay from, kNoAccount for one that is
  // not set up here.
  std::vector<std::string> AmountAndAccounts(const OnlineInstruction& acknowledged,
                                             AcctRef answered_from) const;

  OEPrecisionInteger m_amount;
  INSTRUCTION_ACTION m_action = INSTRUCTION_ACTION::kAdd;
  AcctRef m_from = kNoAccount;
  AcctRef m_to = kNoAccount;
  std::string m_payee;
  OEDateTime m_due;
  // The payment's day at the bank before the answer; an answer that states one sets it.
  OEDateTime m_bank_day;
};

// The summary's text for EBStatus::kReplyOfEarlierInstruction about `instruction`. Where the hub has
// acknowledged no other instruction of its kind at its bank here, the folder is new to it, and the text says
// that a restored backup or a copy of a new folder hands out its ids again; elsewhere it says only that the
// hub reported other terms, as it does when it made them.
std::string OtherTermsOfReplyText(ZEBOnlineInstruction& store, const OnlineInstruction& instruction);

// What an instruction holds after the bank took it with other terms.
enum class TermsTaken {
  kBanks,      // The bank's terms.
  kAsked,      // Its own: it could not hold the bank's, as when they name an account that is not set up here.
  kCancelled,  // The bank answered by cancelling it, which it was not asked: it is listed so, though the bank
               // may have made it all the same.
};

// Opens the entry for an instruction that the bank took with other terms (EBStatus::kAcknowledgementDiffers)
// among the summary's errors, so that the run counts as failed, with a line for each difference, and says
// what the instruction holds. The caller adds what the bank says it will do.
void AddDifferencesToSummary(SummaryList& errors, const std::vector<std::string>& differences,
                             TermsTaken taken = TermsTaken::kBanks);

}  // namespace zentor
