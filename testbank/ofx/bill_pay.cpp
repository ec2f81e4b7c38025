/*
 * Answers bill payment requests from maps keyed by the number inside each id. An operation checks
 * its request first and returns a code before it changes anything, then updates the stored object,
 * fills the response from it and, for payments, notes the new state in the journal. Payments start
 * as WILLPROCESSON; only in that state can ModifyPayment, CancelPayment or Process change them,
 * and they are never erased. Payees can be erased, so what the journal says of them is kept apart,
 * in m_paid_to.
 */
#include "testbank/ofx/bill_pay.h"

#include <utility>

#include <fmt/format.h>

#include "platform/ofx/objects/oe_enums.h"
#include "platform/os/text.h"
#include "testbank/journal.h"
#include "testbank/ofx/profile.h"

namespace zentor::testbank {
namespace {

using enum OETagID;

// Payments count from 1, so P1 has check number 5001.
constexpr int kFirstCheckNumber = 5000;

// Ids are a letter and a number, as in "L7".
int NumberIn(std::string_view id) {
  // The letter is dropped unread, so "L7" gives 7, and the map that the caller looks in decides
  // whether that is a payee or a payment.
  return LeadingNumber(Slice(id, 1));
}

// Needs a payment from m_payments: AddPayment gives each one its status child, which is not
// checked for here.
OEProcCode StateOf(const OEDataObj& payment) {
  return payment.ChildOf(kPmtPrcSts)->ChoiceOf<OEProcCode>(kPmtPrcCode);
}

// A request without PAYACCT leaves the destination's account as it was, so ModifyPayee can change
// an address without losing the account.
void CopyPayeeDetails(const OEDataObj& source, OEDataObj& destination) {
  CopyChild(source, kPayee, destination);
  if (source.ValidateTag(kPayAcct)) destination.Set(kPayAcct, source.TextOf(kPayAcct));
}

// How payments.tsv words a payment's state.
std::string_view StateName(OEProcCode code) {
  // States not listed here, however they came about, count as paid.
  switch (code) {
    case OEProcCode::kWillProcessOn: return "scheduled";
    case OEProcCode::kCanceledOn: return "cancelled";
    case OEProcCode::kNoFundsOn:
    case OEProcCode::kFailedOn: return "failed";
    default: return "paid";
  }
}

// Called once the payment has changed, as it copies the status and details that are then stored.
void DescribeChange(const OEDataObj& payment, OEDataObj& response) {
  response.Set(kSrvrTid, payment.TextOf(kSrvrTid));
  CopyChild(payment, kPmtInfo, response);
  CopyChild(payment, kPmtPrcSts, response);
}

}  // namespace

// Today's date is held by reference, so later changes to it show in the dates written here, and it
// must outlive this object.
BillPay::BillPay(std::string account, const OEDateTime& today, const Journal::Book& journal)
    : m_accounts{std::move(account)}, m_today(today), m_journal(journal) {}

OfxCode BillPay::AddPayee(const OEDataObj& request, OEDataObj& response) {
  // There are no standard payees to name by id.
  const OEDataObj* const details = request.ChildOf(kPayee);
  if (details == nullptr) return OfxCode::kInvalidPayee;
  // Adding the same name and account twice returns the first entry with its id. The same name with
  // another account makes a new entry.
  if (const OEDataObj* known = FindPayee(details->TextOf(kName), request.TextOf(kPayAcct))) {
    response = *known;
    return OfxCode::kSuccess;
  }

  // The counter does not go back when a payee is deleted, so after L1 and L2, deleting L2 makes
  // the next one L3. Only ForgetPayees starts it again.
  response.Set(kPayeeLstId, fmt::format("L{}", ++m_last_payee));
  response.AddChild(kExtdPayee).Set(kDaysToPay, Profile::kDaysToPay);
  CopyPayeeDetails(request, response);
  m_payees.emplace(m_last_payee, response);
  return OfxCode::kSuccess;
}

OfxCode BillPay::ModifyPayee(const OEDataObj& request, OEDataObj& response) {
  const auto payee = m_payees.find(NumberIn(request.TextOf(kPayeeLstId)));
  if (payee == m_payees.end()) return OfxCode::kInvalidPayeeListId;
  CopyPayeeDetails(request, payee->second);
  response = payee->second;
  // Only the response changes its type. The stored entry stays a PAYEERS, as Payees hands it out.
  response.SetType(kPayeeModRs);
  return OfxCode::kSuccess;
}

// Payments to the payee stay as they are, and their journal lines take the name from m_paid_to.
OfxCode BillPay::DeletePayee(const OEDataObj& request, OEDataObj& response) {
  if (m_payees.erase(NumberIn(request.TextOf(kPayeeLstId))) == 0) return OfxCode::kInvalidPayeeListId;
  response.Set(kPayeeLstId, request.TextOf(kPayeeLstId));
  return OfxCode::kSuccess;
}

OfxCode BillPay::AddPayment(const OEDataObj& request, OEDataObj& response) {
  const OEDataObj* const info = request.ChildOf(kPmtInfo);
  // Once this has passed, info is not null and any payee id in it is on the list, so the at()
  // below cannot throw.
  if (const OfxCode code = CheckPaymentInfo(info); code != OfxCode::kSuccess) return code;

  // A payment to somebody who is not on the list puts them there.
  OEDataObj payee(kPayeeRs);
  if (info->ValidateTag(kPayeeLstId)) {
    payee = m_payees.at(NumberIn(info->TextOf(kPayeeLstId)));
  } else if (const OfxCode code = AddPayee(*info, payee); code != OfxCode::kSuccess) {
    return code;
  }

  // Because cancelled and processed payments stay in the map, its size plus one is always a free
  // number: after three payments the next is P4, with check 5004.
  const int number = static_cast<int>(m_payments.size()) + 1;
  response.Set(kSrvrTid, fmt::format("P{}", number))
      .Set(kPayeeLstId, payee.TextOf(kPayeeLstId))
      .Set(kCurDef, "USD");
  response.Set(kCheckNum, std::to_string(kFirstCheckNumber + number));
  // While a payment is pending its status date is the due date. Cancelling or processing puts the
  // current day there.
  response.AddChild(kPmtPrcSts).Set(kPmtPrcCode, "WILLPROCESSON").Set(kDtPmtPrc, info->DateOf(kDtDue));
  CopyChild(request, kPmtInfo, response);
  // A request that described the payee in full carried no list id, so the stored details get the
  // one that was found or made.
  response.ChildOf(kPmtInfo)->Set(kPayeeLstId, payee.TextOf(kPayeeLstId));
  // Both maps must hold the number before NoteInJournal looks it up in them.
  m_payments.emplace(number, response);
  // The payee's list entry may be of another of the customer's accounts with the payee: the payment says
  // which it pays, as the bank's answer and its news repeat.
  m_paid_to.emplace(number, PaidTo{payee.ChildOf(kPayee)->TextOf(kName).Str(), info->TextOf(kPayAcct).Str()});
  NoteInJournal(number);
  return OfxCode::kSuccess;
}

OfxCode BillPay::ModifyPayment(const OEDataObj& request, OEDataObj& response) {
  OEDataObj* payment = nullptr;
  if (const OfxCode code = FindPending(request, payment); code != OfxCode::kSuccess) return code;
  const OEDataObj* const info = request.ChildOf(kPmtInfo);
  if (const OfxCode code = CheckPaymentInfo(info); code != OfxCode::kSuccess) return code;

  CopyChild(request, kPmtInfo, *payment);
  // The new details may bring another due date, and a pending payment's status has to show the
  // same one.
  payment->ChildOf(kPmtPrcSts)->Set(kDtPmtPrc, info->DateOf(kDtDue));
  DescribeChange(*payment, response);
  NoteInJournal(NumberIn(request.TextOf(kSrvrTid)));
  return OfxCode::kSuccess;
}

OfxCode BillPay::CancelPayment(const OEDataObj& request, OEDataObj& response) {
  OEDataObj* payment = nullptr;
  if (const OfxCode code = FindPending(request, payment); code != OfxCode::kSuccess) return code;
  // The record stays, marked as cancelled, so its number is not given again, Payments leaves it
  // out and a second cancellation gets kAlreadyCancelled.
  payment->ChildOf(kPmtPrcSts)->Set(kPmtPrcCode, "CANCELEDON").Set(kDtPmtPrc, m_today);
  response.Set(kSrvrTid, request.TextOf(kSrvrTid));
  NoteInJournal(NumberIn(request.TextOf(kSrvrTid)));
  return OfxCode::kSuccess;
}

// Answers for a payment in whatever state, cancelled ones included.
OfxCode BillPay::Inquire(const OEDataObj& request, OEDataObj& response) {
  const auto payment = m_payments.find(NumberIn(request.TextOf(kSrvrTid)));
  if (payment == m_payments.end()) return OfxCode::kUnknownServerId;
  response.Set(kSrvrTid, request.TextOf(kSrvrTid)).Set(kCheckNum, payment->second.TextOf(kCheckNum));
  CopyChild(payment->second, kPmtPrcSts, response);
  return OfxCode::kSuccess;
}

void BillPay::ForgetPayees() {
  m_payees.clear();
  m_last_payee = 0;
}

// Due dates are not looked at: a payment due next month is processed as well. With a code other
// than WILLPROCESSON, a second call finds nothing pending and returns an empty list.
std::vector<OEDataObj> BillPay::Process(std::string_view code) {
  std::vector<OEDataObj> changes;
  for (auto& [number, payment] : m_payments) {
    if (StateOf(payment) != OEProcCode::kWillProcessOn) continue;
    payment.ChildOf(kPmtPrcSts)->Set(kPmtPrcCode, code).Set(kDtPmtPrc, m_today);
    DescribeChange(payment, changes.emplace_back(kPmtModRs));
    NoteInJournal(number);
  }
  return changes;
}

std::vector<OEDataObj> BillPay::Payees() const {
  std::vector<OEDataObj> payees;
  for (const auto& [number, payee] : m_payees) payees.push_back(payee);
  return payees;
}

std::vector<OEDataObj> BillPay::Payments() const {
  std::vector<OEDataObj> payments;
  for (const auto& [number, payment] : m_payments) {
    if (StateOf(payment) != OEProcCode::kCanceledOn) payments.push_back(payment);
  }
  return payments;
}

// Without an account, the payee with the lowest number among those of that name is found. The
// pointer leads into m_payees and lasts until that entry is erased.
const OEDataObj* BillPay::FindPayee(std::string_view name, std::optional<std::string_view> account) const {
  for (const auto& [number, payee] : m_payees) {
    if (payee.ChildOf(kPayee)->TextOf(kName) == name && (!account || payee.TextOf(kPayAcct) == *account)) {
      return &payee;
    }
  }
  return nullptr;
}

// Missing details count as a missing source account. A payee id is optional here, since AddPayment
// can add the payee from the details, but one that is given must be on the list.
OfxCode BillPay::CheckPaymentInfo(const OEDataObj* info) const {
  const OEDataObj* const account = info != nullptr ? info->ChildOf(kBankAcctFrom) : nullptr;
  if (account == nullptr || !m_accounts.contains(account->TextOf(kAcctId).View())) {
    return OfxCode::kSourceNotFound;
  }
  if (info->AmountOf(kTrnAmt) <= OEPrecisionInteger()) return OfxCode::kInvalidAmount;
  if (info->ValidateTag(kPayeeLstId) && !m_payees.contains(NumberIn(info->TextOf(kPayeeLstId)))) {
    return OfxCode::kInvalidPayeeListId;
  }
  return OfxCode::kSuccess;
}

// The number must be in both maps, or at() throws. The account child can be taken as present
// because CheckPaymentInfo demands it of new and of modified details. Eight characters of the date
// keep the day alone, as in 20240105.
void BillPay::NoteInJournal(int number) {
  const OEDataObj& payment = m_payments.at(number);
  const OEDataObj& info = *payment.ChildOf(kPmtInfo);
  const PaidTo& paid_to = m_paid_to.at(number);
  m_journal.NotePayment(payment.TextOf(kSrvrTid), info.ChildOf(kBankAcctFrom)->TextOf(kAcctId).View(),
                        paid_to.name, info.AmountOf(kTrnAmt).ToString(),
                        info.DateOf(kDtDue).GetDateString().substr(0, 8), StateName(StateOf(payment)),
                        paid_to.account);
}

// Sets the pointer for any payment that exists, even when the code returned says that it can no
// longer be changed, so callers use it only on success.
OfxCode BillPay::FindPending(const OEDataObj& request, OEDataObj*& payment) {
  const auto found = m_payments.find(NumberIn(request.TextOf(kSrvrTid)));
  if (found == m_payments.end()) return OfxCode::kUnknownServerId;
  payment = &found->second;
  if (StateOf(*payment) == OEProcCode::kCanceledOn) return OfxCode::kAlreadyCancelled;
  return StateOf(*payment) == OEProcCode::kWillProcessOn ? OfxCode::kSuccess : OfxCode::kAlreadyCommitted;
}

}  // namespace zentor::testbank
