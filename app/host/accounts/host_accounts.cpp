/*
 * Keeps the accounts of the host on top of the engine's setup records and its cache. Adding checks
 * the input, turns it into `AccountData`, and looks for an account with the same keys; that
 * decides between creating a new account and updating the existing one. Removal runs its deletions
 * as one unit that holds entirely or not at all. Lookups go through the cache, so after a failed
 * flush the caches are reset before the error is returned. The remaining functions number, enable
 * and describe accounts, and translate account types to and from their names.
 */
#include "app/host/accounts/host_accounts.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "app/host/all_or_nothing.h"
#include "app/host/payments/typed_values.h"
#include "engine/core/conversions.h"
#include "engine/core/io_buff.h"
#include "engine/host/app_util.h"
#include "engine/host/host_library.h"
#include "engine/store/accounts/account_setup.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/actrack/account_data.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "engine/store/tools/store_tools.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/tran_data_source.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Some of the engine's records and functions hold a reference in 16 bits.
constexpr AcctRef kHighestReference = std::numeric_limits<int16_t>::max();

// Read in both directions, by `AccountTypeName` and `ParseAccountType`, so a type added here is
// known to both. Names must stay unique, since the first match wins.
constexpr std::pair<EBAccountType, std::string_view> kTypeNames[] = {
    {EBAccountType::kChecking, "checking"},      {EBAccountType::kSavings, "savings"},
    {EBAccountType::kCreditCard, "credit-card"}, {EBAccountType::kMoneyMarket, "money-market"},
    {EBAccountType::kCreditLine, "credit-line"}, {EBAccountType::kInvestment, "investment"},
};

// The width counts bytes, not characters as displayed. Text that `Printable` would alter is
// refused instead of being stored in altered form.
bool FitsField(std::string_view text, size_t width) {
  return !text.empty() && text.size() <= width && Printable(text) == text;
}

Outcome Check(const NewAccount& account) {
  // The second test catches numbers that fit the field but have nothing left once cleaned: "--" is
  // two characters long and still refused.
  if (!FitsField(account.account_number, kMaxAcctNumLength) ||
      CleanAccountNumber(account.account_number).empty()) {
    return UsageFailure(
        fmt::format("The account number \"{}\" cannot be used. It must have 1 to {} characters, "
                    "and not only dashes and blanks.",
                    account.account_number, kMaxAcctNumLength));
  }
  if (account.bill_pay && account.type == EBAccountType::kCreditCard) {
    return Failure{"Bills cannot be paid from a credit card. Add it without bill pay."};
  }
  if (account.statement_file && !EBCache::IsBankZAC(EBCache::MapBIDToHandle(account.bid))) {
    return Failure{"Only a card service delivers statement files."};
  }
  // For an investment account, `routing_number` holds the broker ID, which has a width of its own.
  const size_t width = account.type == EBAccountType::kInvestment ? kMaxBrokerIdLength : kMaxRoutingNumLength;
  // A card may come without a routing number, because `DataOf` then fills in a fixed one.
  if (account.type != EBAccountType::kCreditCard && !FitsField(account.routing_number, width)) {
    return UsageFailure(
        fmt::format("The routing number \"{}\" cannot be used. It must have 1 to {} characters.",
                    account.routing_number, width));
  }
  if (account.user_id.size() > kMaxUserIdLength) {
    return Failure{
        fmt::format("The user ID cannot be used. It may have at most {} characters.", kMaxUserIdLength)};
  }
  return kDone;
}

// Must run the same way for `Add` and `IsFull`, because the keys that identify an account are made
// from its result.
AccountData DataOf(const NewAccount& account) {
  const bool investment = account.type == EBAccountType::kInvestment;
  AccountData data;
  data.SetBID(account.bid);
  data.AccountType(account.type);
  data.AccountNum(account.account_number);
  if (investment) {
    data.BrokerID(account.routing_number);
  } else {
    // RPX names a card by its routing number too.
    const bool unrouted_card = account.type == EBAccountType::kCreditCard &&
                               (account.routing_number.empty() || EBCache::IsBidOFX(account.bid));
    // A card without a routing number gets the fixed one, and so does any card at an OFX bank,
    // even if a number was given. Other cards keep the number given.
    data.RoutingNum(unrouted_card ? HostAccounts::kCardRoutingNumber : account.routing_number);
  }
  data.UserID(account.user_id);
  // The one `statements` wish is stored as either bank or investment access, never both.
  data.BOLEnabled(account.statements && !investment);
  data.IOLEnabled(account.statements && investment);
  data.POLEnabled(account.bill_pay);
  data.VelmoraPreferred(account.connection);
  return data;
}

