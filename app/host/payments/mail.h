// The user's mail with their banks, of every kind that the engine stores.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"
#include "engine/store/messages/eb_message.h"

namespace zentor {

class Host;

// The host's own status, for a message that the bank refused. The send queue passes it over.
inline constexpr MessageStatus kMailRefused{3};

struct Mail {
  uint32_t id = 0;
  RecordType type{};
  MessageStatus status{};
  TimeValue time = 0;
  std::string from{};
  std::string to{};
  std::string subject{};
  std::string body{};
  std::string refusal{};
  // Whose it is, at which bank, and about which account or payment: a message repeats only one that is
  // about the same. A broadcast, which is to all, names nothing.
  std::string about{};
};

// Each queues a message and gives its id.
Result<uint32_t> QueueAccountMail(Host& host, AcctRef account, std::string_view subject,
                                  std::string_view body);
Result<uint32_t> QueuePaymentMail(Host& host, std::string_view payment_id, std::string_view subject,
                                  std::string_view body);

// In the order of their ids.
std::vector<Mail> ListMail();
Result<Mail> MailNamed(std::string_view id);
// "queued", "sent", "received", "unanswered" (left with a server that the bank has left) or "refused".
std::string_view MailStatusName(MessageStatus status);

[[nodiscard]] bool MarkMailRefused(uint32_t id, std::string_view reason);
// Mail has no identifier at the bank, so a refresh brings back what is stored already, the user's own too.
// Deletes the message if it is such a copy of one with a lower id, and says whether it did. What is stored
// is read at the first call, and what each call finds is kept, until ForgetStoredMail.
bool DropRepeatedMail(uint32_t id);
// Has the next DropRepeatedMail read the stored mail again: called before each run, and when the data file
// changes.
void ForgetStoredMail();

}  // namespace zentor
