// Account-reference strings, and the searches that find an account by its numbers.
#include <fmt/format.h>

#include "engine/core/conversions.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/cache_support.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_accounts.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using cache::FindAccount;
using cache::Passes;
using Filter = EBCache::Filter;

constexpr size_t kFIDWidth = 4;
constexpr size_t kTypeWidth = 2;

// Keys count bytes, which a format's width would not for text beyond ASCII.
void AppendFilled(std::string& out, std::string_view text, size_t width) {
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

std::optional<EBCache::AcctRefFields> Decode(std::string_view text, size_t bank_width) {
  const size_t bank_start = kFIDWidth + 1;
  const size_t type_start = bank_start + bank_width + 1;
  const size_t number_start = type_start + kTypeWidth + 1;
  if (text.size() <= number_start) return std::nullopt;
  return EBCache::AcctRefFields{
      .fid = static_cast<FID>(LeadingNumber(text)),
      .routing_or_broker = std::string(TrimString(text.substr(bank_start, bank_width))),
      .type = static_cast<EBAccountType>(LeadingNumber(text.substr(type_start))),
      .account_number = std::string(text.substr(number_start, kMaxAcctNumLength)),
  };
}

template <typename Test>
const AcctInfoListItem* FindByNumber(std::string_view account_number, Test test) {
  return FindAccount([&](const AcctInfoListItem& item) {
    return EBCache::BankAcctNumbersAreEqual(item.account_number, account_number) && test(item);
  });
}

AcctRef RefOf(const AcctInfoListItem* item, AcctRef none = kAccountNotFound) {
  return item != nullptr ? item->acct_ref : none;
}

bool IsHeldAt(const AcctInfoListItem& item, Filter routing_number, Filter broker_id) {
  return Passes(routing_number, item.routing_number) && Passes(broker_id, item.broker_id);
}

// An express Velmora provider does not report routing numbers.
bool IsReachedThrough(const AcctInfoListItem& item, Filter routing_number, Filter broker_id) {
  const bool express = item.connection_type == CONNECTION_TYPE::kExpressVelmora;
  return IsHeldAt(item, express ? std::nullopt : routing_number, broker_id);
}

const AcctInfoListItem* FindBillPayAccount(std::string_view account_number) {
  return FindByNumber(account_number,
                      [](const AcctInfoListItem& item) { return item.bill_pay_bid != kNoBID; });
}

}  // namespace

std::string EBCache::MakeAcctRefString(FID fid, std::string_view routing_number, EBAccountType type,
                                       std::string_view account_number) {
  const size_t bank_width = type == EBAccountType::kInvestment ? kMaxBrokerIdLength : kMaxRoutingNumLength;
  std::string text = fmt::format("{:<{}}-", fid, kFIDWidth);
  AppendFilled(text, routing_number, bank_width);
  text += fmt::format("-{:0{}}-", ToNumber(type), kTypeWidth);
  AppendFilled(text, CleanAccountNumber(account_number), kMaxAcctNumLength);
  return text;
}

std::string EBCache::MakeInvAcctRefString(FID fid, std::string_view broker_id, EBAccountType type,
                                          std::string_view account_number) {
  return MakeAcctRefString(fid, broker_id, type, account_number);
}

std::optional<EBCache::AcctRefFields> EBCache::DecodeAcctRefString(std::string_view text) {
  return Decode(text, kMaxRoutingNumLength);
}

std::optional<EBCache::AcctRefFields> EBCache::DecodeInvAcctRefString(std::string_view text) {
  return Decode(text, kMaxBrokerIdLength);
}

std::optional<std::string> EBCache::AcctRefToString(AcctRef account) {
  const EBAccountType type = GetAcctType(account);
  const auto number = BankAcctNumFromAcctRef(account);
  const auto bank = AcctRefToBank(account);
  if (!number || !bank) return std::nullopt;
  const bool investment = type == EBAccountType::kInvestment;
  return MakeAcctRefString(bank->fid, investment ? bank->broker_id : bank->routing_number, type, *number);
}

std::optional<std::string> EBCache::InvAcctRefToString(AcctRef account) {
  return AcctRefToString(account);
}

AcctRef EBCache::StringToAcctRef(std::string_view text) {
  const auto fields = DecodeAcctRefString(text);
  if (!fields) return kAccountNotFound;
  return GetAcctRef(fields->fid, fields->routing_or_broker, fields->type, fields->account_number,
                    std::nullopt);
}

AcctRef EBCache::StringToInvAcctRef(std::string_view text) {
  const auto fields = DecodeInvAcctRefString(text);
  if (!fields) return kAccountNotFound;
  return GetAcctRef(fields->fid, std::nullopt, fields->type, fields->account_number,
                    fields->routing_or_broker);
}