OLACCT_INFO DescriptionOf(const AccountData& data) {
  // An unknown bank gives an empty name, which `EnableAccount` takes as the sign to fail.
  const std::string bank_name = EBCache::MapBIDToBankName(data.GetBID()).value_or("");
  const bool card_service = EBCache::IsBankZAC(bank_name);
  return {.card_account = card_service,
          .bill_pay_at_bank = data.POLEnabled(),
          .bank_online = data.BOLEnabled(),
          .invest_online = data.IOLEnabled(),
          .modem = data.VelmoraPreferred() == CONNECTION_TYPE::kDirect,
          .account_name = data.GetName(kMaxAcctNameLength),
          .ssn = data.UserID(),
          .routing_number = data.RoutingNum(),
          .bank_name = bank_name,
          .account_number = data.AccountNum(),
          .account_type = data.AccountType(),
          .registration_status = card_service ? EBAcctStatus::kNeedsRegistration : EBAcctStatus::kRegistered,
          .broker_id = data.BrokerID(),
          .connection_type = data.VelmoraPreferred(),
          .tp_account_id = data.TPAccountID()};
}

// The account whose records have the keys that this one's would have. Banks can share a FID, so it need not
// be at the same bank.
std::optional<AcctInfoListItem> AccountWithKeysOf(const AccountData& data) {
  const bool investment = data.AccountType() == EBAccountType::kInvestment;
  const bool card_service = EBCache::IsBankZAC(EBCache::MapBIDToHandle(data.GetBID()));
  // Accounts at a card service are keyed by one fixed routing number, whatever their data says.
  // Using their own number here would miss an account that exists, and a duplicate could be
  // created.
  const std::string_view routing = card_service ? kCardServiceRoutingNumber : data.RoutingNum();
  const std::string keys =
      EBCache::MakeAcctRefString(EBCache::MapBIDToFID(data.GetBID()), investment ? data.BrokerID() : routing,
                                 data.AccountType(), data.AccountNum());
  for (const AcctInfoListItem& item : EBCache::GetAcctInfoList()) {
    if (EBCache::AcctRefToString(item.acct_ref) == keys) return item;
  }
  return std::nullopt;
}

Failure NotStored() {
  return {"The account could not be stored. Check that the data folder can be written."};
}

Result<AddedAccount> Create(AccountData& data) {
  // This failure has no text, unlike `NotStored`, which is kept for trouble with writing.
  if (!EtSetup::EbIsAcctFree(DescriptionOf(data))) return Failure{};
  const AcctRef account = data.CreateNewAccount();
  if (account == kAccountNotFound) return NotStored();
  return AddedAccount{account, /*is_new=*/true};
}

Result<AddedAccount> Update(AcctRef account, AccountData& data, bool statement_file) {
  auto info = EtSetup::EbRetrieveAccount(account);
  if (!info) return NotStored();
  // The user ID and connection are replaced by the new ones, while the three services below are
  // only ever switched on. Adding an account that has bill pay again, with statements alone,
  // leaves it with both.
  info->ssn = data.UserID();
  info->connection_type = data.VelmoraPreferred();
  // Statement files rule out the direct connection flag, even if the connection type itself is
  // direct.
  info->modem = data.VelmoraPreferred() == CONNECTION_TYPE::kDirect && !statement_file;
  info->bank_online |= data.BOLEnabled();
  info->invest_online |= data.IOLEnabled();
  info->bill_pay_at_bank |= data.POLEnabled();
  if (!EtSetup::EbChangeAcctOK(account, *info)) return Failure{};
  // Starts from the record read above, so whatever is not set here keeps its stored value.
  if (!EtSetup::EbSetupAccount(account, /*is_new=*/false, /*delete_record=*/true, *info)) return NotStored();
  data << *EBCache::AcctRefToAcctItem(account);
  if (!data.Write()) return NotStored();
  return AddedAccount{account, /*is_new=*/false};
}

// Takes the store as an rvalue so that callers can pass a temporary of the kind of instruction
// they want. The ids are copied out, so they outlast that store.
std::vector<RegisterID> InstructionsFrom(ZEBOnlineInstruction&& store, AcctRef account) {
  std::vector<RegisterID> ids;
  for (const Instruction_Cache& header : store.GetHeaders()) {
    if (header.account == account) ids.push_back(header.register_id);
  }
  return ids;
}

