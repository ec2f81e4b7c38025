// How a bank is reached and what it offers, from the directory, its brand and its profile.
#include <algorithm>
#include <array>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/institutions/ol_bank_info_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/app_test.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/store/cache/cache_support.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using cache::DetailsOf;
using cache::Directory;
using cache::IsBranded;
using cache::ProfileOf;
using cache::RealDetailsOf;
using cache::UnlessEmpty;
using Service = ONLINE_SERVICE_TYPE;

constexpr int kMaxOFXEmailLength = 2000;
constexpr int kMaxRPXEmailLength = 1080;
constexpr size_t kMaxLoginURLLength = 255;

constexpr std::string_view kBankStatementFeature = "STMTRS";
constexpr std::string_view kCardStatementFeature = "CCSTMTRS";
constexpr std::string_view kInvestmentStatementFeature = "INVSTMTRS";
constexpr std::string_view kCardClosingFeature = "CCSTMTENDRS";

// By the number that a bill-pay profile states.
constexpr std::array kDateModels = {PmtDateModel::kDueDate, PmtDateModel::kProcessingDate,
                                    PmtDateModel::kDaysWith, PmtDateModel::kDaysWithOrToPay,
                                    PmtDateModel::kWithdrawalDate};

bool HasProtocol(BankHandle handle, OEVarnRPXFlag flag) {
  const OlBrandDetails* details = DetailsOf(handle);
  return details != nullptr && details->GetVarnRPXFlag() == flag;
}

template <typename MessageSet>
const MessageSet* MessageSetOf(BID bid, MessageSet* (OlProfileRs::*get)() const) {
  const OlProfileRs* profile = ProfileOf(bid);
  return profile != nullptr ? (profile->*get)() : nullptr;
}

const OlBankMessageSetV1* BankingSetOf(BID bid) {
  return MessageSetOf(bid, &OlProfileRs::GetBankMessageSetV1);
}

const OlCreditCardMessageSetV1* CardSetOf(BID bid) {
  return MessageSetOf(bid, &OlProfileRs::GetCreditCardMessageSetV1);
}

const OEXferProfile* TransferProfileOf(BID bid) {
  const OlBankMessageSetV1* banking = BankingSetOf(bid);
  return banking != nullptr ? banking->GetXferProfile() : nullptr;
}

bool ProfileOffers(BID bid, Service service) {
  switch (service) {
    case Service::kBanking: return BankingSetOf(bid) != nullptr || CardSetOf(bid) != nullptr;
    case Service::kBillPay: return EBCache::GetBillPayProfileForBID(bid) != nullptr;
    case Service::kInvestment: return MessageSetOf(bid, &OlProfileRs::GetInvStmtMsgSetV1) != nullptr;
    default: return false;
  }
}

bool BankingSetAccepts(BID bid, EBAccountType type) {
  const OlBankMessageSetV1* banking = BankingSetOf(bid);
  return banking != nullptr && banking->IsAcctTypeSupported(MapEBToOEAcctType(type));
}

bool ProfileServes(BID bid, EBAccountType type, Service service) {
  switch (type) {
    case EBAccountType::kChecking:
    case EBAccountType::kSavings:
    case EBAccountType::kMoneyMarket:
    case EBAccountType::kCreditLine:
      if (service == Service::kBanking) return BankingSetAccepts(bid, type);
      return service == Service::kBillPay && ProfileOffers(bid, service);
    case EBAccountType::kCreditCard: return service == Service::kBanking && CardSetOf(bid) != nullptr;
    case EBAccountType::kInvestment: return service != Service::kBanking && ProfileOffers(bid, service);
    default: return false;
  }
}

std::optional<std::string_view> StatementFeatureFor(EBAccountType type) {
  switch (type) {
    case EBAccountType::kChecking:
    case EBAccountType::kSavings:
    case EBAccountType::kMoneyMarket: return kBankStatementFeature;
    case EBAccountType::kCreditCard:
    case EBAccountType::kCreditLine: return kCardStatementFeature;
    case EBAccountType::kInvestment: return kInvestmentStatementFeature;
    default: return std::nullopt;
  }
}

