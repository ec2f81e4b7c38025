#include "engine/directory/institutions/ol_bank_service_info.h"

#include <string>

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/directory/institutions/directory_text.h"
#include "engine/directory/tag_storable.h"

namespace zentor {
namespace {

using namespace directory_text;

enum class ServiceTag : uint16_t {
  kType = 30,
  kStatus = 31,
  kAccessMethod = 32,
  kFID = 33,
  kPinInfo = 34,
  kFunction = OlBankFunctionList::kTag,
  kAttributes = 36,
  kPinRealm = 37,
  kAccountTypes = 38,
  kInternetURL = 39,
  kClientApp = 40,
};

enum class AttributeTag : uint16_t { kShowDisclaimer = 210, kTradingURL = 220 };

std::string ServiceName(ONLINE_SERVICE_TYPE type) {
  const std::string_view name = Name(type, {"?", "Banking", "BillPay", "Investment", "EMail", "Trading"});
  return name == kUnknownValue ? fmt::sprintf("Unknown type %d", ToNumber(type)) : std::string(name);
}

}  // namespace

void OlServiceAttrsEMail::operator<<(TagBuff& body) {
  const auto item = body.Items().Find(AttributeTag::kShowDisclaimer);
  show_disclaimer = item && item->Get<bool>();
}

void OlServiceAttrsEMail::operator>>(TagBuff& body) const {
  body.WriteFlag(AttributeTag::kShowDisclaimer, show_disclaimer);
}

void OlServiceAttrsEMail::DumpRec(AppIO& file) const {
  LogText(file, fmt::sprintf("\n              EMail Attrs - Show disclaimer: %s", Name(show_disclaimer)));
}

void OlServiceAttrsEMail::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "Disclaimer")) show_disclaimer = Same(value, "Yes");
}

bool OlServiceAttrsEMail::Equals(const OlDirectoryAttrs& other) const {
  const auto* that = dynamic_cast<const OlServiceAttrsEMail*>(&other);
  return that != nullptr && show_disclaimer == that->show_disclaimer;
}

void OlServiceAttrsTrading::operator<<(TagBuff& body) {
  const auto item = body.Items().Find(AttributeTag::kTradingURL);
  trading_url = item ? item->Text() : "";
}

void OlServiceAttrsTrading::operator>>(TagBuff& body) const {
  body.Write(AttributeTag::kTradingURL, trading_url);
}

void OlServiceAttrsTrading::DumpRec(AppIO& file) const {
  LogText(file, fmt::sprintf("\n              Trading Attrs - Trading URL: %s", trading_url.View()));
}

void OlServiceAttrsTrading::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "TradingURL")) trading_url = value;
}

bool OlServiceAttrsTrading::Equals(const OlDirectoryAttrs& other) const {
  const auto* that = dynamic_cast<const OlServiceAttrsTrading*>(&other);
  return that != nullptr && trading_url.View() == that->trading_url.View();
}

void OlBankServiceInfo::Clear() {
  type = ONLINE_SERVICE_TYPE::kNone;
  status = OlOfferStatus::kActive;
  access_method = ONLINE_ACCESS_METHOD::kServiceBureau;
  fid = 0;
  pin_realm = 0;
  account_types = kAllButInvestment;
  attributes.reset();
  pin_info.reset();
  functions.RemoveAll();
  internet_url = {};
  client_app = {};
}

void OlBankServiceInfo::operator<<(TagBuff& body) {
  Clear();
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<ServiceTag>()) {
      case ServiceTag::kType: item.Read(type); break;
      case ServiceTag::kStatus: item.Read(status); break;
      case ServiceTag::kAccessMethod: item.Read(access_method); break;
      case ServiceTag::kFID: item.Read(fid); break;
      case ServiceTag::kPinRealm: item.Read(pin_realm); break;
      case ServiceTag::kAccountTypes: item.Read(account_types); break;
      case ServiceTag::kInternetURL: item.Read(internet_url); break;
      case ServiceTag::kClientApp: item.Read(client_app); break;
      case ServiceTag::kPinInfo: pin_info.emplace().ExtractFromNestedTagBuff(item); break;
      case ServiceTag::kFunction: functions.AddStored(item); break;
      case ServiceTag::kAttributes:
        if (ProvideAttributes() != nullptr) attributes->ExtractFromNestedTagBuff(item);
        break;
    }
  }
}