// What the engine's own removal leaves behind.
bool DeleteRemainingRecords(const AcctInfoListItem& item) {
  ZEBBank store;
  TranDataSource(item.acct_ref, store).Delete(store);
  (AccountData() << item).Delete();
  // The ids are gathered before the first deletion, so the list is not read while it shrinks.
  // Deleting stops at the first transfer that fails, and the false result makes the whole removal
  // fail.
  const std::vector<RegisterID> transfers = InstructionsFrom(ZEBXfer(), item.acct_ref);
  return store.SetStatementSPChanged(item.acct_ref, false) &&
         std::all_of(transfers.begin(), transfers.end(), [](RegisterID id) { return ZEBXfer().Delete(id); });
}

}  // namespace

Result<AddedAccount> HostAccounts::Add(const NewAccount& account) {
  if (const Outcome usable = Check(account); !usable) return usable.Error();
  if (!EBCache::MapBIDToBankName(account.bid)) {
    return Failure{"The bank is not known. Add it with `zentor bank add`."};
  }

  AccountData data = DataOf(account);
  const auto existing = AccountWithKeysOf(data);
  // Updating in this case would alter the account of another bank that shares the keys, so the
  // user has to remove that one first.
  if (existing && existing->bid != account.bid) {
    return Failure{
        fmt::format("The account is set up at {} already. Remove it there first.", existing->bank_name)};
  }
  // The lambda limits the life of `together` to the changes themselves, so it is gone before the
  // flush below.
  Result<AddedAccount> added = [&] {
    const CachedTransactions together;
    if (existing) return Update(existing->acct_ref, data, account.statement_file);
    Result<AddedAccount> created = Create(data);
    if (!created || !account.statement_file) return created;
    // The engine's description of a new account has no place for it.
    const Result<AddedAccount> updated = Update(created->account, data, account.statement_file);
    // The result of the creation is returned, because the update would report the account as not
    // new.
    return updated ? created : updated;
  }();
  // The flush happens whether or not the adding worked. If it fails, its error replaces the
  // earlier result, so an account is never reported as added when it did not reach the store.
  if (ZEB().Flush()) return added;
  Host::ResetCaches();
  return NotStored();
}

bool HostAccounts::IsFull(const NewAccount& account) {
  const AccountData data = DataOf(account);
  // An account that exists takes up no further place, so adding it again is possible even at the
  // limit.
  if (AccountWithKeysOf(data)) return false;
  if (static_cast<size_t>(EBCache::GetNumAcctsEB()) >= EBCache::kMaxAccounts) return true;
  // The limit for each bank concerns bank statements only, so an investment account, or one
  // without statements, is held to the overall limit alone.
  return data.BOLEnabled() && EBCache::GetNumAcctsBOL(account.bid) >= kMaxBankOnlineAcctsPerBank;
}

Outcome HostAccounts::Remove(Host& host, AcctRef account) {
  // Fetched before anything is deleted, because the deletions below still need what it says about
  // the account.
  const auto item = EBCache::AcctRefToAcctItem(account);
  if (!item) return Failure{fmt::format("There is no account {}.", account)};
  // Asked before the unit of work begins, so a refusal here leaves nothing to be undone.
  if (!OlEbPreDeleteAccount(account)) return Failure{"The account was not removed."};

  return AllOrNothing(host, [&]() -> Outcome {
    // The steps stop at the first that fails. The account itself goes last, after the records that
    // are found through it.
    const bool removed = OlEbClearTokenOnAccountDeactivate(account) && DeleteRemainingRecords(*item) &&
                         OlEbDeleteAccountMaster(account) && OlEbDeleteAccount(account);
    return removed ? Outcome(kDone) : Failure{"The account could not be removed, and is as it was."};
  });
}

std::vector<AccountSummary> HostAccounts::List() {
  ZEB store;
  std::vector<AccountSummary> accounts;
  for (const AcctInfoListItem& item : EBCache::GetAcctInfoList()) {
    BankStatementInterval interval(item.acct_ref);
    // A balance of zero without a valid date counts as none, so the summary leaves it empty. Zero
    // with a valid date is a real balance and is given.
    const bool has_balance = interval.Restore(store) && (interval.GetLedgerBalanceDate().IsValidDate() ||
                                                         !interval.GetLedgerBalance().IsZero());
    accounts.push_back({item, has_balance ? std::optional(interval.GetLedgerBalance()) : std::nullopt});
  }
  std::sort(accounts.begin(), accounts.end(), [](const AccountSummary& a, const AccountSummary& b) {
    return a.item.acct_ref < b.item.acct_ref;
  });
  return accounts;
}