std::optional<std::string> EBCache::GetAcctEncDescriptor(ZEB* store, AcctRef account, RecordType type) {
  if (store == nullptr) {
    const auto bank_store = TheAppClass().NewZEBBank();
    return bank_store ? GetAcctEncDescriptor(bank_store.get(), account, type) : std::nullopt;
  }
  const auto text = AcctRefToString(account);
  if (!text) return std::nullopt;
  return store->EncryptString(*text, type);
}

std::optional<std::string> EBCache::GetInvAcctEncDescriptor(ZEB* store, AcctRef account, RecordType type) {
  return GetAcctEncDescriptor(store, account, type);
}

bool EBCache::BankAcctNumbersAreEqual(std::string_view a, std::string_view b) {
  return cache::SameText(CleanAccountNumber(a), CleanAccountNumber(b));
}

bool EBCache::BankAcctNumbersAreEqualEx(std::string_view a, std::string_view b) {
  return cache::SameText(CleanAccountNumberEx(a), CleanAccountNumberEx(b));
}

AcctRef EBCache::GetAcctRef(FID fid, Filter routing_number, EBAccountType type,
                            std::string_view account_number, Filter broker_id) {
  const auto is_there = [&](const AcctInfoListItem& item) {
    return item.account_type == type && IsHeldAt(item, routing_number, broker_id) &&
           MapBIDToFID(item.bid) == fid;
  };
  // Two accounts may differ in their leading zeros alone, so those are ignored only when nothing else
  // matches.
  if (const AcctInfoListItem* exact = FindByNumber(account_number, is_there)) return exact->acct_ref;
  return RefOf(FindAccount([&](const AcctInfoListItem& item) {
    return BankAcctNumbersAreEqualEx(item.account_number, account_number) && is_there(item);
  }));
}

AcctRef EBCache::GetFirstAcctRef(BID bid, Filter routing_number, std::string_view account_number,
                                 Filter broker_id) {
  const AcctRef account =
      GetFirstAcctRef(bid, routing_number, account_number, /*any_routing=*/false, broker_id);
  return account != kAccountNotFound ? account : kNoAccount;
}

AcctRef EBCache::GetFirstAcctRef(BID bid, Filter routing_number, std::string_view account_number,
                                 bool any_routing, Filter broker_id) {
  return RefOf(FindByNumber(account_number, [&](const AcctInfoListItem& item) {
    return item.bid == bid && (any_routing || IsReachedThrough(item, routing_number, broker_id));
  }));
}

AcctRef EBCache::GetFirstAcctRef(Filter routing_number, EBAccountType type, std::string_view account_number,
                                 bool any_routing, Filter broker_id) {
  return RefOf(FindByNumber(account_number, [&](const AcctInfoListItem& item) {
    const bool has_checking = item.linked_cash_account != kAccountNotFound;
    return (item.account_type == type || (has_checking && type == EBAccountType::kChecking)) &&
           (any_routing || IsReachedThrough(item, routing_number, broker_id));
  }));
}

AcctRef EBCache::GetFirstAcctRefForBank(std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  return RefOf(FindAccount([bid](const AcctInfoListItem& item) { return item.bid == bid; }), kNoAccount);
}

AcctRef EBCache::GetFirstBOLAcctRef(Filter routing_number, EBAccountType type,
                                    std::string_view account_number, Filter broker_id) {
  return RefOf(FindByNumber(account_number, [&](const AcctInfoListItem& item) {
    return item.account_type == type && (item.bank_online || item.invest_online) &&
           IsHeldAt(item, routing_number, broker_id);
  }));
}

AcctRef EBCache::GetFirstBankPOLAcctWithAcctNum(std::string_view account_number) {
  return RefOf(FindBillPayAccount(account_number));
}

AcctRef EBCache::GetFirstPOLAcctWithAcctNum(std::string_view account_number) {
  const AcctInfoListItem* item = FindBillPayAccount(account_number);
  if (item != nullptr && item->linked_cash_account != kAccountNotFound) return item->linked_cash_account;
  return RefOf(item);
}

AcctRef EBCache::IsAccountSetup(BID bid, const OEAccount& account) {
  const std::string_view number = account.GetAccountID();
  switch (account.GetType()) {
    case OETagID::kBankAcctFrom:
      return GetFirstAcctRef(bid, account.TextOf(OETagID::kBankId).View(), number, std::nullopt);
    case OETagID::kCcAcctFrom: return GetFirstAcctRef(bid, "", number, std::nullopt);
    case OETagID::kInvAcctFrom:
      return GetFirstAcctRef(bid, std::nullopt, number, account.TextOf(OETagID::kBrokerId).View());
    default: return kNoAccount;
  }
}

}  // namespace zentor
