/*
 * Turns typed orders into stored payments, transfers and requests. A new payment is filled in by
 * TakeOrder and stored in one AllOrNothing step. Later actions find the payment with PaymentNamed
 * and then part ways: one that was never sent is edited or deleted in the store directly, while
 * any other goes through QueueRequest, which first has CheckOpenToRequests decide whether the bank
 * can be asked. Failures come back as messages for the user.
 */
#include "app/host/payments/payments.h"

#include <utility>

#include <fmt/format.h>

#include "app/host/all_or_nothing.h"
#include "app/host/payments/payees.h"
#include "app/host/payments/typed_values.h"
#include "engine/host/app_date.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/stored_payments.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

using Event = INSTRUCTION_EVENT_TYPE;

constexpr size_t kMaxMemoLength = 255;

// TakeOrder calls this last, when the account and payee are in place, because the range of allowed
// days is particular to the payee.
Outcome TakeDueDate(const std::optional<std::string>& typed, HostPayment& payment) {
  if (typed) {
    const Result<OEDateTime> due = ReadDay(*typed);
    if (!due) return due.Error();
    payment.SetDueDate(*due);
  } else {
    payment.SetDueAsSoonAsPossible();
  }
  // Both ways of setting the date pass through the same range check, so even the earliest possible
  // date is refused if it falls outside.
  payment.SetDateRange();
  if (!payment.IsTooLate() && !payment.IsTooFarInFuture()) return kDone;
  return Failure{fmt::format("A payment to this payee can be due from {} to {}.",
                             TheAppDate().FormatDate(payment.GetEarliestDate()),
                             TheAppDate().FormatDate(payment.GetLatestDate()))};
}

// Fills the payment step by step and may return with it half filled, so the caller must not store
// it after a failure. The payee's stored record may also have been rewritten by then, through
// FitPayeeForRpx.
Outcome TakeOrder(const NewPayment& order, HostPayment& payment) {
  const BID bank = EBCache::AcctRefToBPBID(order.from);
  const Result<OEPrecisionInteger> amount = ReadAmount(order.amount, bank);
  // The missing bank is reported ahead of a bad amount, although the amount was read first: the
  // limit that ReadAmount applies depends on the bank.
  if (bank == kNoBID) return Failure{fmt::format("Account {} is not set up to pay bills.", order.from)};
  if (!amount) return amount.Error();
  const Result<BpPayee> payee = PayeeNamed(order.payee);
  if (!payee) return payee.Error();
  if (Outcome fit = IsRpxBank(bank) ? FitPayeeForRpx(*payee) : kDone; !fit) return fit;

  payment.SetAccountFrom(order.from);
  payment.SetAmount(*amount);
  payment.SetCreationDate(TheAppDate().GetNow());
  // Must follow FitPayeeForRpx. That function corrects its own copy and the stored record, not the
  // payee held here, so the details are loaded afresh by id.
  payment.LoadPayeeInfo(payee->GetClientUID());
  if (payment.IsNotValidPayee()) {
    return Failure{"The payee lacks an address or a phone number. Give them with `zentor payee change`."};
  }
  if (order.memo) {
    const Result<std::string> memo = ReadLine("memo", *order.memo, kMaxMemoLength);
    if (!memo) return memo.Error();
    payment.SetMemo(*memo);
  }
  return TakeDueDate(order.due, payment);
}

// Whether the bank can be asked anything about the payment now.
Outcome CheckOpenToRequests(const HostPayment& payment) {
  const RegisterID id = payment.GetTxRegisterIDFrom();
  const InstructionStanding standing = payment.Standing();
  // The earlier provider's answer will never come. A bank that is leaving the hub has it turn every request
  // away, and the new server knows nothing of what the hub was sent.
  const bool leaves_the_hub = !payment.WasNeverSent() &&
                              AppProfBrand::IsLeavingTheHub(EBCache::AcctRefToBID(payment.GetAccountFrom()));
  // The local state is a set of bits, so each condition is tested with a mask. These checks come
  // before the one on standing, and so a payment with a special obstacle gets the message that
  // explains it.
  if ((payment.GetTxLocalState() & local_state::kObsolete) || leaves_the_hub) {
    return Failure{fmt::format("Payment {} was made through the bank's earlier provider. Ask the bank.", id)};
  }
  // A service charge that the bank took has no payment id at the bank, and no request can name it.
  if (payment.GetTxType() == INSTRUCTION_TYPE::kBillingDebit) {
    return Failure{
        fmt::format("Payment {} is a service charge that the bank took. Ask the bank about it.", id)};
  }
  // Its server id may name another payment, which a request under it would change or cancel.
  if (payment.IsUnproven()) {
    return Failure{
        fmt::format("{} Its server id may be another payment's, so nothing is asked about it from here.",
                    payment.WhyUnknown())};
  }
  if (payment.GetTxLocalState() & local_state::kAwaitingAnswer) {
    return Failure{fmt::format("The bank has not yet answered about payment {}. Go online first.", id)};
  }
  // A queued request passes because a change or a cancellation may take its place. An inquiry may
  // not, and InquireAboutPayment rules that out before it gets here.
  if (standing == InstructionStanding::kQueued || standing == InstructionStanding::kAccepted) return kDone;
  return Failure{
      fmt::format("It is too late for payment {}, whose state is \"{}\".", id, StandingName(standing))};
}

// For payments that have been sent. The amount matters to a change; cancellations and inquiries
// pass an empty one. A result of kQueued means only that the request is stored, not that the bank
// has agreed.
Result<PaymentEdit> QueueRequest(Host& host, HostPayment& payment, Event event, OEPrecisionInteger amount) {
  if (const Outcome open = CheckOpenToRequests(payment); !open) return open.Error();
  const Outcome stored = AllOrNothing(host, [&] { return Stored(payment.Modify(event, amount), "request"); });
  return stored ? Result(PaymentEdit::kQueued) : stored.Error();
}