std::optional<OEVarnService> BrandServiceFor(Service service) {
  switch (service) {
    case Service::kBanking: return OEVarnService::kBanking;
    case Service::kBillPay: return OEVarnService::kBillPay;
    case Service::kInvestment: return OEVarnService::kInvestment;
    case Service::kCreditCard: return OEVarnService::kCreditCard;
    case Service::kOther: return OEVarnService::kInvestmentBillPay;
    default: return std::nullopt;
  }
}

bool BrandLists(BID bid, OEVarnService service) {
  const OlBrandDetails* details = OlBrandList::TheOlBrandList().GetBrandDetails(bid);
  const OEVarnServiceList* services = details != nullptr ? details->GetVarnServiceList() : nullptr;
  return services != nullptr && services->HasService(service);
}

std::optional<OETagID> MessageSetFor(Service service) {
  switch (service) {
    case Service::kBanking: return OETagID::kBankMsgSet;
    case Service::kBillPay: return OETagID::kBillPayMsgSet;
    case Service::kInvestment: return OETagID::kInvStmtMsgSet;
    default: return std::nullopt;
  }
}

const OEVarnBrowserCentric* FindFeature(const OlBrandDetails& details, std::string_view name) {
  for (const OEVarnBrowserCentric* feature : details.BrowserCentrics()) {
    if (feature->GetWebFeatureName() == name) return feature;
  }
  return nullptr;
}

bool OffersFile(BID bid, std::string_view feature) {
  return EBCache::IsBankCapableOfVelmora(bid, {&feature, 1});
}

bool IsUsable(RefreshStatus status, bool accept_overdue) {
  return status != RefreshStatus::kTemporary && (status != RefreshStatus::kOverdue || accept_overdue);
}

const OlProfileRs* ProfileOfBank(std::string_view bank_name) {
  const BID bid = EBCache::MapBankNameToBID(bank_name);
  return bid != kNoBID ? ProfileOf(bid) : nullptr;
}

}  // namespace

bool EBCache::IsBankOFX(BankHandle handle) {
  if (!HasProtocol(handle, OEVarnRPXFlag::kOfx)) return IsBankRPXOFX(handle);
  // A bank that is leaving RPX stays there until its new branding is accepted.
  const OlBrandDetails& details = *DetailsOf(handle);
  return !details.IsDirtyState() || details.GetOldVarnRPXFlag() != OEVarnRPXFlag::kRpx;
}

bool EBCache::IsBankOFX(std::string_view bank_name) {
  return IsBankOFX(MapBankNameToHandle(bank_name));
}

bool EBCache::IsBidOFX(BID bid) {
  return IsBankOFX(MapBIDToHandle(bid));
}

bool EBCache::IsBankRPXOFX(BankHandle handle) {
  if (!HasProtocol(handle, OEVarnRPXFlag::kRpxOverOfx)) return false;
  const OlProfileRs* profile = ProfileOf(MapHandleToBID(handle));
  return profile != nullptr && !profile->GetVarnRPX();
}

bool EBCache::IsBankRPXOFXForService(BankHandle handle, OETagID message_set) {
  if (!IsBankRPXOFX(handle)) return false;
  const OlProfileRs& profile = *ProfileOf(MapHandleToBID(handle));
  const OETagID version = MsgSetIDToMsgSetVerID(message_set);
  return profile.FindMsgSetVer(message_set, version) != nullptr &&
         SPChangeInfo::IsSPNameCheckFree(profile.GetServiceProviderName(message_set, version));
}

bool EBCache::IsBankZAC(BankHandle handle) {
  return IsBranded(handle) ? IsBankFDR(handle) : Directory().IsBankZAC(handle);
}

bool EBCache::IsBankZAC(std::string_view bank_name) {
  return IsBankZAC(MapBankNameToHandle(bank_name));
}

