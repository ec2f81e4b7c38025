// The reference host's accounts. It keeps no register of its own: an account is its set-up record, and
// accepting a transaction marks the engine's record of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/store/cache/cache_items.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

class AccountData;
class IoBuffBig;

struct NewAccount {
  BID bid = kNoBID;  // Brand the bank first: its FID is in every key of the account's records.
  EBAccountType type = EBAccountType::kChecking;
  std::string routing_number{};  // For an investment account, the broker ID. A card needs none.
  std::string account_number{};
  std::string user_id{};
  bool statements = true;
  bool bill_pay = false;
  CONNECTION_TYPE connection = CONNECTION_TYPE::kDirect;
};

struct AccountSummary {
  AcctInfoListItem item;
  std::optional<OEPrecisionInteger> balance;  // None before the first statement.
};

struct ListedTransaction {
  AcctRef account;
  OEDateTime posted;
  OEPrecisionInteger amount;  // With its sign.
  std::string fitid;
  std::string name;
  std::string memo;
  bool accepted;
};

// The account, or else a sentence for the user that says why there is none.
struct AddedAccount {
  AcctRef account = kAccountNotFound;
  bool is_new = false;
  std::string error;

  explicit operator bool() const { return account != kAccountNotFound; }
};

// Works on the data file of the Host that is open.
class HostAccounts {
 public:
  // The routing number under which the engine finds a card of an OFX bank.
  static constexpr std::string_view kCardRoutingNumber = "000000000";

  HostAccounts() = delete;

  // Sets up the account. One that is already there takes the new user ID, services and connection instead.
  [[nodiscard]] static AddedAccount Add(const NewAccount& account);
  // Asks nothing. Removes the account with its transactions and payments, and its bank if this was the last
  // account there. Call it between BeginCachingTransactions and its end, so that a failure can be undone.
  [[nodiscard]] static bool Remove(AcctRef account);
  // In the order of their references.
  static std::vector<AccountSummary> List();

  // By the day of posting.
  static std::vector<ListedTransaction> Transactions(AcctRef account, bool new_only = false);
  // Accepts every new transaction, and gives their number.
  [[nodiscard]] static std::optional<int> Accept(AcctRef account);

  // ---- What the host's interfaces pass on. AppUtil, AppFileClass and HostLibraries say what each is for.

  [[nodiscard]] static std::optional<AcctRef> CreateAccount(AccountData& data);
  [[nodiscard]] static bool EnableAccount(AccountData& data, AcctRef account);
  [[nodiscard]] static bool UpdateAcctSSN(AcctRef account, std::string_view user_id);
  static bool IsUniqueAcctName(std::string_view name);
  static bool IsValidAccount(AcctRef account);
  [[nodiscard]] static bool BuildTxList(AcctRef account, IoBuffBig& ids);
  // Any country's numbers will do, if they fit the engine's fields.
  static bool IsValidAccountNumber(std::string_view number);
  static bool IsValidRoutingNumber(std::string_view number);
};

// The words for account types on the command line: "checking", "credit-card" and so on.
std::string_view AccountTypeName(EBAccountType type);
std::optional<EBAccountType> ParseAccountType(std::string_view name);

}  // namespace zentor
