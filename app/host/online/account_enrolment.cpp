/*
 * Fetches the accounts that a bank lists for a user and turns them into NewAccount records.
 * FetchAccounts first rules out banks that cannot be asked, then updates the bank's profile,
 * collects the PIN and runs the account session. The session leaves its answer in EBCache, where
 * it is looked up by bank and user. AccountsOf then keeps the usable services and merges those
 * that belong to one account.
 */
#include "app/host/online/account_enrolment.h"

#include <optional>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "app/host/banks/banks.h"
#include "app/host/banks/provider_change.h"
#include "app/host/host.h"
#include "app/host/online/pin_collector.h"
#include "app/host/online/run_failure.h"
#include "engine/directory/profiles/ol_account_info.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/session/recovery/recovery_info.h"
#include "engine/session/session_mgr.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

Failure CannotList(const Bank& bank) {
  return {fmt::format("{} does not list accounts. Name each one with --routing, --number and --type.",
                      bank.name)};
}

std::optional<std::string> SignUpRealm(BID bank) {
  // The item exists only to learn which sign-on realm covers the sign-up message set; it is never
  // sent.
  SessionItem item;
  item.bank = bank;
  item.AddMsgSetID(OETagID::kSignUpMsgSet);
  return item.GetSignonRealm();
}

NewAccount Identify(const OEAccount& listed, const OlAccountInfo& listing) {
  // Statements start as off, and AccountsOf turns on what the bank's services show.
  NewAccount account{.bid = listing.GetFIID(),
                     .account_number = listed.GetAccountID().Str(),
                     .user_id = listing.GetUserID().Str(),
                     .statements = false};
  if (const auto* investment = listed.As<OEInvAcctFrom>()) {
    account.type = EBAccountType::kInvestment;
    // An investment account has no bank ID, so the broker's ID takes the place of the routing
    // number.
    account.routing_number = investment->GetBrokerID();
  } else if (const auto* bank_or_card = listed.As<OEBankOrCCAccount>()) {
    account.type = MapOEToEBAcctType(bank_or_card->GetAccountType());
    account.routing_number = bank_or_card->GetBankID();
  }
  return account;
}

// A bank may list an account once for each of its services. `listed` finds each in `accounts` by its type,
// routing number and number, so that a long list is read in one pass.
using ListedAccounts = std::unordered_map<std::string, size_t>;

NewAccount& FindOrAdd(std::vector<NewAccount>& accounts, ListedAccounts& listed, const NewAccount& account) {
  // The tabs keep the parts apart: without them, routing number 12 with account 3 would match
  // routing number 1 with account 23.
  const std::string key =
      fmt::format("{}\t{}\t{}", ToNumber(account.type), account.routing_number, account.account_number);
  // The size before the addition is the index that the new account is about to get. An account
  // already listed leaves the map unchanged and yields its stored index.
  const auto [found, is_new] = listed.try_emplace(key, accounts.size());
  return is_new ? accounts.emplace_back(account) : accounts[found->second];
}

bool IsUsable(const OEServiceAccountInfo& service) {
  // A service that does not say whether it supports downloads is taken to support them; only an
  // explicit no excludes it.
  const bool says_if_it_downloads = service.ValidateTag(OETagID::kSupTxDl);
  return service.GetAccount() != nullptr && service.GetServiceStatus() == OEServiceStatus::kActive &&
         (!says_if_it_downloads || service.GetSupportsTxDownload());
}

std::vector<NewAccount> AccountsOf(const OlAccountInfo& listing) {
  std::vector<NewAccount> accounts;
  ListedAccounts listed;
  for (const OEAccountInfo* entry : listing.GetAccountInfos()) {
    for (const OEServiceAccountInfo* service : entry->ServiceInfos()) {
      if (!IsUsable(*service)) continue;
      // The reference is good only until the next addition, which may move the vector's contents.
      // An account listed for both statements and bill payment ends up as one entry with both
      // flags set.
      NewAccount& account = FindOrAdd(accounts, listed, Identify(*service->GetAccount(), listing));
      (service->GetType() == OETagID::kBpAcctInfo ? account.bill_pay : account.statements) = true;
    }
  }
  return accounts;
}

}  // namespace

Result<std::vector<NewAccount>> FetchAccounts(Host& host, const Bank& bank, std::string_view user_id) {
  // These checks need no connection, so a bank that cannot be asked is turned down before anything
  // is sent.
  if (bank.url.empty() || !EBCache::IsBidOFX(bank.bid)) return CannotList(bank);
  if (const Outcome trusted = host.CheckCaFile(); !trusted) return trusted.Error();
  // Signing on may change the PIN, which an interrupted request could then no longer use.
  if (RecoveryInfo info; GetRecoveryInfoForBID(bank.bid, info) != RECOVERY_STATUS::kNothingToRecover) {
    return Failure{fmt::format("A request to {} was interrupted. Run `zentor online` first.", bank.name)};
  }

  // Opened before the update, because FollowBankChanges needs the visit if the update fails.
  const HostProfBrand::Visit visit(host.GetProfBrand(), bank.bid);
  SessionMgr manager;
  const SessionParamBlock params;
  if (manager.UpdateBrandAndProf(bank.bid, {}, params) != EBStatus::kOk) {
    return FollowBankChanges(host, bank, visit, DescribeFailure(manager)).Error();
  }
  const std::optional<std::string> realm = SignUpRealm(bank.bid);
  // Checked before the PIN is collected, so the user is not asked for one that would serve no
  // purpose.
  if (!realm || !EBCache::IsBankEnabledForAccountInfoRequest(bank.bid).lists_accounts) {
    return CannotList(bank);
  }

  PinList pins;
  // This refers to the entry inside the list, not to the local it was made from, so it shows the
  // state of the PIN after the session too.
  const PinListItem& pin = pins.AddPin(PinListItem(bank.bid, user_id, *realm, /*init=*/true));
  if (const Outcome collected =
          PinCollector(host.GetTerminal()).Collect(pins, PinCollector::Change::kIfRequired);
      !collected) {
    return collected.Error();
  }

  // Clearing old lists means that the lookup below can find only what this session brought.
  EBCache::DeleteAccountInfoList();
  if (manager.StartAccountInfoSession(bank.bid, pins, params) != EBStatus::kOk) {
    const Failure failure = DescribeFailure(manager);
    // After a failure during a PIN change, it is not known which PIN the bank now holds, so the
    // message has to say so.
    return pin.IsPinChanging() ? WithUnconfirmedPinChange(failure) : failure;
  }
  const OlAccountInfo* listing = EBCache::GetOlAccountInfo(bank.bid, user_id);
  // A session may succeed and still leave no list for this user.
  if (listing == nullptr) return CannotList(bank);
  return AccountsOf(*listing);
}

}  // namespace zentor