bool EBCache::IsBankFDR(BankHandle handle) {
  return HasProtocol(handle, OEVarnRPXFlag::kCardStatements);
}

bool EBCache::IsBankFDR(std::string_view bank_name) {
  return IsBankFDR(MapBankNameToHandle(bank_name));
}

std::optional<ONLINE_ACCESS_METHOD> EBCache::GetAccessMethodForBank(BID bid) {
  // The main service is the first of banking, bill pay and investment that the bank has.
  return GetAccessMethodForService(bid, Service::kNone);
}

std::optional<ONLINE_ACCESS_METHOD> EBCache::GetAccessMethodForService(BID bid, Service service) {
  const BankHandle handle = MapBIDToHandle(bid);
  if (handle == kNoBankHandle) return std::nullopt;
  return IsBranded(handle) ? ONLINE_ACCESS_METHOD::kInternet : Directory().GetAccessMethod(handle, service);
}

std::optional<std::string> EBCache::INetProcessingURLForService(BID bid, Service service) {
  const BankHandle handle = MapBIDToHandle(bid);
  if (!IsBranded(handle)) return Directory().INetProcessingURLForService(handle, service);
  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
  const auto set = MessageSetFor(service);
  if (entry == nullptr || !set) return std::nullopt;
  const auto target = entry->GetProcessingURL(*set, MsgSetIDToMsgSetVerID(*set));
  if (!target) return std::nullopt;
  return target->url.Str();
}

std::optional<std::string> EBCache::INetProcessingURLForService(BID bid, std::string_view /*user_id*/,
                                                                Service service) {
  return INetProcessingURLForService(bid, service);
}

bool EBCache::IsBankCapableOfVelmora(BID bid, std::span<const std::string_view> features) {
  const OlBrandDetails* details = RealDetailsOf(bid);
  if (details == nullptr) return false;
  for (const OEVarnBrowserCentric* offered : details->BrowserCentrics()) {
    if (offered->GetWebAccess() != OEVarnWebAccess::kBrowserOnly) continue;
    const auto is_offered = [&](std::string_view name) { return offered->GetWebFeatureName().strcmpi(name); };
    if (features.empty() || std::any_of(features.begin(), features.end(), is_offered)) return true;
  }
  return false;
}

bool EBCache::IsBankLimitedToVelmora(BID bid, std::span<const std::string_view> features) {
  return TheAppUtil().IsVelmoraOnly() || IsBankCapableOfVelmora(bid, features);
}

bool EBCache::IsBrandingVelmoraPreferredB(BID bid) {
  InitAcctInfoList();
  const OlBrandDetails* details = RealDetailsOf(bid);
  return details != nullptr && details->GetNumVarnBrowserCentric() > 0;
}

bool EBCache::IsBrandingVelmoraPreferredS(std::string_view brand_name) {
  InitAcctInfoList();
  return IsBrandingVelmoraPreferredB(OlBrandList::TheOlBrandList().MapBrandNameToBID(brand_name));
}

std::optional<std::string> EBCache::GetVelmoraInfoForFeature(BID bid, std::string_view feature) {
  const OlBrandDetails* details = RealDetailsOf(bid);
  if (details == nullptr) return std::nullopt;
  const OEVarnBrowserCentric* found =
      feature != kCardClosingFeature ? FindFeature(*details, feature) : nullptr;
  if (found == nullptr) found = FindFeature(*details, kCardStatementFeature);
  if (found == nullptr) return std::nullopt;
  return std::string(Cut(found->GetLoginURL(), kMaxLoginURLLength));
}

EBCache::Services EBCache::IdentifyServices(BID bid) {
  Services services{.banking = OffersFile(bid, kBankStatementFeature),
                    .investment = OffersFile(bid, kInvestmentStatementFeature),
                    .credit_card = OffersFile(bid, kCardStatementFeature)};
  for (const AcctInfoListItem& item : GetAcctInfoList()) {
    const bool pays_bills = bid != kNoBID && item.bill_pay_bid == bid;
    if (pays_bills) services.bill_pay = true;
    if ((item.bid != bid && !pays_bills) || (!item.bank_online && !item.invest_online)) continue;
    switch (item.account_type) {
      case EBAccountType::kInvestment: services.investment = true; break;
      case EBAccountType::kCreditCard: services.credit_card = true; break;
      default: services.banking = true;
    }
  }
  return services;
}

