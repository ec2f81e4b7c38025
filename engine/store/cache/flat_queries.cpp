#include "engine/store/cache/flat_queries.h"

#include <utility>

#include "engine/directory/profiles/ol_message_sets.h"
#include "engine/host/app_date.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

constexpr uint16_t kDefaultDaysToPay = 4;
constexpr int kHoursInDay = 24;

const OlBillPayMessageSetV1* BillPayProfileOf(AcctRef account) {
  return EBCache::GetBillPayProfileForBID(EBCache::AcctRefToBPBID(account));
}

}  // namespace

bool bpIsAcctBillPayEnabled(uint16_t account) {
  return EBCache::IsAcctBillPayEnabled(account, kNoBID);
}

bool bpIsElecChkAcct(uint16_t account) {
  return EBCache::IsAcctEnabledForSystem(account, kNoBID);
}

bool bpIsAcctElectronic(uint16_t account) {
  return bpIsElecChkAcct(account);
}

bool bpIsAcctRPXBillPay(uint16_t account) {
  return EBCache::IsAcctRPXBillPay(account, kNoBID);
}

int bpNumAcctsPOL() {
  return EBCache::GetNumAcctsPOL();
}

bool bpIsPayAnyProcessor(BankHandle handle) {
  const OlBillPayMessageSetV1* bill_pay = EBCache::GetBillPayProfileForBID(EBCache::MapHandleToBID(handle));
  return bill_pay != nullptr && bill_pay->GetPaymentByAddress() && bill_pay->GetCanAddPayee();
}

bool EbAnyElectronicAccts() {
  return EBCache::AnyElectronicAccts();
}

bool EbIsAcctNumInUse(std::string_view account_number) {
  return EBCache::IsAcctNumInUse(account_number);
}

std::optional<std::string> OlEbGetBankBrokerIDFromProfile(std::string_view bank_name) {
  return EBCache::GetBrokerIDFromProfile(bank_name);
}

std::optional<std::string> OlEbGetNthBankRoutingNumFromProfile(std::string_view bank_name, int n) {
  return EBCache::GetNthBankRoutingNumFromProfile(bank_name, n);
}

int OlEbGetNumAcctsBOL() {
  return EBCache::GetNumAcctsBOL();
}

bool OlEbIsBankBrokerIDSet(std::string_view bank_name) {
  return EBCache::IsBankBrokerIDSet(bank_name);
}

bool OlEbIsBankFDR(std::string_view bank_name) {
  return EBCache::IsBankZAC(bank_name);
}

bool OlEbIsBankKnown(std::string_view bank_name) {
  return EBCache::IsBankKnown(bank_name, /*search_directory=*/false);
}

bool OlEbIsBankOFX(std::string_view bank_name) {
  return EBCache::IsBankOFX(bank_name);
}

AcctRef OlGetLinkedAcctRef(AcctRef cash_account) {
  EBCache::InitAcctInfoList();
  return EBCache::GetLinkedInvestAcctRef(cash_account);
}

AcctRef OlGetNthAcctNumForBank(int n, std::string_view bank_name) {
  return EBCache::GetNthAcctNumForBank(n, bank_name);
}

AcctRef OlGetNthAcctNumForEB(int n, std::string_view bank_name) {
  return EBCache::GetNthAcctNumForEB(n, bank_name);
}

std::optional<std::string> OlGetNthBankName(int n) {
  return EBCache::GetNthBankName(n, /*only_with_bank_online=*/false);
}

std::optional<std::string> OlGetNthRoutingNumForBank(std::string_view bank_name, int n) {
  return EBCache::GetNthRoutingNumForBank(bank_name, n);
}

int OlGetNumBanks() {
  return EBCache::GetNumBanks();
}

int OlGetNumRoutingNumsForBank(std::string_view bank_name) {
  return EBCache::GetNumRoutingNumsForBank(bank_name);
}

uint16_t OlGetPmtDefaultDaysToPay(AcctRef account) {
  const OlBillPayMessageSetV1* bill_pay = BillPayProfileOf(account);
  return bill_pay != nullptr ? bill_pay->GetDefaultDaysToPay() : kDefaultDaysToPay;
}

bool OlIsAcctTypeSupportedForService(BankHandle handle, EBAccountType type, ONLINE_SERVICE_TYPE service) {
  return EBCache::IsAcctTypeSupportedForService(handle, type, service);
}

bool OlIsBankProfOK(BID bid, std::string_view user_id, bool accept_overdue) {
  return EBCache::IsBankProfOK(bid, user_id, accept_overdue);
}

bool OlIsPastProcEndTime(AcctRef account) {
  const OlBillPayMessageSetV1* bill_pay = BillPayProfileOf(account);
  if (bill_pay == nullptr) return false;
  const OETime end = bill_pay->GetProcessingEndTime();
  const auto local_offset = TheAppDate().GetTimeZoneOffset();
  if (!end.IsValidTime() || !local_offset) return false;

  // Midnight is hour 24, which the day never reaches.
  int hour = end.Hour() - end.TimeZoneHours() + *local_offset;
  if (hour <= 0) hour += kHoursInDay;
  if (hour > kHoursInDay) hour -= kHoursInDay;
  const OEDateTime now = TheAppDate().GetNow();
  return std::pair(now.Hour(), now.Minute()) >= std::pair(hour, end.Minute());
}

std::optional<std::string> OlMapBIDToBankName(BID bid) {
  return EBCache::MapBIDToBankName(bid);
}

BankHandle OlMapBankNameToHandle(std::string_view bank_name) {
  return EBCache::MapBankNameToHandle(bank_name);
}

}  // namespace zentor
