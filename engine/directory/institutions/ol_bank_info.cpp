/*
 * Holds one institution of the directory: its contact texts, numbers, PIN rules and its lists of
 * services, logos and routing numbers. It is filled either from a stored tag buffer, which
 * replaces everything, or property by property from text, which changes one field at a time.
 * Writing and dumping pass through the nested objects in turn. GetPinParams combines the bank's
 * own rules with those of a service.
 */
#include "engine/directory/institutions/ol_bank_info.h"

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/directory/institutions/directory_text.h"
#include "engine/directory/tag_storable.h"

namespace zentor {
namespace {

using namespace directory_text;

enum class BankTag : uint16_t {
  kStatus = 100,
  kBID = 101,
  kFID = 102,
  kName = 103,
  kCustomerService = 104,
  kFax = 106,
  kURL = 107,
  kEmail = 108,
  kPinInfo = 112,
  // The lists write their entries under their own tags, so the values are taken from them to keep
  // the reader matched. They must differ from the other tags here, or the switch that reads them
  // would not compile.
  kService = OlBankServiceList::kTag,
  kLogo = OlBankLogoList::kTag,
  kRouting = OlBankRoutingList::kTag,
};

enum class RoutingTag : uint16_t { kNumber = 50 };

using TextField = StretchyString OlBankInfo::*;

// Null for a key that names no text.
TextField TextProperty(std::string_view key) {
  // SetProperty and GetProperty share this table, so a text added here can be both set and read.
  // The type is spelled out because the null fallback alone would make the compiler deduce
  // nullptr_t.
  return Choice<TextField>(key,
                           {{"Name", &OlBankInfo::name},
                            {"CustSvc", &OlBankInfo::customer_service},
                            {"FAX", &OlBankInfo::fax},
                            {"URL", &OlBankInfo::url},
                            {"EMail", &OlBankInfo::email}},
                           nullptr);
}

}  // namespace

void OlBankRoutingInfo::operator<<(TagBuff& body) {
  const auto item = body.Items().Find(RoutingTag::kNumber);
  // A missing item gives an empty number, so nothing is left over from an earlier read.
  number = item ? item->Text() : "";
}

void OlBankRoutingInfo::operator>>(TagBuff& body) const {
  body.Write(RoutingTag::kNumber, number);
}

void OlBankRoutingInfo::DumpRec(AppIO& file) const {
  LogText(file, fmt::sprintf("\n            Routing - Routing Number: %s", number.View()));
}

void OlBankRoutingInfo::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "Num")) number = value;
}

void OlBankInfo::Clear() {
  status = OlBankStatus::kActive;
  bid = kNoBID;
  fid = 0;
  name = customer_service = fax = url = email = {};
  pin_info.reset();
  services.RemoveAll();
  logos.RemoveAll();
  routing_numbers.RemoveAll();
  dirty = false;
}

void OlBankInfo::operator<<(TagBuff& body) {
  // The lists below are appended to, so without this a second read would add its entries to the
  // old ones. It also resets the dirty flag.
  Clear();
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<BankTag>()) {
      case BankTag::kStatus: item.Read(status); break;
      case BankTag::kBID: item.Read(bid); break;
      case BankTag::kFID: item.Read(fid); break;
      case BankTag::kName: item.Read(name); break;
      case BankTag::kCustomerService: item.Read(customer_service); break;
      case BankTag::kFax: item.Read(fax); break;
      case BankTag::kURL: item.Read(url); break;
      case BankTag::kEmail: item.Read(email); break;
      // The item's presence is what gives the bank PIN rules. Without it pin_info stays empty,
      // which GetPinParams reports as false.
      case BankTag::kPinInfo: pin_info.emplace().ExtractFromNestedTagBuff(item); break;
      case BankTag::kService: services.AddStored(item); break;
      case BankTag::kLogo: logos.AddStored(item); break;
      // A repeated tag means a further entry: three routing items give three entries, in stored
      // order.
      case BankTag::kRouting: routing_numbers.AddStored(item); break;
    }
  }
}

void OlBankInfo::operator>>(TagBuff& body) const {
  body.Write(BankTag::kStatus, AsShort(status));
  body.Write(BankTag::kBID, bid);
  body.Write(BankTag::kFID, fid);
  body.Write(BankTag::kName, name);
  body.Write(BankTag::kCustomerService, customer_service);
  body.Write(BankTag::kFax, fax);
  body.Write(BankTag::kURL, url);
  body.Write(BankTag::kEmail, email);
  // Left out when there is none, so that reading the record back leaves pin_info empty again.
  if (pin_info) pin_info->AppendAsNestedTagBuff(body, BankTag::kPinInfo);
  services.AppendItemsToTagBuff(body);
  logos.AppendItemsToTagBuff(body);
  routing_numbers.AppendItemsToTagBuff(body);
}

void OlBankInfo::DumpRec(AppIO& file) const {
  LogText(file,
          fmt::sprintf("\n   Bank - Name: %s, BID %d, FID %d, Status: %s, URL: %s", name.View(),
                       ToNumber(bid), fid, Name(status, {"Inactive", "Active", "Obsolete"}), url.View()));
  LogText(file, fmt::sprintf("\n          CustSvc: %s, Fax: %s, EMail: %s", customer_service.View(),
                             fax.View(), email.View()));
  if (pin_info) pin_info->DumpRec(file);
  services.DumpRec(file);
  logos.DumpRec(file);
  routing_numbers.DumpRec(file);
}

void OlBankInfo::SetProperty(std::string_view key, std::string_view value) {
  // The text fields are tried first, then the three keys that need converting. Any other key is
  // ignored.
  if (const TextField field = TextProperty(key)) {
    this->*field = value;
  } else if (Same(key, "Status")) {
    using enum OlBankStatus;
    // A spelling other than these two makes the bank active.
    status = Choice(value, {{"Inactive", kInactive}, {"Obsolete", kObsolete}}, kActive);
  } else if (Same(key, "BID")) {
    // Number looks at no more than the first five characters of the value.
    bid = static_cast<BID>(Number(value));
  } else if (Same(key, "FID")) {
    fid = static_cast<FID>(Number(value));
  }
}

// Only the five text fields can be read back. Status, BID and FID give nullopt although
// SetProperty accepts them. An empty text is still a value and differs from nullopt.
std::optional<std::string> OlBankInfo::GetProperty(std::string_view key) const {
  const TextField field = TextProperty(key);
  if (field == nullptr) return std::nullopt;
  return (this->*field).Str();
}

bool OlBankInfo::GetPinParams(BANK_PIN_PARAMS& params, ONLINE_SERVICE_TYPE type) const {
  const OlBankServiceInfo* service = services.OfType(type);
  // A service's own PIN rules replace the bank's as a whole, and the two are not merged field by
  // field. The bank's apply when the service is unknown or has none.
  const std::optional<OlBankPINInfo>& applying =
      service != nullptr && service->pin_info ? service->pin_info : pin_info;
  if (applying) params = applying->rules;
  // This must follow the copy of the rules, which would overwrite the index. A service with realm
  // 3 and no rules of its own gets the bank's rules with index 3. The index is set even when the
  // result is false, while the other fields then keep the caller's values.
  params.realm_index = service != nullptr ? static_cast<uint16_t>(service->pin_realm) : 0;
  return applying.has_value();
}

}  // namespace zentor