bool EBCache::IsBankProfOK(BID bid, std::string_view /*user_id*/, bool accept_overdue) {
  OlBrandInfo* brand = cache::BrandOf(MapBIDToHandle(bid));
  if (brand == nullptr || !IsUsable(brand->GetBrandStatus(), accept_overdue)) return false;
  if (IsBankLimitedToVelmora(bid)) return true;
  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(bid);
  return entry != nullptr && IsUsable(entry->GetProfileStatus(), accept_overdue);
}

bool EBCache::IsServiceSupported(std::string_view bank_name, Service service) {
  const BankHandle handle = MapBankNameToHandle(bank_name);
  if (!IsBranded(handle)) return Directory().IsServiceSupported(bank_name, service);
  return ProfileOffers(MapHandleToBID(handle), service);
}

bool EBCache::IsServiceSupportedByBranding(BID bid, Service service) {
  const auto listed_as = BrandServiceFor(service);
  return !listed_as || BrandLists(bid, *listed_as);
}

bool EBCache::IsAcctTypeSupportedForService(BankHandle handle, EBAccountType type, Service service) {
  if (handle == kNoBankHandle) return false;
  const BID bid = MapHandleToBID(handle);
  const auto feature = StatementFeatureFor(type);
  if (feature && IsBankLimitedToVelmora(bid, {&*feature, 1})) return true;
  if (!IsBranded(handle)) return Directory().IsAcctTypeSupportedForService(handle, type, service);
  return ProfileServes(bid, type, service);
}

bool EBCache::IsBankCreditCardOnly(std::string_view bank_name) {
  const BID bid = MapBankNameToBID(bank_name);
  return BrandLists(bid, OEVarnService::kCreditCard) && !BrandLists(bid, OEVarnService::kBanking) &&
         !BrandLists(bid, OEVarnService::kBillPay) && !BrandLists(bid, OEVarnService::kInvestment);
}

bool EBCache::IsBankKnown(std::string_view bank_name, bool search_directory) {
  return cache::BrandOf(MapBankNameToHandle(bank_name)) != nullptr ||
         Directory().IsBankKnown(bank_name, search_directory);
}

bool EBCache::IsFunctionSupported(std::string_view bank_name, Service service, ONLINE_FUNCTION_ID function) {
  return !IsBranded(MapBankNameToHandle(bank_name)) &&
         Directory().IsFunctionSupported(bank_name, service, function, /*exact=*/false);
}

bool EBCache::IsBankEnabledForAnyEmail(BID bid) {
  return IsBankEnabledForGeneralEmail(bid) || IsBankEnabledForHBEmail(bid) || IsBankEnabledForBPEmail(bid);
}

bool EBCache::IsBankEnabledForBPEmail(BID bid) {
  return GetBillPayProfileForBID(bid) != nullptr;
}

bool EBCache::IsBankEnabledForGeneralEmail(BID bid) {
  const OlEMailMessageSetV1* mail = MessageSetOf(bid, &OlProfileRs::GetEMailMessageSetV1);
  return mail != nullptr && mail->GetMailSupported();
}

bool EBCache::IsBankEnabledForHBEmail(BID bid) {
  const OlBankMessageSetV1* banking = BankingSetOf(bid);
  const OEEMailProfile* mail = banking != nullptr ? banking->GetEMailProfile() : nullptr;
  return mail != nullptr && mail->GetCanEMail();
}

bool EBCache::IsBankEnabledForBankClosing(BID bid) {
  const OlBankMessageSetV1* banking = BankingSetOf(bid);
  return banking != nullptr && banking->GetClosingAvailable();
}