void OlBankServiceInfo::operator>>(TagBuff& body) const {
  body.Write(ServiceTag::kType, AsShort(type));
  body.Write(ServiceTag::kStatus, AsShort(status));
  body.Write(ServiceTag::kAccessMethod, AsShort(access_method));
  body.Write(ServiceTag::kFID, fid);
  body.Write(ServiceTag::kPinRealm, pin_realm);
  body.Write(ServiceTag::kAccountTypes, account_types);
  body.Write(ServiceTag::kInternetURL, internet_url);
  body.Write(ServiceTag::kClientApp, client_app);
  if (attributes) attributes->AppendAsNestedTagBuff(body, ServiceTag::kAttributes);
  if (pin_info) pin_info->AppendAsNestedTagBuff(body, ServiceTag::kPinInfo);
  functions.AppendItemsToTagBuff(body);
}

void OlBankServiceInfo::DumpRec(AppIO& file) const {
  LogText(file,
          fmt::sprintf("\n            Service - Type: %s, Status: %s, Access: %s, FID: %d, PIN Realm: %d, "
                       "Acct Types: %d, InetURL: %s, ClientApp: %s",
                       ServiceName(type), Name(status),
                       Name(access_method, {"VSC", "FDR", "INET", kUnknownValue, "CLIENTAPP"}), fid,
                       pin_realm, account_types, internet_url.View(), client_app.View()));
  if (attributes) attributes->DumpRec(file);
  if (pin_info) pin_info->DumpRec(file);
  functions.DumpRec(file);
}

void OlBankServiceInfo::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "Type")) {
    using enum ONLINE_SERVICE_TYPE;
    type = Choice(value,
                  {{"Banking", kBanking},
                   {"BillPay", kBillPay},
                   {"Investment", kInvestment},
                   {"EMail", kEmail},
                   {"Trading", kTrading}},
                  kNone);
  } else if (Same(key, "Access")) {
    using enum ONLINE_ACCESS_METHOD;
    access_method =
        Choice(value, {{"FDR", kFDR}, {"INet", kInternet}, {"Client", kClientApplication}}, kServiceBureau);
  } else if (Same(key, "Status")) {
    status = OfferStatus(value);
  } else if (Same(key, "FID")) {
    fid = static_cast<FID>(Number(value));
  } else if (Same(key, "PINRealm")) {
    pin_realm = AsShort(Number(value));
  } else if (Same(key, "AcctTypes")) {
    account_types = AsShort(Number(value));
  } else if (Same(key, "InetURL")) {
    internet_url = value;
  } else if (Same(key, "ClientApp")) {
    client_app = value;
  }
}

OlServiceAttrs* OlBankServiceInfo::ProvideAttributes() {
  if (attributes) return attributes.get();
  if (type == ONLINE_SERVICE_TYPE::kEmail) attributes = std::make_unique<OlServiceAttrsEMail>();
  if (type == ONLINE_SERVICE_TYPE::kTrading) attributes = std::make_unique<OlServiceAttrsTrading>();
  return attributes.get();
}

bool OlBankServiceInfo::AcceptsAccountType(EBAccountType account) const {
  return account >= EBAccountType::kChecking && account <= EBAccountType::kInvestment &&
         (account_types >> ToNumber(account) & 1) != 0;
}

ONLINE_SERVICE_TYPE OlBankServiceList::GetDefaultType() const {
  using enum ONLINE_SERVICE_TYPE;
  for (const ONLINE_SERVICE_TYPE type : {kBanking, kBillPay, kInvestment}) {
    if (OfExactType(type) != nullptr) return type;
  }
  return kNone;
}

const OlBankServiceInfo* OlBankServiceList::OfType(ONLINE_SERVICE_TYPE type) const {
  return OfExactType(type == ONLINE_SERVICE_TYPE::kNone ? GetDefaultType() : type);
}

const OlBankServiceInfo* OlBankServiceList::OfExactType(ONLINE_SERVICE_TYPE type) const {
  return Find(&OlBankServiceInfo::type, type);
}

}  // namespace zentor
