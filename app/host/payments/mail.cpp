/*
 * Turns stored message records into Mail values, queues new messages for the bank, marks refused
 * ones and deletes received copies. Listing and loading by id share the same conversions, MailOf
 * and BroadcastOf, so a message looks the same either way. A new message is checked against its
 * account and bank first, and then stored as unsent. Copies are found through a map from a
 * message's content to the lowest id that has it, filled from the whole store at first use and
 * kept for the life of the process. Until ForgetStoredMail empties it, that map does not notice
 * messages stored or deleted elsewhere.
 */
#include "app/host/payments/mail.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "app/host/all_or_nothing.h"
#include "app/host/payments/payments.h"
#include "app/host/payments/typed_values.h"
#include "engine/core/conversions.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/messages/zeb_message.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The host's own item in a message's record. The engine's readers pass over it.
constexpr ItemTag kRefusalTag = 1000;
constexpr size_t kMaxSubjectLength = 59;
constexpr std::string_view kRecipient = "Customer service";

// Builds a key that is only ever compared, never shown as such by the code here. User u1, bank 7
// and account 555 give those three with tabs between; trimming keeps padding from making two keys
// of one account.
std::string AboutOf(const EbAcctMessage& message) {
  return fmt::format("{}\t{}\t{}", Trim(message.user_id), static_cast<uint32_t>(message.bid),
                     Trim(message.account_number));
}

// Takes an id it does not need so that MailOf can make the same call for any kind of message; a
// payment's message picks the overload below instead.
std::string AboutOf(const EbAcctMessage& message, uint32_t /*id*/) {
  return AboutOf(message);
}

// A payment's message names its payment, which is of one account. One that came before its payment was known
// here names none, and could be another payment's of the same words: it is a message of its own.
std::string AboutOf(const EbPIMessage& message, uint32_t id) {
  const bool names_payment = message.register_id != 0 || message.trans_id != 0;
  // With register id 12 and no trans id the key ends in 12 and 0, so two copies agree. With
  // neither, message 31 gets a further part, #31, which no other message shares.
  return fmt::format("{}\t{}\t{}\t{}{}", Trim(message.user_id), Trim(message.account_number),
                     message.register_id, message.trans_id, names_payment ? "" : fmt::format("\t#{}", id));
}

template <typename Message>
Mail MailOf(const StoredRecord& record, RecordType type) {
  Message message;
  message << record.Items();
  const std::optional<TagItem> refusal = record.Items().Find(kRefusalTag);
  const uint32_t id = StringToUID(record.name.key);
  // The values are given by position, so their order must follow the fields of Mail.
  return {id,
          type,
          message.status,
          message.creation_time,
          message.from,
          message.to,
          message.subject,
          message.body,
          refusal ? std::string(refusal->Text()) : "",
          AboutOf(message, id)};
}

template <typename Message>
void AppendLetters(RecordType type, std::vector<Mail>& mail) {
  ZEB store;
  for (const StoredRecord& record : store.Walk(type)) mail.push_back(MailOf<Message>(record, type));
}

// A broadcast is to nobody in particular, so its sender, recipient and about stay empty. Two
// broadcasts therefore count as copies when their time and text agree.
Mail BroadcastOf(const StoredRecord& record) {
  EbBroadcastMessage message;
  message << record.Items();
  return {.id = StringToUID(record.name.key),
          .type = RecordType::kBroadcastMessage,
          .status = MessageStatus::kReceived,
          .time = message.time,
          .subject = "To all customers",
          .body = message.text};
}

void AppendBroadcasts(std::vector<Mail>& mail) {
  ZEB store;
  for (const StoredRecord& record : store.Walk(RecordType::kBroadcastMessage))
    mail.push_back(BroadcastOf(record));
}

template <typename Message>
bool MarkRefused(RecordType type, uint32_t id, std::string_view reason) {
  ZEB store;
  const std::optional<StoredRecord> record = store.Load({type, kAnyId, UIDToString(id)});
  // False here means only that no message of this kind has the id, which lets MarkMailRefused go
  // on to the next kind.
  if (!record) return false;
  Message message;
  message << record->Items();
  message.status = kMailRefused;
  // The record is written anew from what Message has read, with the reason added after it. As
  // Message does not carry the host's own item, a second refusal replaces the first reason instead
  // of standing beside it.
  TagBuff body;
  message >> body;
  body.Write(kRefusalTag, reason);
  return store.Save(record->name, body, ZEB_SEARCH_METHOD::kReplaceByKey);
}

