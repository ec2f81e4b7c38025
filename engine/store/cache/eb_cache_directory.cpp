// A bank's directory attributes: PIN rules, contacts, logos, routing numbers and enrolment.
#include "engine/directory/institutions/ol_bank_info_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/host_text.h"
#include "engine/store/cache/cache_support.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

using cache::Directory;
using cache::IsBranded;
using Service = ONLINE_SERVICE_TYPE;

constexpr char kBankingLetter = 'B';
constexpr char kBillPayLetter = 'P';
constexpr char kInvestmentLetter = 'I';

Service ServiceOf(char letter) {
  switch (letter) {
    case kBankingLetter: return Service::kBanking;
    case kBillPayLetter: return Service::kBillPay;
    case kInvestmentLetter: return Service::kInvestment;
    default: return Service::kNone;
  }
}

bool IsBranded(std::string_view bank_name) {
  return cache::IsBranded(EBCache::MapBankNameToHandle(bank_name));
}

}  // namespace

BANK_PIN_PARAMS EBCache::GetPinParamsByHandle(BankHandle handle, char service_letter) {
  BANK_PIN_PARAMS params;
  if (IsBranded(handle)) {
    // Brands and profiles are not kept in the same order.
    const BID bid = MapHandleToBID(handle);
    const OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
    profiles.GetPinParams(profiles.GetIndexForBID(bid), params);
  } else {
    Directory().GetPinParams(handle, params, ServiceOf(service_letter));
  }
  return params;
}

bool EBCache::GetServicePinParams(std::string_view bank_name, BANK_PIN_PARAMS& banking,
                                  BANK_PIN_PARAMS& bill_pay, BANK_PIN_PARAMS& investment) {
  const BankHandle handle = MapBankNameToHandle(bank_name);
  if (handle == kNoBankHandle) return false;
  banking = GetPinParamsByHandle(handle, kBankingLetter);
  bill_pay = GetPinParamsByHandle(handle, kBillPayLetter);
  investment = GetPinParamsByHandle(handle, kInvestmentLetter);
  return true;
}

bool EBCache::BankRequiresMultiPin(std::string_view bank_name) {
  BANK_PIN_PARAMS banking;
  BANK_PIN_PARAMS bill_pay;
  BANK_PIN_PARAMS investment;
  return GetServicePinParams(bank_name, banking, bill_pay, investment) &&
         (banking.realm_index != bill_pay.realm_index || banking.realm_index != investment.realm_index);
}

bool EBCache::BankRequiresPinForService(std::string_view bank_name, char service_letter) {
  // Unless all three realms are one, each differs from at least one of the others.
  return ServiceOf(service_letter) != Service::kNone && BankRequiresMultiPin(bank_name);
}

std::optional<BANK_PROFILE_INFO> EBCache::GetBankProfileInfo(BankHandle handle) {
  if (!IsBranded(handle)) return Directory().GetBankProfileInfo(handle);
  const OlProfileRs* profile = cache::ProfileOf(MapHandleToBID(handle));
  if (profile == nullptr) return std::nullopt;
  return BANK_PROFILE_INFO{.name = profile->GetFIName().Str(),
                           .customer_service = profile->GetCSPhone().Str(),
                           .fax = profile->GetFAXPhone().Str(),
                           .url = profile->GetURL().Str(),
                           .email = profile->GetEMail().Str()};
}

std::optional<std::string> EBCache::GetBankProperty(std::string_view property, BankHandle handle) {
  return IsBranded(handle) ? std::nullopt : Directory().GetProperty(property, handle);
}

std::optional<std::string> EBCache::GetClientApp(BankHandle handle) {
  return IsBranded(handle) ? std::nullopt : Directory().GetClientApp(handle);
}

std::optional<uint16_t> EBCache::GetBankIntervalByHandle(BankHandle handle) {
  if (handle == kNoBankHandle) return std::nullopt;
  return IsBranded(handle) ? 0 : OlBankInfoList::GetBankInterval(handle);
}

std::string EBCache::GetBankNameZAC() {
  return Directory().GetBankNameZAC();
}

std::optional<std::string> EBCache::GetLogoFileName(std::string_view bank_name, ONLINE_LOGO_SIZE size,
                                                    ONLINE_COLOR_BITS colors, ONLINE_BANK_FILE_TYPE type) {
  const auto name = Directory().GetLogoFileName(bank_name, {size, colors, type});
  if (!name) return std::nullopt;
  return *name + DODGS(TextId::kLogoFileExtension);
}

std::optional<int16_t> EBCache::GetLogoResID(std::string_view bank_name, ONLINE_LOGO_SIZE size,
                                             ONLINE_COLOR_BITS colors, ONLINE_BANK_FILE_TYPE type) {
  return Directory().GetLogoResID(bank_name, {size, colors, type});
}

std::optional<std::string> EBCache::GetLogoTimeStamp(BID bid, ONLINE_LOGO_SIZE size, ONLINE_COLOR_BITS colors,
                                                     ONLINE_BANK_FILE_TYPE type) {
  return Directory().GetLogoTimeStamp(bid, {size, colors, type});
}

std::optional<std::string> EBCache::GetNthRoutingNumForBank(std::string_view bank_name, int n) {
  return IsBranded(bank_name) ? std::nullopt : Directory().GetNthRoutingNumForBank(bank_name, n);
}

int EBCache::GetNumRoutingNumsForBank(std::string_view bank_name) {
  return IsBranded(bank_name) ? 0 : Directory().GetNumRoutingNumsForBank(bank_name);
}

ONLINE_ENROLL_JOINT EBCache::EnrollJointAcctHandling(std::string_view bank_name) {
  if (IsBranded(bank_name)) return ONLINE_ENROLL_JOINT::kDefault;
  return Directory().EnrollJointAcctHandling(bank_name, Service::kNone);
}

bool EBCache::EnrollPromptForAllAccts(std::string_view bank_name) {
  return IsBranded(bank_name) || Directory().EnrollPromptForAllAccts(bank_name, Service::kNone);
}

bool EBCache::EnrollPromptForRoutingNum(std::string_view bank_name) {
  return IsBranded(bank_name) || Directory().EnrollPromptForRoutingNum(bank_name, Service::kNone);
}

bool EBCache::EnrollRequireBOLForPOL(std::string_view bank_name) {
  return !IsBranded(bank_name) && Directory().EnrollRequireBOLForPOL(bank_name, Service::kBillPay);
}

bool EBCache::ShowEMailDisclaimer(std::string_view bank_name) {
  return !IsBranded(bank_name) && Directory().ShowEMailDisclaimer(bank_name);
}

}  // namespace zentor
