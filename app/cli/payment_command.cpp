/*
 * Builds the `payment` command, which queues bill payments and edits, cancels, inquires about and
 * lists them. The handlers that alter something pass the typed text to the payment functions of
 * the host and then say whether a request was queued for the next time online or the payment was
 * simply altered or deleted here. Listing loads all payments once and goes over them twice, first
 * for the table and then for remarks that do not fit its columns.
 */
#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/payments/payments.h"
#include "app/host/terminal.h"
#include "engine/host/app_date.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

Outcome SayQueued(Host& host, std::string_view what) {
  host.GetTerminal().Print(fmt::format("Queued {}. `zentor online` sends it.", what));
  return kDone;
}

Outcome Add(Host& host, const Arguments& arguments) {
  const Result<AcctRef> from = HostAccounts::Named(arguments.Get("--from"));
  if (!from) return from.Error();
  // The amount, due date and memo go on as typed; only the paying account is resolved here. A due
  // date or memo that was not given stays an empty optional.
  const Result<RegisterID> id =
      QueuePayment(host, {*from, arguments.Get("--payee"), arguments.Get("--amount"), arguments.Find("--due"),
                          arguments.Find("--memo")});
  return id ? SayQueued(host, fmt::format("payment {}", *id)) : id.Error();
}

// What the columns cannot say; empty for most payments.
std::string Remark(const HostPayment& payment) {
  const RegisterID id = payment.GetTxRegisterIDFrom();
  // The checks run from the most particular to the most general and the first that applies wins,
  // so a payment gets at most one remark.
  if (IsLeftUnanswered(payment)) {
    return fmt::format(
        "Payment {} went to the bank's earlier provider, which never answered for it, so it may have "
        "been made. Check with the bank.",
        id);
  }
  if (std::string unknown = payment.WhyUnknown(); !unknown.empty()) return unknown;
  if (const std::string refusal = payment.Refusal(); !refusal.empty()) {
    // A refusal does not always mean that the payment failed: a refused change or cancellation can
    // leave a payment that still stands, so the standing decides the wording.
    return payment.Standing() == InstructionStanding::kFailed
               ? fmt::format("Payment {} failed. {}", id, refusal)
               : fmt::format("The last request about payment {} was refused. {}", id, refusal);
  }
  // Only a change or cancellation that has not been acknowledged gets past this line; anything
  // else has nothing to add.
  if (payment.WasAcked() || !(payment.IsCancelPayment() || payment.IsPaymentMod())) return {};
  return fmt::format("Payment {} stands as it was until the bank has accepted its {}.", id,
                     payment.IsCancelPayment() ? "cancellation" : "change");
}

// A queued change or cancellation is named as such, beside what the bank has until it is answered.
std::vector<std::string> Row(const HostPayment& payment) {
  // Null when there is no separate version at the bank, in which case the row shows the payment
  // itself.
  const std::unique_ptr<HostPayment> at_bank = payment.AsTheBankHasIt();
  const InstructionStanding standing = payment.Standing();
  std::string state(StandingName(standing));
  // Only a request still queued is renamed; with any other standing, the name of the standing is
  // shown even if the bank has another version.
  if (at_bank && standing == InstructionStanding::kQueued) {
    state = payment.IsCancelPayment() ? "cancel queued" : "change queued";
  }
  // Only the amount and due date are taken from this version. If a change from 10.00 to 12.50 is
  // queued, the row shows 10.00 with "change queued".
  const HostPayment& shown = at_bank ? *at_bank : payment;
  // The server id that such news gives may be another payment's.
  const bool is_unproven = payment.IsUnproven();
  return {std::to_string(payment.GetTxRegisterIDFrom()),
          std::to_string(payment.GetAccountFrom()),
          payment.PayeeName(),
          TheAppUtil().FormatAmount(shown.GetAmount()),
          TheAppDate().FormatDate(shown.GetDueDate()),
          state,
          is_unproven ? std::string() : payment.GetServerID().Str()};
}

Outcome List(Host& host, const Arguments& /*arguments*/) {
  Table table{
      {{"ID"}, {"ACCOUNT"}, {"PAYEE"}, {"AMOUNT", /*align_right=*/true}, {"DUE"}, {"STATE"}, {"SERVER ID"}}};
  const std::vector<std::unique_ptr<HostPayment>> payments = HostPayment::LoadAll();
  for (const auto& payment : payments) table.rows.push_back(Row(*payment));
  host.GetTerminal().Print(table);
  // The remarks wait until the table is printed, so that they do not fall between its rows.
  for (const auto& payment : payments) {
    if (const std::string remark = Remark(*payment); !remark.empty()) host.GetTerminal().Tell(remark);
  }
  return kDone;
}

Outcome Change(Host& host, const Arguments& arguments) {
  const Result<PaymentEdit> edit = ChangePayment(host, arguments.Get("ID"), arguments.Get("--amount"));
  if (!edit) return edit.Error();
  // Two successes are told apart: `kQueued` means that a request has yet to go out, while
  // otherwise the unsent payment itself was altered and there is nothing more to send for the
  // change.
  if (*edit == PaymentEdit::kQueued) return SayQueued(host, "the change");
  host.GetTerminal().Print("Changed the payment, which has not been sent yet.");
  return kDone;
}

Outcome Cancel(Host& host, const Arguments& arguments) {
  const Result<PaymentEdit> edit = CancelPayment(host, arguments.Get("ID"));
  if (!edit) return edit.Error();
  // As with a change, a payment that was never sent needs no request: it is deleted on the spot.
  if (*edit == PaymentEdit::kQueued) return SayQueued(host, "the cancellation");
  host.GetTerminal().Print("Deleted the payment, which had not been sent.");
  return kDone;
}

Outcome Inquire(Host& host, const Arguments& arguments) {
  const Outcome queued = InquireAboutPayment(host, arguments.Get("ID"));
  return queued ? SayQueued(host, "the inquiry") : queued;
}

}  // namespace

Command PaymentCommand() {
  using enum Parameter::Kind;
  const Parameter id{"ID", "The payment, as `payment list` numbers it"};
  const Parameter amount{"--amount AMOUNT", "Such as 12.34"};
  return {
      .name = "payment",
      .help = "Pay bills",
      .subcommands = {
          {.name = "add",
           .help = "Queue a payment",
           .parameters = {{"--from ACCOUNT", "The account that pays"},
                          {"--payee NAME", "Whom to pay"},
                          amount,
                          {"--due YYYY-MM-DD", "When it is due; otherwise as soon as possible", kOptional},
                          {"--memo TEXT", "A note for the payee", kOptional}},
           .run = Add},
          {.name = "list",
           .help = "List the payments; reasons for refusals go to standard error",
           .run = List},
          {.name = "change", .help = "Change a payment's amount", .parameters = {id, amount}, .run = Change},
          {.name = "cancel", .help = "Cancel a payment", .parameters = {id}, .run = Cancel},
          {.name = "inquire",
           .help = "Ask what has become of a payment",
           .parameters = {id},
           .run = Inquire}}};
}

}  // namespace zentor
