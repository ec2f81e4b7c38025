#include "engine/directory/branding/ol_brand_details.h"

#include <optional>
#include <string>
#include <utility>

#include <fmt/printf.h>

#include "engine/directory/institutions/ol_bid_converter.h"
#include "engine/directory/stored_elements.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum OETagID;
using enum StoredAs;
using enum StoredWhen;

// The items that are not plain elements of the details.
enum class DetailsTag : uint16_t {
  // These numbers share one body with the contact, offer, enrollment and profile access layouts
  // below, so a new item needs a number that none of them uses. Stored records hold the numbers,
  // so an existing one must keep its meaning.
  kOrg = 17,
  kFID = 18,
  kService = 20,
  kVelmoraDef = 34,
  kSPChange = 35,
  kDirtyState = 36,
  kOldRPXFlag = 37,
};

constexpr StoredElement kContactLayout[] = {
    {4, kVarnBrandName, kText}, {5, kAddr1, kText},           {6, kAddr2, kText},    {8, kCity, kText},
    {9, kState, kText},         {10, kPostalCode, kText},     {11, kCountry, kText}, {12, kCsPhone, kText},
    {14, kFaxPhone, kText},     {15, kVarnProfileUrl, kText}, {16, kEmail, kText},
};

constexpr StoredElement kOfferLayout[] = {
    {19, kVarnRpxFlag},          {22, kVarnMktIndexUrl, kText}, {23, kVarnTradingUrl, kText},
    {24, kVarnShortName, kText}, {27, kVarnTierCode, kText},    {28, kVarnTierType},
    {29, kVarnDistMethod},       {30, kTsPhone, kText},         {31, kVarnCategory},
};

constexpr StoredElement kEnrollmentLayout[] = {{38, kVarnEnrollUrl, kText}};

constexpr StoredElement kProfileAccessLayout[] = {
    {32, kVarnUserSpecificProfile, kShort, kPresent},
    {25, kVarnProfileCertId, kText, kPresent},
    {26, kVarnDistName, kText, kPresent},
};

constexpr StoredElement kServiceListLayout[] = {
    {ToNumber(DetailsTag::kService), kVarnService, kShort, kPresent}};
// Numbering starts again at 1 here and in the next layout, because each such child is nested in an
// item of its own.
constexpr StoredElement kVelmoraDefLayout[] = {
    {1, kVarnFeature, kText}, {2, kVarnWebAccess}, {3, kVarnLoginUrl, kText}};
constexpr StoredElement kSPChangeLayout[] = {{1, kVarnSpProfileUrl, kText}, {2, kVarnHaltSession}};

constexpr ItemTag kFIDRecordTag = 1;

// The parser makes these children as the library's own classes.
template <typename Storable>
void SaveChild(const OEDataObj& child, TagBuff& body, DetailsTag tag) {
  Storable storable;
  storable.DeepCopyFrom(child);
  storable.AppendAsNestedTagBuff(body, tag);
}

template <typename Storable>
std::unique_ptr<Storable> RestoreChild(const TagItem& item) {
  auto child = std::make_unique<Storable>();
  child->RestoreFromNested(item);
  return child;
}

std::optional<std::string> NameFromAccounts(BID bid) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return std::nullopt;
  // The first account of the bank decides. A missing store and a missing account both give
  // nullopt, and InitBankNameForTemp then tries its next source.
  for (const AcctInfoListItem& account : store->EnumAccountList(EBCache::kMaxAccounts)) {
    if (account.bid == bid) return account.bank_name;
  }
  return std::nullopt;
}

OEVarnRPXFlag GuessProtocol(BID bid) {
  // Tested first, so an investment account gives kOfx even for kCardStatementBID.
  if (EBCache::DoesBIDHaveAnyEBInvestAcct(bid)) return OEVarnRPXFlag::kOfx;
  return bid == kCardStatementBID ? OEVarnRPXFlag::kCardStatements : OEVarnRPXFlag::kRpx;
}

}  // namespace

bool OlVelmoraDef::SaveToTagBuff(TagBuff& body) {
  return SaveElements(body, *this, kVelmoraDefLayout);
}

void OlVelmoraDef::RestoreFromTagBuff(TagBuff& body) {
  RestoreElements(body, *this, kVelmoraDefLayout);
}

bool OlSPChange::SaveToTagBuff(TagBuff& body) {
  return SaveElements(body, *this, kSPChangeLayout);
}

void OlSPChange::RestoreFromTagBuff(TagBuff& body) {
  RestoreElements(body, *this, kSPChangeLayout);
}

bool OlBrandDetails::SaveToTagBuff(TagBuff& body) {
  // Must come before the writes: InitAsTempForBID leaves the old protocol at kUnknown, and this
  // stores the guessed one in its place.
  SettleOldRPXFlag();
  SaveElements(body, *this, kContactLayout);
  body.Write(DetailsTag::kOrg, m_org);
  body.Write(DetailsTag::kFID, m_fid);
  SaveElements(body, *this, kOfferLayout);
  body.WriteFlag(DetailsTag::kDirtyState, m_dirty_state);
  SaveElements(body, *this, kEnrollmentLayout);
  body.Write(DetailsTag::kOldRPXFlag, m_old_rpx_flag);
  SaveElements(body, *this, kProfileAccessLayout);
  for (const OEVarnBrowserCentric* feature : BrowserCentrics()) {
    SaveChild<OlVelmoraDef>(*feature, body, DetailsTag::kVelmoraDef);
  }
  if (const OEVarnSPChange* change = GetSpChange()) {
    SaveChild<OlSPChange>(*change, body, DetailsTag::kSPChange);
  }
  // Services go straight into this body under kService, not into a nested item as the features and
  // the provider change do.
  if (const OEVarnServiceList* services = GetVarnServiceList()) {
    SaveElements(body, *services, kServiceListLayout);
  }
  return body.IsIntact();
}

