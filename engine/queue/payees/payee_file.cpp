#include "engine/queue/payees/payee_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/host/app_class.h"
#include "engine/host/app_date.h"
#include "engine/host/app_io.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/queue/payees/merchant_file.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/cache/flat_queries.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

std::string_view PlainName(std::string_view name) {
  return name.substr(0, name.find('{'));
}

// A second account at a standard merchant has a name of its own, so the merchant is found through the first.
void FindMerchantThroughNamesakes(MERCHANT_FILE& merchants, BpPayee& payee) {
  for (const BpPayee& stored : ZEBEPay::GetAllCached()) {
    if (stored.GetMerchantNumber().IsEmpty() ||
        !EqualsIgnoreCase(PlainName(stored.GetName()), PlainName(payee.GetName()))) {
      continue;
    }
    payee.SetStandardName(stored.GetStandardName());
    if (epFindMerchantForPayee(merchants, payee) == MerchantSearch::kNameFound) return;
  }
}

// Without such a payee, a blank one: all of its values are the bank's defaults.
BpPayee PayeeOrBlank(std::string_view name) {
  return (name.empty() ? std::nullopt : GetPayeeInfo(name)).value_or(BpPayee());
}

std::optional<EP_PAYEE_REC> Flatten(const std::optional<BpPayee>& payee) {
  return payee ? std::optional(payee->ToEPayeeRec()) : std::nullopt;
}

}  // namespace

bool AddPayee(BpPayee& payee) {
  if (payee.GetClientUID() == 0) {
    const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
    payee.SetClientUID(store ? store->GetNextRPXPayeeId() : 0);
    if (payee.GetClientUID() == 0) return false;
  }
  const ScopedPayeeFile file(PayeeLoad::kOnFirstUse);
  MERCHANT_FILE merchants;
  if (epFindMerchantForPayee(merchants, payee) == MerchantSearch::kNoSuchName) {
    FindMerchantThroughNamesakes(merchants, payee);
  }
  return AddPayeeRec(payee);
}

std::optional<BpPayee> GetPayeeById(int32_t id) {
  const ScopedPayeeFile file;
  return FindPayeeById(id);
}

std::optional<BpPayee> GetPayeeByIndex(int index) {
  const ScopedPayeeFile file;
  return ZEBEPay::GetCacheByIndex(index);
}

std::optional<BpPayee> GetPayeeByNameAndAccount(std::string_view standard_name, std::string_view account) {
  const ScopedPayeeFile file;
  return ZEBEPay::GetCacheByNameAndAccount(standard_name, account);
}

std::optional<BpPayee> GetPayeeInfo(std::string_view name) {
  const ScopedPayeeFile file;
  return FindPayee(name);
}

OEDateTime CountBackDaysToPay(OEDateTime due, uint16_t days_to_pay, AcctRef account) {
  for (int days = days_to_pay != kDaysNotSet ? days_to_pay : kDefaultDaysToPay; days > 0; --days) {
    due = TheAppDate().PrevBusinessDay(due, account);
  }
  return due;
}

PayeeCommitDate epGetPayeeCommitDate(std::string_view name, const OEDateTime& due, AcctRef account,
                                     std::string_view user_id) {
  const std::optional<BpPayee> payee = name.empty() ? std::nullopt : GetPayeeInfo(name);
  const uint16_t days = payee ? payee->GetDaysToPay(EBCache::AcctRefToBPBID(account), user_id) : kDaysNotSet;
  return {CountBackDaysToPay(due, days, account), !name.empty() && !payee};
}

