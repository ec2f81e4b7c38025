// What the cache knows about one account, and about the accounts of one bank.
#include <algorithm>
#include <set>

#include "engine/core/account_fields.h"
#include "engine/core/conversions.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_library.h"
#include "engine/host/host_text.h"
#include "engine/store/actrack/account_data.h"
#include "engine/store/cache/cache_support.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using cache::AccountsAsTheyStand;
using cache::FieldOf;
using cache::FindAccount;
using cache::SameText;
using Account = AcctInfoListItem;

// In these tests kAccountNotFound and kNoBID, which mark an account as having no link or no bill pay, match
// nothing.

bool IsLinkedTo(const Account& item, AcctRef cash_account) {
  return cash_account != kAccountNotFound && item.linked_cash_account == cash_account;
}

bool PaysBillsThrough(const Account& item, BID payer) {
  return payer != kNoBID && item.bill_pay_bid == payer;
}

bool PaysBillsElsewhereThrough(const Account& item, BID payer) {
  return PaysBillsThrough(item, payer) && item.bid != payer;
}

auto WithRef(AcctRef account) {
  return [account](const Account& item) { return item.acct_ref == account; };
}

// A cash account's own entry wins wherever it stands in the list: its records are keyed by that one.
const Account* FindOwnOrLinked(std::span<const Account> accounts, AcctRef account) {
  if (const Account* own = FindAccount(accounts, WithRef(account))) return own;
  return FindAccount(accounts, [account](const Account& item) { return IsLinkedTo(item, account); });
}

auto BankOnlineAt(BID bid) {
  return [bid](const Account& item) { return item.bid == bid && item.bank_online; };
}

auto BankOrInvestOnlineAt(BID bid) {
  return [bid](const Account& item) { return item.bid == bid && (item.bank_online || item.invest_online); };
}

auto ServedBy(BID bid) {
  return [bid](const Account& item) { return item.bid == bid || PaysBillsThrough(item, bid); };
}

// The product's own bill-pay service holds no accounts, so those that it pays from count as its own.
bool BelongsTo(const Account& item, BID bid) {
  return item.bid == bid || (bid == kOwnBillPayBID && PaysBillsThrough(item, bid));
}

template <typename Test>
std::vector<AcctRef> Select(Test test) {
  std::vector<AcctRef> selected;
  for (const Account& item : EBCache::GetAcctInfoList()) {
    if (test(item)) selected.push_back(item.acct_ref);
  }
  return selected;
}

template <typename Test>
int Count(Test test) {
  return static_cast<int>(Select(test).size());
}

template <typename Test>
bool Any(Test test) {
  return FindAccount(test) != nullptr;
}

template <typename MakeTest>
AcctRef NthAtBank(int n, std::string_view bank_name, MakeTest test_for) {
  const BID bid = EBCache::MapBankNameToBID(bank_name);
  if (bid == kNoBID) return kNoAccount;
  const std::vector<AcctRef> accounts = Select(test_for(bid));
  return n >= 0 && n < std::ssize(accounts) ? accounts[n] : kNoAccount;
}

bool HasBillPay(const Account* item, BID payer) {
  if (item == nullptr) return false;
  return payer == kNoBID ? item->bill_pay_bid != kNoBID : item->bill_pay_bid == payer;
}

bool HasConnection(AcctRef account, CONNECTION_TYPE type) {
  return FieldOf(FindAccount(WithRef(account)), &Account::connection_type) == type;
}

// Bill pay needs a direct connection, whatever the account prefers.
bool AnyAccountPrefers(BID bid, CONNECTION_TYPE type) {
  return Any([=](const Account& item) {
    return item.bid == bid && item.bill_pay_bid != bid && item.connection_type == type;
  });
}

}  // namespace

std::optional<AcctInfoListItem> EBCache::AcctRefToAcctItem(AcctRef account) {
  const Account* item = FindAccount(WithRef(account));
  if (item == nullptr) return std::nullopt;
  return *item;
}

std::optional<std::string> EBCache::AcctRefToAcctName(AcctRef account) {
  return FieldOf(FindAccount(WithRef(account)), &Account::account_name);
}

std::string GetBankAccountName(AcctRef account) {
  const Account* item = FindAccount(WithRef(account));
  return item != nullptr ? WholeAccountName(item->account_name, item->bid, item->account_type) : "";
}

BID EBCache::AcctRefToBID(AcctRef account) {
  return FieldOf(FindOwnOrLinked(GetAcctInfoList(), account), &Account::bid).value_or(kNoBID);
}

