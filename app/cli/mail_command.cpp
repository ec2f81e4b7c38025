/*
 * Queues, lists and shows messages to and from the bank for `zentor mail`. Send leaves the choice
 * between an account and a payment to Queue, and prints the number under which the message was
 * queued; `zentor online` does the sending. The numbers that List prints are what Show takes to
 * find a message.
 */
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "app/cli/command.h"
#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/payments/mail.h"
#include "app/host/terminal.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

std::string DateOf(const Mail& mail) {
  return TheAppDate().FormatDate(OEDateTime::FromLocalTimeT(mail.time));
}

Result<uint32_t> Queue(Host& host, const Arguments& arguments) {
  // Equal means both or neither, and both cases are refused. From here on exactly one of the two
  // is given.
  if (arguments.Has("--account") == arguments.Has("--payment")) {
    return UsageFailure("Say what the message is about, with either --account or --payment.");
  }
  const std::string subject = arguments.Get("--subject");
  const std::string body = arguments.Get("--body");
  // The payment's ID is passed on as typed, while an account is first looked up by
  // HostAccounts::Named. Past this block, --account must be the one that was given.
  if (const auto payment = arguments.Find("--payment")) {
    return QueuePaymentMail(host, *payment, subject, body);
  }
  const Result<AcctRef> account = HostAccounts::Named(arguments.Get("--account"));
  return account ? QueueAccountMail(host, *account, subject, body) : account.Error();
}

Outcome Send(Host& host, const Arguments& arguments) {
  const Result<uint32_t> id = Queue(host, arguments);
  if (!id) return id.Error();
  host.GetTerminal().Print(fmt::format("Queued message {}. `zentor online` sends it.", *id));
  return kDone;
}

Outcome List(Host& host, const Arguments& /*arguments*/) {
  Table table{{{"ID"}, {"DATE"}, {"STATE"}, {"FROM"}, {"SUBJECT"}, {"REASON"}}};
  // Kept until the table is printed, so that the notes about these messages follow it.
  std::vector<uint32_t> unanswered;
  for (const Mail& mail : ListMail()) {
    table.rows.push_back({std::to_string(mail.id), DateOf(mail), std::string(MailStatusName(mail.status)),
                          mail.from, mail.subject, mail.refusal});
    // Only this status leaves it open whether the bank has the message. Other messages get their
    // row and no note.
    if (mail.status == MessageStatus::kLeftWithItsServer) unanswered.push_back(mail.id);
  }
  host.GetTerminal().Print(table);
  for (const uint32_t id : unanswered) {
    host.GetTerminal().Tell(fmt::format(
        "Message {} went to a server of the bank that never answered for it before the bank moved, so the "
        "bank may have it. Check with the bank.",
        id));
  }
  return kDone;
}

Outcome Show(Host& host, const Arguments& arguments) {
  const Result<Mail> mail = MailNamed(arguments.Get("ID"));
  if (!mail) return mail.Error();
  // The sender, recipient, subject and reason go through Printable, as they are text from the
  // message. The date and state are worded by the program and need no such step.
  Terminal& terminal = host.GetTerminal();
  // A line break in a field would add a header line of the bank's choosing.
  terminal.Print(fmt::format("From: {}\nTo: {}\nDate: {}\nSubject: {}\nState: {}", Printable(mail->from),
                             Printable(mail->to), DateOf(*mail), Printable(mail->subject),
                             MailStatusName(mail->status)));
  // Most states need no reason, so the line is left out when there is none; the list shows an
  // empty cell instead.
  if (!mail->refusal.empty()) terminal.Print("Reason: " + Printable(mail->refusal));
  // The added line break leaves a blank line between the header and the body, so the reason has to
  // be printed before it.
  terminal.Print("\n" + mail->body);
  return kDone;
}

}  // namespace

Command MailCommand() {
  using enum Parameter::Kind;
  return {.name = "mail",
          .help = "Write to your bank, and read its messages",
          .subcommands = {{.name = "send",
                           .help = "Queue a message about an account or a payment",
                           .parameters = {{"--account ACCOUNT", "The account that it is about", kOptional},
                                          {"--payment ID", "The payment that it is about", kOptional},
                                          {"--subject TEXT", "One line"},
                                          {"--body TEXT", "The message"}},
                           .run = Send},
                          {.name = "list", .help = "List the messages", .run = List},
                          {.name = "show",
                           .help = "Show one message",
                           .parameters = {{"ID", "The message, as `mail list` numbers it"}},
                           .run = Show}}};
}

}  // namespace zentor
