// The user's payees. A bank learns of a new one with the first payment, and of changes when the user next
// goes online.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"
#include "engine/queue/payees/bp_payee.h"

namespace zentor {

class Host;

// What the user typed. A change leaves alone what is not given.
struct PayeeDetails {
  std::optional<std::string> name{};
  std::optional<std::string> number{};  // The user's account at the payee.
  std::optional<std::string> address{};
  std::optional<std::string> city{};
  std::optional<std::string> state{};
  std::optional<std::string> postal_code{};
  std::optional<std::string> phone{};
};

struct ListedPayee {
  std::string name;
  std::string number;
  PayeeAddress address;  // Where the money goes: the bank's, if it has one of its own.
};

// Names are unique, whatever their case.
Outcome CreatePayee(Host& host, const PayeeDetails& details);
Outcome ChangePayee(Host& host, std::string_view name, const PayeeDetails& details);
// Refused while a payment to the payee has not been answered.
Outcome RemovePayee(Host& host, std::string_view name);
std::vector<ListedPayee> ListPayees();

// Never one that has been removed.
Result<BpPayee> PayeeNamed(std::string_view name);

// Whether the bank is reached through the hub, whose records have fixed widths.
bool IsRpxBank(BID bid);
// Brings the stored payee into the form that such a bank takes, or says why it cannot have it.
Outcome FitPayeeForRpx(BpPayee payee);

// Whether a new payment or a change is queued or unanswered. Other requests do not name the payee.
bool IsNeededByWaitingPayment(int32_t payee_id);
// Deletes the address that is kept aside for a payee.
void ForgetOwnAddress(int32_t payee_id);

}  // namespace zentor