// Counts accounts whether or not they go online. That lets the `online` command tell a bank with
// only imported accounts from one with none.
size_t HostAccounts::CountAtBank(BID bank) {
  return static_cast<size_t>(std::ranges::count_if(
      EBCache::GetAcctInfoList(),
      [bank](const AcctInfoListItem& item) { return EBCache::AcctRefToBID(item.acct_ref) == bank; }));
}

Result<AcctRef> HostAccounts::Named(std::string_view reference) {
  const Result<int64_t> number = ReadReference(reference, "account");
  if (!number) return number.Error();
  // The range is checked before the cast, since a number too large for `AcctRef` could otherwise
  // be cut down to the reference of a different account.
  if (std::in_range<AcctRef>(*number) && IsValidAccount(static_cast<AcctRef>(*number))) {
    return static_cast<AcctRef>(*number);
  }
  return Failure{
      fmt::format("There is no account {}. `zentor account list` shows each one's reference.", reference)};
}

// Draws ids until one is neither the reserved `kCurrentAccount` nor in use. Running out gives
// `kAccountNotFound`, which ends the loop and is returned.
AcctRef HostAccounts::NewReference() {
  AcctRef account = kAccountNotFound;
  do {
    account = OlGetNextAutoID(RecordType::kAccountSetup);
  } while (account == ZEBBank::kCurrentAccount || (account != kAccountNotFound && IsValidAccount(account)));
  // 32767 is the last reference that can be given out; 32768 counts as not found, since 16 bits
  // with a sign cannot hold it.
  return account <= kHighestReference ? account : kAccountNotFound;
}

// Gives nothing if an account with the same keys exists, no reference is left, or the setup fails.
// The duplicate check comes first, so that no reference is used up for it.
std::optional<AcctRef> HostAccounts::CreateAccount(AccountData& data) {
  if (AccountWithKeysOf(data)) return std::nullopt;
  const AcctRef account = NewReference();
  if (account == kAccountNotFound || !EnableAccount(data, account)) return std::nullopt;
  return account;
}

bool HostAccounts::EnableAccount(AccountData& data, AcctRef account) {
  OLACCT_INFO info = DescriptionOf(data);
  if (info.bank_name.empty()) return false;
  // A name that the cache already has for the account is preferred, so enabling it again does not
  // rename it; a formatted name is the fallback.
  if (info.account_name.empty()) {
    info.account_name = EBCache::AcctRefToAcctName(account).value_or(data.FormatName());
  }
  // Whether the account is new is worked out from the cache, so the same call serves both a fresh
  // reference and an existing account.
  return EtSetup::EbSetupAccount(account, /*is_new=*/!IsValidAccount(account), /*delete_record=*/true, info);
}

bool HostAccounts::UpdateAcctSSN(AcctRef account, std::string_view user_id) {
  auto entry = EbGetAccount(account);
  if (!entry) return false;
  // The engine's `ssn` field carries the user ID, as it does in `DescriptionOf`.
  entry->ssn = user_id;
  return EbModifyAccount(*entry, /*delete_record=*/true);
}

bool HostAccounts::IsUniqueAcctName(std::string_view name) {
  const auto accounts = EBCache::GetAcctInfoList();
  // Case is ignored, so "Savings" is taken if "savings" exists.
  return std::none_of(accounts.begin(), accounts.end(), [name](const AcctInfoListItem& item) {
    return EqualsIgnoreCase(item.account_name, name);
  });
}

bool HostAccounts::IsValidAccount(AcctRef account) {
  return EBCache::AcctRefToAcctItem(account).has_value();
}

// Appends the ids of the account's bill payments as 32-bit numbers. It stops at the first write
// that fails, and the ids written before that stay in the buffer. No payments at all counts as
// success.
bool HostAccounts::BuildTxList(AcctRef account, IoBuffBig& ids) {
  const std::vector<RegisterID> payments = InstructionsFrom(ZEBBillPay(), account);
  return std::all_of(payments.begin(), payments.end(),
                     [&ids](RegisterID id) { return ids.Write(static_cast<int32_t>(id)) == IOB_RETCD::kOk; });
}

// The view refers to a string literal, so it stays valid. A type without an entry gives "unknown",
// which `ParseAccountType` does not accept back.
std::string_view AccountTypeName(EBAccountType type) {
  for (const auto& [known, name] : kTypeNames) {
    if (known == type) return name;
  }
  return "unknown";
}

// The match is exact, so "Savings" gives nothing while "savings" is found.
std::optional<EBAccountType> ParseAccountType(std::string_view name) {
  for (const auto& [type, known] : kTypeNames) {
    if (known == name) return type;
  }
  return std::nullopt;
}

}  // namespace zentor