BID EBCache::AcctRefToBPBID(AcctRef account) {
  return FieldOf(FindOwnOrLinked(GetAcctInfoList(), account), &Account::bill_pay_bid).value_or(kNoBID);
}

std::optional<EBCache::AcctBank> EBCache::AcctRefToBank(AcctRef account) {
  const Account* item = FindOwnOrLinked(GetAcctInfoList(), account);
  if (item == nullptr) return std::nullopt;
  AcctBank bank{
      .bank_name = item->bank_name, .routing_number = item->routing_number, .broker_id = item->broker_id};
  bank.fid = MapBIDToFID(item->bid);
  return bank;
}

std::optional<std::string> EBCache::BankAcctNumFromAcctRef(AcctRef account) {
  return FieldOf(FindAccount(AccountsAsTheyStand(), WithRef(account)), &Account::account_number);
}

std::optional<std::string> EBCache::BankAcctNumFromAcctRefOrCMA(AcctRef account) {
  return FieldOf(FindOwnOrLinked(AccountsAsTheyStand(), account), &Account::account_number);
}

std::optional<std::string> EBCache::SSNFromAcctRef(AcctRef account) {
  return FieldOf(FindAccount(AccountsAsTheyStand(), WithRef(account)), &Account::ssn);
}

std::optional<std::string> EBCache::SSNFromAcctRefOrCMA(AcctRef account) {
  return FieldOf(FindOwnOrLinked(AccountsAsTheyStand(), account), &Account::ssn);
}

AcctRef EBCache::GetLinkedCMAAcctRef(AcctRef account) {
  return FieldOf(FindAccount(AccountsAsTheyStand(), WithRef(account)), &Account::linked_cash_account)
      .value_or(kAccountNotFound);
}

AcctRef EBCache::GetLinkedInvestAcctRef(AcctRef cash_account) {
  const auto linked = [cash_account](const Account& item) { return IsLinkedTo(item, cash_account); };
  return FieldOf(FindAccount(AccountsAsTheyStand(), linked), &Account::acct_ref).value_or(kAccountNotFound);
}

EBAccountType EBCache::GetAcctType(AcctRef account) {
  return FieldOf(FindAccount(WithRef(account)), &Account::account_type).value_or(EBAccountType::kAny);
}

bool EBCache::IsAcctInvest(AcctRef account) {
  return GetAcctType(account) == EBAccountType::kInvestment;
}

bool EBCache::IsAcctCreditCard(AcctRef account) {
  const auto bank_name = FieldOf(FindOwnOrLinked(GetAcctInfoList(), account), &Account::bank_name);
  return bank_name && (IsBankZAC(*bank_name) || GetAcctType(account) == EBAccountType::kCreditCard);
}

bool EBCache::IsAcctNCTD(AcctRef account) {
  const Account* item = FindAccount(WithRef(account));
  return item != nullptr && item->account_type == EBAccountType::kInvestment && item->no_cash_tx_download;
}

bool EBCache::IsAcctBankOnline(AcctRef account) {
  return FieldOf(FindAccount(WithRef(account)), &Account::bank_online).value_or(false);
}

bool EBCache::IsAcctRPXBankOnline(AcctRef account) {
  return IsAcctBankOnline(account);
}

bool EBCache::IsVelmoraPreferred(AcctRef account) {
  return TheAppUtil().IsVelmoraOnly() || HasConnection(account, CONNECTION_TYPE::kVelmoraPreferred);
}

bool EBCache::IsExpVelmoraPreferred(AcctRef account) {
  return !TheAppUtil().IsVelmoraOnly() && HasConnection(account, CONNECTION_TYPE::kExpressVelmora);
}

std::optional<std::string> EBCache::GetTPAccountIdForExpVelmora(AcctRef account) {
  return FieldOf(FindAccount(WithRef(account)), &Account::tp_account_id);
}

bool EBCache::IsAcctRPXBillPay(AcctRef account, BID payer) {
  const Account* item = FindOwnOrLinked(GetAcctInfoList(), account);
  return HasBillPay(item, payer) &&
         (item->acct_ref == account || item->account_type == EBAccountType::kInvestment);
}

bool EBCache::IsBankAcctRPXBillPay(AcctRef account, BID payer) {
  return HasBillPay(FindAccount(WithRef(account)), payer);
}

bool EBCache::IsAcctBillPayEnabled(AcctRef account, BID payer) {
  return IsAcctCheckFree(account) || IsAcctRPXBillPay(account, payer);
}