// Completes the message with what every kind has, and stores it.
template <typename Message>
Result<uint32_t> Queue(Host& host, Message message, const AcctInfoListItem& account, BID bank,
                       std::string_view subject, std::string_view body) {
  const Result<std::string> subject_line = ReadLine("subject", subject, kMaxSubjectLength);
  if (!subject_line) return subject_line.Error();
  const int max_length = EBCache::GetMaxEmailLength(bank);
  // Blank text is refused, but the length is that of the untrimmed body, which is also what gets
  // stored. With a limit of 1000, 990 letters and 20 trailing spaces are too long.
  if (Trim(body).empty() || std::ssize(body) > max_length) {
    return UsageFailure(fmt::format("The message must have 1 to {} characters.", max_length));
  }
  message.status = MessageStatus::kUnsent;
  message.user_id = message.from = account.ssn;
  message.to = kRecipient;
  message.account_number = account.account_number;
  message.creation_time = TheAppDate().GetNow().GetTimeT();
  message.subject = *subject_line;
  message.body = body;
  // All checks are done by now, so only the write itself can fail in here. Add then gives no id,
  // and the caller gets a failure in place of one.
  return AllOrNothing(host, [&]() -> Result<uint32_t> {
    const std::optional<uint32_t> id = ZEBMessage().Add(message);
    return id ? Result(*id) : Stored(false, "message").Error();
  });
}

// What makes a message a copy of another.
using MailContent = std::tuple<RecordType, std::string, TimeValue, std::string, std::string, std::string>;
// The lowest id of each content among the stored messages.
using FirstIds = std::map<MailContent, uint32_t>;

// Leaves out the id, which differs between copies, and the status. The time counts, so the same
// words written at two times are two messages.
MailContent ContentOf(const Mail& mail) {
  return {mail.type,
          mail.about,
          mail.time,
          std::string(Trim(mail.from)),
          std::string(Trim(mail.subject)),
          std::string(Trim(mail.body))};
}

// An empty optional means that the store has not been read yet, unlike an empty map, which means
// that it held no mail. Callers get a reference because they fill and reset it in place.
std::optional<FirstIds>& StoredMail() {
  static std::optional<FirstIds> first_ids;
  return first_ids;
}

// The stored message of that id, of whichever kind.
std::optional<Mail> LoadMail(uint32_t id) {
  ZEB store;
  // The key needs the kind as well as the id, so the kinds are tried in turn and the first that
  // has the id wins.
  const auto load = [&](RecordType type) { return store.Load({type, kAnyId, UIDToString(id)}); };
  if (const std::optional<StoredRecord> record = load(RecordType::kBankMessage)) {
    return MailOf<EbHBMessage>(*record, RecordType::kBankMessage);
  }
  if (const std::optional<StoredRecord> record = load(RecordType::kInvestmentMessage)) {
    return MailOf<EbINMessage>(*record, RecordType::kInvestmentMessage);
  }
  if (const std::optional<StoredRecord> record = load(RecordType::kPaymentMessage)) {
    return MailOf<EbPIMessage>(*record, RecordType::kPaymentMessage);
  }
  if (const std::optional<StoredRecord> record = load(RecordType::kBroadcastMessage)) {
    return BroadcastOf(*record);
  }
  return std::nullopt;
}

}  // namespace

Result<uint32_t> QueueAccountMail(Host& host, AcctRef account, std::string_view subject,
                                  std::string_view body) {
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(account);
  // The item is tested first because the other conditions read it. An account number wider than
  // the message's field is refused here, not cut short.
  if (!item || !EBCache::IsBankEnabledForHBEmail(item->bid) || EBCache::IsVelmoraPreferred(account) ||
      item->account_number.size() > kMessageAccountWidth) {
    return Failure{"The bank takes no mail about this account."};
  }
  EbHBMessage message;
  message.bid = item->bid;
  message.fid = EBCache::MapBIDToFID(item->bid);
  message.account_type = item->account_type;
  message.account_code = ' ';
  message.SetIDFromAcctInfo(item->routing_number);
  return Queue(host, std::move(message), *item, item->bid, subject, body);
}