bool EBCache::IsBankEnabledForCCClosing(BID bid) {
  const OlCreditCardMessageSetV1* cards = CardSetOf(bid);
  return cards != nullptr && cards->GetClosingAvailable();
}

bool EBCache::IsAcctEnabledForClosing(BID bid, AcctRef account) {
  if (IsAcctInvest(account)) return false;
  return IsAcctCreditCard(account) ? IsBankEnabledForCCClosing(bid) : IsBankEnabledForBankClosing(bid);
}

bool EBCache::IsBankEnabledForIntraTransfers(BID bid) {
  return TransferProfileOf(bid) != nullptr;
}

bool EBCache::IsBankEnabledForScheduledTransfers(BID bid) {
  const OEXferProfile* transfers = TransferProfileOf(bid);
  return transfers != nullptr && transfers->GetCanSchedule();
}

bool EBCache::IsBankEnabledForPmtStatusViaMods(BID bid) {
  const OlBillPayMessageSetV1* bill_pay = GetBillPayProfileForBID(bid);
  return bill_pay != nullptr && bill_pay->GetStatusViaMods();
}

EBCache::AccountInfoSupport EBCache::IsBankEnabledForAccountInfoRequest(BID bid) {
  const OlSignUpMessageSetV1* sign_up = MessageSetOf(bid, &OlProfileRs::GetSignUpMessageSetV1);
  if (sign_up == nullptr) return {};
  return {.has_sign_up = true, .lists_accounts = sign_up->GetAvailableAccounts()};
}

bool EBCache::IsBankEnabledForTrading(std::string_view bank_name) {
  const BankHandle handle = MapBankNameToHandle(bank_name);
  if (!IsBranded(handle)) return Directory().IsServiceSupported(bank_name, Service::kTrading);
  return GetTradingURL(handle).has_value();
}

PmtDateModel EBCache::GetPmtDateModel(BID bid) {
  if (!TheAppTest().AreGoodFundsEnabled() || !IsBidOFX(bid)) return PmtDateModel::kDueDate;
  const OlBillPayMessageSetV1* bill_pay = GetBillPayProfileForBID(bid);
  const size_t stated = bill_pay != nullptr ? bill_pay->GetVarnDateModel() : 0;
  return stated < kDateModels.size() ? kDateModels[stated] : PmtDateModel::kDueDate;
}

int EBCache::GetMaxEmailLength(BID bid) {
  return IsBidOFX(bid) ? kMaxOFXEmailLength : kMaxRPXEmailLength;
}

int EBCache::GetMaxEmailLength() {
  return kMaxOFXEmailLength;
}

const OlBillPayMessageSetV1* EBCache::GetBillPayProfileForBID(BID bid) {
  return MessageSetOf(bid, &OlProfileRs::GetBillPayMessageSetV1);
}

std::optional<std::string> EBCache::GetBrokerIDFromProfile(std::string_view bank_name) {
  const OlProfileRs* profile = ProfileOfBank(bank_name);
  return profile != nullptr ? UnlessEmpty(Cut(profile->GetVarnBrokerID(), kMaxBrokerIdLength)) : std::nullopt;
}

std::optional<std::string> EBCache::GetNthBankRoutingNumFromProfile(std::string_view bank_name, int n) {
  const OlProfileRs* profile = ProfileOfBank(bank_name);
  return profile != nullptr && n >= 0 ? UnlessEmpty(profile->GetVarnRoutingNumber(n)) : std::nullopt;
}

std::optional<std::string> EBCache::GetTradingURL(BankHandle handle) {
  if (!IsBranded(handle)) return Directory().GetTradingURL(handle);
  const OlBrandDetails* details = DetailsOf(handle);
  return details != nullptr ? UnlessEmpty(details->GetTradingURL()) : std::nullopt;
}

std::string EBCache::GetEnrolURLFromBranding(BID bid) {
  const OlBrandDetails* details = RealDetailsOf(bid);
  return details != nullptr ? details->GetEnrollURL().Str() : "";
}

}  // namespace zentor