Result<PaymentEdit> DoneIf(const Outcome& outcome) {
  return outcome ? Result(PaymentEdit::kDone) : outcome.Error();
}

}  // namespace

Result<RegisterID> QueuePayment(Host& host, const NewPayment& order) {
  HostPayment payment;
  // Taking the order belongs inside the step because it can rewrite the payee. If the memo or the
  // due date is then refused, the payee's rewrite and the payment fail as one.
  const Outcome queued = AllOrNothing(host, [&] {
    const Outcome taken = TakeOrder(order, payment);
    return taken ? Stored(payment.Store(), "payment") : taken;
  });
  // The payment is declared outside the lambda so that its register id can be read here, after
  // Store.
  return queued ? Result(payment.GetTxRegisterIDFrom()) : queued.Error();
}

Result<std::unique_ptr<HostPayment>> PaymentNamed(std::string_view id) {
  const Result<int64_t> number = ReadReference(id, "payment");
  if (!number) return number.Error();
  // ReadReference allows any positive 64-bit number, but register ids have 32 bits. Without the
  // range test, 4294967297 would be cut down to 1 and a different payment would be loaded.
  std::unique_ptr<HostPayment> payment = std::in_range<uint32_t>(*number) && *number > 0
                                             ? HostPayment::Load(static_cast<uint32_t>(*number))
                                             : nullptr;
  if (payment) return payment;
  return Failure{fmt::format("There is no payment {}. `zentor payment list` shows them.", id)};
}

Result<PaymentEdit> ChangePayment(Host& host, std::string_view id, std::string_view amount) {
  const Result<std::unique_ptr<HostPayment>> found = PaymentNamed(id);
  if (!found) return found.Error();
  // The reference points into what found owns, so found has to stay alive for the rest of the
  // function.
  HostPayment& payment = **found;
  const Result<OEPrecisionInteger> value =
      ReadAmount(amount, EBCache::AcctRefToBPBID(payment.GetAccountFrom()));
  if (!value) return value.Error();
  // Comes before the split between sent and unsent, so it holds for both. CancelPayment has no
  // such test, which leaves cancelling as the way out.
  if (payment.GetPayeeName().IsEmpty() || payment.GetPayee().IsDeleted()) {
    return Failure{"The payee has been removed, so the payment can only be cancelled."};
  }
  if (!payment.WasNeverSent()) return QueueRequest(host, payment, Event::kUserChange, *value);

  // Storing the loaded payment again is enough here, since no bank has heard of the old amount.
  payment.SetAmount(*value);
  return DoneIf(AllOrNothing(host, [&] { return Stored(payment.Store(), "payment"); }));
}

Result<PaymentEdit> CancelPayment(Host& host, std::string_view id) {
  const Result<std::unique_ptr<HostPayment>> found = PaymentNamed(id);
  if (!found) return found.Error();
  HostPayment& payment = **found;
  if (!payment.WasNeverSent()) return QueueRequest(host, payment, Event::kUserDelete, {});
  // The stored record is simply deleted, as there is no payment at a bank to call off.
  return DoneIf(AllOrNothing(
      host, [&] { return Stored(bpDeleteTxExtension(payment.GetTxRegisterIDFrom()), "change"); }));
}

Outcome InquireAboutPayment(Host& host, std::string_view id) {
  const Result<std::unique_ptr<HostPayment>> found = PaymentNamed(id);
  if (!found) return found.Error();
  HostPayment& payment = **found;
  // The inquiry would take the place of the request that is waiting.
  if (payment.Standing() == InstructionStanding::kQueued) {
    return Failure{fmt::format("A request for payment {} is waiting. Go online first.", id)};
  }
  const Result<PaymentEdit> queued = QueueRequest(host, payment, Event::kUserInquiry, {});
  return queued ? Outcome(kDone) : queued.Error();
}

// The bank is looked up with AcctRefToBID, the account's own bank, where a payment uses
// AcctRefToBPBID, the bank that pays its bills. The amount is held to that bank's limit.
Result<RegisterID> QueueTransfer(Host& host, AcctRef from, AcctRef to, std::string_view amount) {
  const BID bank = EBCache::AcctRefToBID(from);
  const Result<OEPrecisionInteger> value = ReadAmount(amount, bank);
  if (!value) return value.Error();
  // Needs a check of its own, because one account given twice would pass the comparison of banks
  // and users below.
  if (from == to) return UsageFailure("A transfer needs two different accounts.");
  if (EBCache::AcctRefToBID(to) != bank || EBCache::SSNFromAcctRef(from) != EBCache::SSNFromAcctRef(to)) {
    return Failure{"Both accounts of a transfer must be one user's, at one bank."};
  }
  // Asking about the bank once is enough, since the check above has established that both accounts
  // are at the same one.
  if (!EBCache::IsAcctBankOnline(from) || !EBCache::IsAcctBankOnline(to) ||
      EBCache::IsVelmoraPreferred(from) || !EBCache::IsBankEnabledForIntraTransfers(bank)) {
    return Failure{"The bank does not make transfers between these accounts online."};
  }

  HostTransfer transfer;
  transfer.SetAccountFrom(from);
  transfer.SetAccountTo(to);
  transfer.SetAmount(*value);
  transfer.SetCreationDate(TheAppDate().GetNow());
  const Outcome queued = AllOrNothing(host, [&] { return Stored(transfer.Store(), "transfer"); });
  return queued ? Result(transfer.GetTxRegisterIDFrom()) : queued.Error();
}

}  // namespace zentor
