// The reference host's accounts. It keeps no register of its own: an account is its set-up record, and
// accepting a transaction marks the engine's record of it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/result.h"
#include "engine/core/eb_types.h"
#include "engine/store/cache/cache_items.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

class AccountData;
class Host;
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
  bool statement_file = false;  // A card service delivers its statements as a file, not through the hub.
};

struct AccountSummary {
  AcctInfoListItem item;
  std::optional<OEPrecisionInteger> balance;  // None before the first statement.
};

struct ListedTransaction {
  AcctRef account;
  OEDateTime posted;          // Or the transaction's own date, where the bank gave none.
  OEPrecisionInteger amount;  // With the sign that the bank gave it.
  std::string fitid;
  std::string name;
  std::string memo;
  bool accepted;
};

struct AddedAccount {
  AcctRef account;
  bool is_new;
};

// Works on the data file of the Host that is open.
class HostAccounts {
 public:
  // The routing number under which the engine finds a card of an OFX bank.
  static constexpr std::string_view kCardRoutingNumber = "000000000";

  HostAccounts() = delete;

  // Sets up the account. One that is already there takes the user ID and the connection, and gains the
  // services.
  static Result<AddedAccount> Add(const NewAccount& account);
  // Whether Add would have to make the account, and the engine would refuse it for want of room: it keeps a
  // limited number of accounts in all, and of accounts that download at one bank.
  static bool IsFull(const NewAccount& account);
  // Removes the account with all its records, and its bank if this was the last account there; or nothing.
  // Refused while payments or transfers are waiting.
  static Outcome Remove(Host& host, AcctRef account);
  // In the order of their references.
  static std::vector<AccountSummary> List();
  // How many accounts the bank has, whether they go online or came from files.
  static size_t CountAtBank(BID bank);
  // The account whose reference the user gave.
  static Result<AcctRef> Named(std::string_view reference);
  // A reference that no account has had; kAccountNotFound when none is left.
  static AcctRef NewReference();

  // By the day of posting. One that was both imported and downloaded is listed once.
  static std::vector<ListedTransaction> Transactions(AcctRef account, bool new_only = false);
  // The same, handed over one by one, with one day of the account in memory at a time, until `take` gives
  // false; the result is then false. The transactions whose keys do not hold the day on which they are
  // listed wait for their turn, at most kHeldInMemory of them in memory and the rest in files of the data
  // folder. The result is false too when those files could not be read back, and some are missing.
  static constexpr size_t kHeldInMemory = 16'384;
  static bool ForEachTransaction(AcctRef account, bool new_only,
                                 const std::function<bool(ListedTransaction&&)>& take);
  // As many as Transactions lists, counted in the store; nullopt when it cannot be read.
  static std::optional<size_t> CountTransactions(Host& host, AcctRef account);
  // Accepts every new transaction or none, and gives their number.
  static Result<size_t> Accept(Host& host, AcctRef account);

  // ---- What HostUtil passes on. AppUtil says what each is for.

  [[nodiscard]] static std::optional<AcctRef> CreateAccount(AccountData& data);
  [[nodiscard]] static bool EnableAccount(AccountData& data, AcctRef account);
  [[nodiscard]] static bool UpdateAcctSSN(AcctRef account, std::string_view user_id);
  static bool IsUniqueAcctName(std::string_view name);
  static bool IsValidAccount(AcctRef account);
  [[nodiscard]] static bool BuildTxList(AcctRef account, IoBuffBig& ids);
};

// The words for account types on the command line: "checking", "credit-card" and so on.
std::string_view AccountTypeName(EBAccountType type);
std::optional<EBAccountType> ParseAccountType(std::string_view name);

}  // namespace zentor