bool EBCache::IsAcctEnabledForSystem(AcctRef account, BID payer) {
  return TheAppFileClass().IsCurrentPmtSystemCF() ? IsAcctCheckFree(account)
                                                  : IsAcctRPXBillPay(account, payer);
}

bool EBCache::IsAcctCheckFree(AcctRef account) {
  return TheAppFileClass().IsAcctCheckFree(account);
}

bool EBCache::IsAlternateBillPayProvider(BID payer, AcctRef account) {
  const Account* item = FindAccount(WithRef(account));
  return item != nullptr && PaysBillsElsewhereThrough(*item, payer);
}

bool EBCache::IsInvestAlternateBillPayProvider(BID payer, AcctRef account) {
  const AcctRef cash_account = IsAcctInvest(account) ? GetLinkedCMAAcctRef(account) : kAccountNotFound;
  return cash_account != kAccountNotFound ? IsBankAcctRPXBillPay(cash_account, payer)
                                          : IsAlternateBillPayProvider(payer, account);
}

int EBCache::GetNumAcctsEB() {
  return static_cast<int>(GetAcctInfoList().size());
}

EBCache::ServiceCounts EBCache::GetNumAcctsByService() {
  return {.bill_pay = GetNumAcctsPOL(), .bank_online = GetNumAcctsBOL(), .invest_online = GetNumAcctsINV()};
}

int EBCache::GetNumAcctsEB(std::string_view bank_name, bool from_account_list) {
  InitAcctInfoList();
  return from_account_list ? Count(ServedBy(MapBankNameToBID(bank_name))) : GetNumAcctNames(bank_name);
}

int EBCache::GetNumAcctsBOL() {
  return Count([](const Account& item) { return item.bank_online; });
}

int EBCache::GetNumAcctsBOL(BID bid) {
  return Count(BankOnlineAt(bid));
}

int EBCache::GetNumAcctsBOL(std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  return bid != kNoBID ? GetNumAcctsBOL(bid) : 0;
}

int EBCache::GetNumAcctsBOLorINV(BID bid) {
  return Count(BankOrInvestOnlineAt(bid));
}

int EBCache::GetNumAcctsBOLorINV(std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  return bid != kNoBID ? GetNumAcctsBOLorINV(bid) : 0;
}

int EBCache::GetNumAcctsINV() {
  return Count([](const Account& item) { return item.invest_online; });
}

int EBCache::GetNumAcctsINV(BID bid) {
  return Count([bid](const Account& item) { return item.bid == bid && item.invest_online; });
}

int EBCache::GetNumAcctsINV(std::string_view bank_name) {
  return GetNumAcctsINV(MapBankNameToBID(bank_name));
}

int EBCache::GetNumAcctsPOL() {
  return Count([](const Account& item) { return item.bill_pay_bid != kNoBID; });
}

int EBCache::GetNumAcctsPOL(std::string_view bank_name, Filter ssn) {
  const BID bid = MapBankNameToBID(bank_name);
  return Count(
      [&](const Account& item) { return PaysBillsThrough(item, bid) && cache::Passes(ssn, item.ssn); });
}

int EBCache::GetNumBanksWithBOLAccts() {
  std::set<BID> banks;
  for (const Account& item : GetAcctInfoList()) {
    if (item.bank_online) banks.insert(item.bid);
  }
  return static_cast<int>(banks.size());
}

int EBCache::NumAcctsDirectPreferred(BID bid) {
  if (TheAppUtil().IsVelmoraOnly()) return 0;
  return Count([bid](const Account& item) {
    return (item.bid == bid && item.connection_type == CONNECTION_TYPE::kDirect) ||
           PaysBillsThrough(item, bid);
  });
}

AcctRef EBCache::GetNthAcctNumForBank(int n, std::string_view bank_name) {
  return NthAtBank(n, bank_name, BankOnlineAt);
}

AcctRef EBCache::GetNthAcctNumForBOLorINV(int n, std::string_view bank_name) {
  return NthAtBank(n, bank_name, BankOrInvestOnlineAt);
}

AcctRef EBCache::GetNthAcctNumForEB(int n, std::string_view bank_name) {
  return NthAtBank(n, bank_name, ServedBy);
}

AcctRef EBCache::GetNthPOLAcctNumForBank(int n, std::string_view bank_name) {
  return NthAtBank(n, bank_name, [](BID bid) {
    return [bid](const Account& item) { return PaysBillsThrough(item, bid); };
  });
}

