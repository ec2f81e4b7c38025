// Which of the user's accounts a statement in a file belongs to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/host/banks/banks.h"
#include "engine/core/eb_types.h"

namespace zentor {

class OEBankOrCCAccount;

// An account as the engine is to know it.
struct FileAccount {
  // Gives the aggregate's account number and bank id a short form where they are missing, or wider than the
  // engine's fields. The same text always gets the same form.
  static FileAccount Fit(OEBankOrCCAccount& aggregate);

  bool IsCard() const { return type == EBAccountType::kCreditCard; }
  // As "checking account 1234".
  std::string Describe() const;
  // Whether the engine would take the two, at one bank, for the same account. It looks at no type.
  bool IsTakenFor(const FileAccount& other) const;
  // Whether a bank that writes both in one file means one account by them.
  bool IsWrittenAs(const FileAccount& other) const;

  EBAccountType type = EBAccountType::kAny;
  std::string routing;
  std::string number;
  std::string branch;  // The engine has no place for it.
  bool has_routing = true;
  bool has_number = true;
  // Whether the numbers are likely to name this account among those of all banks. A masked one does not.
  bool is_unique = true;
};

// The bank at which the account is set up already, if the file may be taken to come from there.
std::optional<BID> FindBankHolding(const FileAccount& account, const BankIdentity& source);

// An account that is set up, is another one, and yet would get the account's transactions if that were
// imported at `bank`.
std::optional<FileAccount> FindClash(const FileAccount& account, BID bank);

}  // namespace zentor