Result<uint32_t> QueuePaymentMail(Host& host, std::string_view payment_id, std::string_view subject,
                                  std::string_view body) {
  const Result<std::unique_ptr<HostPayment>> found = PaymentNamed(payment_id);
  if (!found) return found.Error();
  const HostPayment& payment = **found;
  // Either sign is enough: a server id, or an acknowledged add that brought none. A payment that
  // is still queued has neither, and the bank could make nothing of mail about it.
  if (payment.GetServerID().IsEmpty() && !(payment.GetTxLocalState() & local_state::kAddAcknowledged)) {
    return Failure{fmt::format("The bank does not have payment {}.", payment_id)};
  }
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(payment.GetAccountFrom());
  // Payments go by the account's bill_pay_bid, which need not be the bid that QueueAccountMail
  // uses for the same account.
  if (!item || !EBCache::IsBankEnabledForBPEmail(item->bill_pay_bid)) {
    return Failure{"The bank takes no mail about payments."};
  }
  // The payee's name and account are copied in for HostPaymentMailItem::GetPayee to read when the
  // message is sent. The register and trans ids are what AboutOf later tells payments apart by. An
  // amount that has no value in cents is written as 0.
  const EbPIMessage message{.register_id = payment.GetTxRegisterIDFrom(),
                            .trans_id = static_cast<int32_t>(payment.GetRPXTransUID()),
                            .check_number = payment.GetCheckNumber(),
                            .due_date = OEDateTimeToDate(payment.GetDueDate()),
                            .amount = static_cast<int32_t>(payment.GetAmount().Cents().value_or(0)),
                            .payee_id = payment.GetClientUID(),
                            .payee_name = payment.PayeeName(),
                            .pay_account = payment.GetAccount().Str()};
  return Queue(host, message, *item, item->bill_pay_bid, subject, body);
}

std::vector<Mail> ListMail() {
  std::vector<Mail> mail;
  AppendLetters<EbHBMessage>(RecordType::kBankMessage, mail);
  AppendLetters<EbINMessage>(RecordType::kInvestmentMessage, mail);
  AppendLetters<EbPIMessage>(RecordType::kPaymentMessage, mail);
  AppendBroadcasts(mail);
  // The kinds were appended one after another; sorting mixes them by id. DropRepeatedMail relies
  // on this order to enter the lowest id of each content.
  std::ranges::sort(mail, {}, &Mail::id);
  return mail;
}

Result<Mail> MailNamed(std::string_view id) {
  const Result<int64_t> number = ReadReference(id, "mail");
  if (!number) return number.Error();
  // Without this test the cast would wrap round: 4294967301 would become 5 and show another
  // message.
  if (std::in_range<uint32_t>(*number)) {
    if (std::optional<Mail> mail = LoadMail(static_cast<uint32_t>(*number))) return std::move(*mail);
  }
  return Failure{fmt::format("There is no message {}. `zentor mail list` shows them.", id)};
}

std::string_view MailStatusName(MessageStatus status) {
  switch (status) {
    case MessageStatus::kUnsent: return "queued";
    case MessageStatus::kSent: return "sent";
    case MessageStatus::kReceived: return "received";
    case MessageStatus::kLeftWithItsServer: return "unanswered";
  }
  // kMailRefused has no case above, so it ends here, as would any other value that is not listed.
  return "refused";
}

// Tries the two kinds that this host queues. The second is tried only if the first has no such
// message or could not be saved.
bool MarkMailRefused(uint32_t id, std::string_view reason) {
  return MarkRefused<EbHBMessage>(RecordType::kBankMessage, id, reason) ||
         MarkRefused<EbPIMessage>(RecordType::kPaymentMessage, id, reason);
}

bool DropRepeatedMail(uint32_t id) {
  std::optional<FirstIds>& first_ids = StoredMail();
  if (!first_ids) {
    first_ids.emplace();
    // The message just received is already stored, so it is in this list too. As the list runs by
    // rising id, try_emplace keeps the lowest one for each content.
    for (const Mail& mail : ListMail()) first_ids->try_emplace(ContentOf(mail), mail.id);
  }
  const std::optional<Mail> received = LoadMail(id);
  if (!received) return false;
  const auto [first, is_first] = first_ids->try_emplace(ContentOf(*received), id);
  // Equal ids mean that the entry is the message itself, and a higher one that a later copy was
  // entered first; either way this message stays. If message 4 is stored and 9 arrives with the
  // same content, the entry is 4, so 9 is deleted.
  if (first->second >= id) {
    first->second = id;
    return false;
  }
  // True only when the copy is really gone. If the deletion fails, the message is still stored,
  // and the caller reports it like new mail.
  return ZEBMessage().DeleteEMMessage(received->type, id);
}

// The next DropRepeatedMail reads the store again.
void ForgetStoredMail() {
  StoredMail().reset();
}

}  // namespace zentor
