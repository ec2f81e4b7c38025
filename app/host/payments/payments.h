// What the user does with payments and transfers between runs. Nothing here talks to a bank: each request
// waits in the store until the user goes online. Amounts, dates and ids are taken as they were typed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/host/payments/host_instructions.h"
#include "app/host/result.h"

namespace zentor {

class Host;

struct NewPayment {
  AcctRef from = kNoAccount;
  std::string payee;
  std::string amount;
  std::optional<std::string> due{};  // Without one, as soon as possible.
  std::optional<std::string> memo{};
};

Result<RegisterID> QueuePayment(Host& host, const NewPayment& order);
Result<std::unique_ptr<HostPayment>> PaymentNamed(std::string_view id);

// A payment that was never sent is changed or deleted at once. For one that the bank has accepted a request
// is queued, in place of any earlier one. One that was sent but not answered cannot be touched.
enum class PaymentEdit { kDone, kQueued };
Result<PaymentEdit> ChangePayment(Host& host, std::string_view id, std::string_view amount);
Result<PaymentEdit> CancelPayment(Host& host, std::string_view id);
// Queues the question of what has become of a payment that the bank has accepted.
Outcome InquireAboutPayment(Host& host, std::string_view id);

Result<RegisterID> QueueTransfer(Host& host, AcctRef from, AcctRef to, std::string_view amount);

}  // namespace zentor