bool EBCache::AnyElectronicAccts() {
  return !GetAcctInfoList().empty();
}

bool EBCache::AnyModemAccts() {
  return Any([](const Account& item) { return item.modem; });
}

bool EBCache::DoesBIDHaveAnyEBInvestAcct(BID bid) {
  return Any([bid](const Account& item) {
    return item.bid == bid && item.account_type == EBAccountType::kInvestment;
  });
}

bool EBCache::HasAnyAccountsSetForBillPay(BID bid) {
  return Any([bid](const Account& item) { return BankOnlineAt(bid)(item) && PaysBillsThrough(item, bid); });
}

bool EBCache::AcctsExistForSSN(std::string_view ssn, std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  return bid != kNoBID &&
         Any([&](const Account& item) { return ServedBy(bid)(item) && SameText(item.ssn, ssn); });
}

bool EBCache::IsAcctNumInUse(std::string_view account_number) {
  return Any(
      [&](const Account& item) { return BankAcctNumbersAreEqual(item.account_number, account_number); });
}

bool EBCache::IsAnyAcctDirectPreferred(BID bid) {
  return NumAcctsDirectPreferred(bid) > 0;
}

bool EBCache::IsAnyAcctVelmoraPreferred(BID bid) {
  return TheAppUtil().IsVelmoraOnly() || AnyAccountPrefers(bid, CONNECTION_TYPE::kVelmoraPreferred);
}

bool EBCache::IsAnyAcctExpVelmoraPreferred(BID bid) {
  return !TheAppUtil().IsVelmoraOnly() && AnyAccountPrefers(bid, CONNECTION_TYPE::kExpressVelmora);
}

std::optional<std::string> EBCache::BankNameFromInfo(std::string_view routing_number,
                                                     std::string_view account_number) {
  const Account* found = FindAccount([&](const Account& item) {
    return SameText(item.routing_number, routing_number) &&
           BankAcctNumbersAreEqual(item.account_number, account_number);
  });
  return FieldOf(found, &Account::bank_name);
}

std::optional<std::string> EBCache::GetBrokerID(std::string_view bank_name) {
  return FieldOf(FindAccount([&](const Account& item) {
                   return SameBankName(item.bank_name, bank_name, kMaxBankNameLength,
                                       NameComparison::kByHost);
                 }),
                 &Account::broker_id);
}

bool EBCache::IsBankBrokerIDSet(std::string_view bank_name) {
  return !GetBrokerID(bank_name).value_or("").empty();
}

std::optional<std::string> EBCache::GetSSNForBank(std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  const Account* first = FindAccount([bid](const Account& item) { return item.bid == bid; });
  return first != nullptr ? first->ssn : OlGetSSNForBank(bid, bank_name);
}

bool EBCache::SSNValidForBank(std::string_view ssn, std::string_view bank_name) {
  const auto in_use = GetSSNForBank(bank_name);
  return !in_use || SameText(*in_use, ssn);
}

std::vector<AcctRef> EBCache::EnumAcctsForBank(BID bid) {
  return Select([bid](const Account& item) { return BelongsTo(item, bid); });
}

std::vector<AcctRef> EBCache::EnumAcctsForSSN(BID bid, std::string_view ssn) {
  return Select([&](const Account& item) { return BelongsTo(item, bid) && SameText(item.ssn, ssn); });
}

std::vector<std::string> EBCache::EnumSSNForBank(std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  const std::string placeholder = DODGS(TextId::kPlaceholderUserId);
  std::vector<std::string> users;
  for (const Account& item : GetAcctInfoList()) {
    if (!BelongsTo(item, bid) || (bid != kOwnBillPayBID && SameText(item.ssn, placeholder))) continue;
    const auto same_user = [&](const std::string& user) { return SameText(user, item.ssn); };
    if (std::none_of(users.begin(), users.end(), same_user)) users.push_back(item.ssn);
  }
  return users;
}

std::vector<AcctRef> EBCache::IsServiceInUse(EBAccountType type, bool bank_online, bool bill_pay, BID bid,
                                             std::string_view ssn) {
  return Select([&](const Account& item) {
    return item.bid == bid && (ssn.empty() || SameText(item.ssn, ssn)) &&
           (type == EBAccountType::kAny || item.account_type == type) &&
           ((bill_pay && PaysBillsThrough(item, bid)) || (bank_online && item.bank_online));
  });
}

}  // namespace zentor