PayeeDateRange epGetPayeeDateRange(std::string_view name, AcctRef account, std::string_view user_id) {
  AppDate& calendar = TheAppDate();
  int days = PayeeOrBlank(name).GetLeadDays(EBCache::AcctRefToBPBID(account), user_id).value_or(0);
  if (days == kDaysNotSet) days = kDefaultDaysToPay;

  OEDateTime today = calendar.GetToday();
  if (OlIsPastProcEndTime(account)) today = calendar.NextBusinessDay(today, account);

  PayeeDateRange range{today, calendar.ShiftDate(today, /*days=*/-1, /*months=*/0, /*years=*/1)};
  for (; days > 0; --days) range.earliest = calendar.NextBusinessDay(range.earliest, account);
  while (!calendar.IsBusinessDay(range.latest, account)) range.latest = calendar.AddDays(range.latest, -1);
  return range;
}

int16_t epGetDaysWith(std::string_view name, AcctRef account, std::string_view user_id) {
  const BID bank = EBCache::AcctRefToBPBID(account);
  const PmtDateModel model = EBCache::GetPmtDateModel(bank);
  if (model != PmtDateModel::kDaysWith && model != PmtDateModel::kWithdrawalDate) return -1;
  return PayeeOrBlank(name).GetDaysWith(bank, user_id);
}

bool ConvertStdMerchantPayees() {
  const ScopedPayeeFile file;
  bool all_stored = true;
  bool any_changed = false;
  for (BpPayee& payee : std::vector(ZEBEPay::GetAllCached())) {
    if (payee.GetMerchantNumber().IsEmpty()) continue;
    payee.SetMerchantNumber({});
    payee.SetAddress({});
    payee.SetDaysToPay(kDefaultDaysToPay);
    all_stored &= UpdatePayeeRecById(payee.GetClientUID(), payee);
    any_changed = true;
  }
  if (any_changed) TheAppUtil().RefreshPayeeList();
  return all_stored;
}

std::string epSetNameRPX(std::string_view name) {
  return std::string(PlainName(name));
}

bool epSetPayeeAccountById(int32_t id, std::string_view account) {
  const ScopedPayeeFile file;
  std::optional<BpPayee> payee = FindPayeeById(id);
  if (!payee || TrimString(account).empty()) return false;
  payee->SetAccount(TrimString(account));
  return UpdatePayeeRecById(id, *payee);
}

void epOpenPayeeFile() {
  OpenPayeeFile();
}

void epClosePayeeFile() {
  ClosePayeeFile();
}

std::optional<EP_PAYEE_REC> epGetNextPayee() {
  std::optional<BpPayee> payee = GetNextPayee();
  while (payee && payee->IsDeleted()) payee = GetNextPayee();
  return Flatten(payee);
}

bool epAddPayee(const EP_PAYEE_REC& record) {
  BpPayee payee;
  payee.FromEPayeeRec(record);
  return AddPayee(payee);
}

bool epDeletePayee(std::string_view name) {
  const ScopedPayeeFile file;
  const std::optional<BpPayee> payee = FindPayee(name);
  return !payee || DeletePayeeRecById(payee->GetClientUID());
}

std::optional<EP_PAYEE_REC> epGetPayeeById(int32_t id) {
  return Flatten(GetPayeeById(id));
}

std::optional<EP_PAYEE_REC> epGetPayeeByIndex(int index) {
  return Flatten(GetPayeeByIndex(index));
}

int epGetPayeeCount() {
  return static_cast<int>(ZEBEPay::GetAllCached().size());
}

std::optional<EP_PAYEE_REC> epGetPayeeInfo(std::string_view name, AcctRef account, std::string_view user_id) {
  const std::optional<BpPayee> payee = GetPayeeInfo(name);
  if (!payee || payee->IsDeleted()) return std::nullopt;
  const BID bank = EBCache::AcctRefToBPBID(account);
  return bank != kNoBID ? payee->ToEPayeeRecForBank(bank, user_id) : payee->ToEPayeeRec();
}

std::optional<EP_PAYEE_ADDR> epGetExtendedPayeeAddrById(int32_t id) {
  return GetExtendedPayeeAddr(id);
}

bool epSetExtendedPayeeAddrById(int32_t id, const EP_PAYEE_ADDR& address) {
  return SetExtendedPayeeAddr(id, address);
}

}  // namespace zentor