void OlBrandDetails::RestoreFromTagBuff(TagBuff& body) {
  for (const StoredLayout layout : std::initializer_list<StoredLayout>{
           kContactLayout, kOfferLayout, kEnrollmentLayout, kProfileAccessLayout}) {
    RestoreElements(body, *this, layout);
  }
  // A second pass over the same body, for what the layouts do not cover; their items match no case
  // here and are passed over. Features and services are appended, so the object should start
  // without any, as the new one that OlBrandInfo restores into does.
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<DetailsTag>()) {
      case DetailsTag::kOrg: item.Read(m_org); break;
      case DetailsTag::kFID: item.Read(m_fid); break;
      case DetailsTag::kDirtyState: item.Read(m_dirty_state); break;
      case DetailsTag::kOldRPXFlag: item.Read(m_old_rpx_flag); break;
      case DetailsTag::kVelmoraDef: AppendVarnBrowserCentric(RestoreChild<OlVelmoraDef>(item)); break;
      case DetailsTag::kSPChange: SetSpChange(RestoreChild<OlSPChange>(item)); break;
      case DetailsTag::kService:
        // The list is made at the first service item, so a new object whose record has none keeps
        // a null list.
        if (GetVarnServiceList() == nullptr) SetVarnServiceList(std::make_unique<OEVarnServiceList>());
        GetVarnServiceList()->AppendService(item.Get<OEVarnService>());
        break;
    }
  }
  // Both calls need the whole body read: the first may fall back on the protocol from
  // kOfferLayout, the second copies m_org and m_fid.
  SettleOldRPXFlag();
  AttachFI();
}

void OlBrandDetails::SettleOldRPXFlag() {
  // Here kUnknown means not set. With a current protocol of kRpx, an unset old one becomes kRpx,
  // while an old kOfx stays as it is.
  if (m_old_rpx_flag == OEVarnRPXFlag::kUnknown) m_old_rpx_flag = GetVarnRPXFlag();
}

void OlBrandDetails::AttachFI() {
  auto fi = std::make_unique<OEFI>();
  fi->SetOrg(m_org);
  fi->SetFId(m_fid);
  SetFI(std::move(fi));
}

void OlBrandDetails::InitFromOESDK() {
  const OEFI* fi = GetFI();
  // Details without an FI element clear both members, so no earlier values linger.
  m_org = fi != nullptr ? fi->GetOrg() : OEString();
  m_fid = fi != nullptr ? fi->GetFId() : OEString();
}

FID OlBrandDetails::GetFID() const {
  return static_cast<FID>(LeadingNumber(m_fid));
}

bool OlBrandDetails::SaveFID(BID bid) const {
  TagBuff body;
  // The record holds the FID alone under the bank's id, so RestoreFID can read it when there is no
  // branding record.
  body.Write(kFIDRecordTag, m_fid);
  return ZEB().Save({RecordType::kBrandFID, ToRecordId(bid)}, body, ZEB_SEARCH_METHOD::kReplaceById);
}

void OlBrandDetails::RestoreFID(BID bid) {
  const std::optional<StoredRecord> record = ZEB().Load({RecordType::kBrandFID, ToRecordId(bid)});
  if (!record) return;
  if (const auto item = record->Items().Find(kFIDRecordTag)) item->Read(m_fid);
}

bool OlBrandDetails::InitBankNameForTemp(BID bid) {
  std::optional<std::string> name = NameFromAccounts(bid);
  if (!name) name = OlBIDConverter::NameFromNewBID(bid);
  // In Velmora mode there is no placeholder, so a bank that neither source knows ends in false.
  if (!name && !EBCache::IsVelmoraMode()) name = "FI needs update";
  if (name) SetVarnBrandName(*name);
  return name.has_value();
}

bool OlBrandDetails::InitAsTempForBID(BID bid) {
  // The name is settled first, so a failure leaves the other fields untouched.
  if (!InitBankNameForTemp(bid)) return false;
  constexpr std::string_view kUnknownAddress = "Address needs update";
  SetAddress1(kUnknownAddress);
  SetAddress2(kUnknownAddress);
  SetCity(kUnknownAddress);
  SetState("XX");
  SetPostalCode("99999");
  SetCountry("XXX");
  SetCSPhone("123-456-7890");
  SetFIProfileURL(fmt::sprintf("tempurl%lu", ToNumber(bid)));
  SetEMail("temp email path");
  SetVarnRPXFlag(GuessProtocol(bid));
  SetVarnMktgIndexFileURL("temp mkt index url");
  m_org = "temp org ID";
  RestoreFID(bid);
  // Has to follow the two steps above, since it copies m_org and m_fid as they are now; run
  // earlier, the FI element would lack the restored FID.
  AttachFI();
  return true;
}

}  // namespace zentor
