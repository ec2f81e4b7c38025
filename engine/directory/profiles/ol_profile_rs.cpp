#include "engine/directory/profiles/ol_profile_rs.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/directory/profiles/ol_fi_info.h"
#include "engine/directory/stored_elements.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

using enum OETagID;
using enum StoredAs;
using enum StoredWhen;

struct StoredMessageSet {
  uint16_t tag;
  OETagID set;
  OETagID version;
};

// These rows, kSignOnInfoTag and kLayout share one tag space, so a new row needs a number that
// none of them uses. The table drives both directions: a set without a row here is neither saved
// nor restored.
constexpr StoredMessageSet kMessageSets[] = {
    {28, kEmailMsgSet, kEmailMsgSetV1},           {18, kBankMsgSet, kBankMsgSetV1},
    {20, kCreditCardMsgSet, kCreditCardMsgSetV1}, {19, kInvStmtMsgSet, kInvStmtMsgSetV1},
    {21, kInterXferMsgSet, kInterXferMsgSetV1},   {22, kBillPayMsgSet, kBillPayMsgSetV1},
    {23, kSignUpMsgSet, kSignUpMsgSetV1},
};

constexpr ItemTag kSignOnInfoTag = 2;

constexpr StoredElement kLayout[] = {
    {3, kDtProfUp, kDate},
    {4, kFiName, kText},
    {5, kAddr1, kText},
    {6, kAddr2, kText},
    {7, kAddr3, kText},
    {8, kCity, kText},
    {9, kState, kText},
    {10, kPostalCode, kText},
    {11, kCountry, kText},
    {12, kCsPhone, kText},
    {13, kTsPhone, kText},
    {29, kFaxPhone, kText},
    {14, kUrl, kText},
    {15, kEmail, kText},
    {24, kVarnRoutingNum, kText, kPresent},
    {25, kVarnBrokerId, kText, kPresent},
    {26, kVarnRpx, kShort, kPresent},
    {27, kVarnZac, kShort, kPresent},
};

// The engine's factory makes each of these children as a class that can be stored.
void RestoreChild(OEDataObj& parent, OETagID type, const TagItem& item) {
  // A child whose class is not storable stays in place without the item's data.
  if (auto* child = parent.AddChild(type).As<TagStorable>()) child->RestoreFromNested(item);
}

}  // namespace

template <typename Version>
Version* OlProfileRs::Find(OETagID set, OETagID version) const {
  const OEMessageSetProfile* versions = FindMsgSet(set);
  return versions != nullptr ? versions->ChildOf<Version>(version) : nullptr;
}

template <typename Version>
void OlProfileRs::AddTempVersion(OETagID set) {
  auto version = std::make_unique<Version>();
  version->InitAsTemp();
  ProvideMsgSet(set).AppendChild(std::move(version));
}

void OlProfileRs::ProvideLists() {
  // The factory goes first, because the children added later must be made through it to be of the
  // storable classes. Lists that exist already are kept with their contents.
  if (const OEDataObjFactory* factory = TheAppClass().GetOEDataObjFactory()) SetFactory(*factory);
  for (const OETagID list : {kMsgSetList, kSignOnInfoList}) {
    if (!ValidateTag(list)) AddChild(list);
  }
}

OEDataObj& OlProfileRs::ProvideMsgSet(OETagID set) {
  OEMessageSetProfile* versions = FindMsgSet(set);
  return versions != nullptr ? *versions : GetMessageSetList()->AddChild(set);
}

bool OlProfileRs::SaveToTagBuff(TagBuff& body) {
  for (const auto& [tag, set, version] : kMessageSets) {
    if (auto* storable = Find<TagStorable>(set, version)) storable->AppendAsNestedTagBuff(body, tag);
  }
  if (const OESignOnInfoList* realms = GetSignOnInfoList()) {
    // Realms repeat the same tag, one item for a realm, and are restored in the order the body
    // holds them. That order matters because FindSignOnInfo reports a position in the list.
    for (auto* realm : realms->ChildrenOfClass<TagStorable>()) {
      realm->AppendAsNestedTagBuff(body, kSignOnInfoTag);
    }
  }
  return SaveElements(body, *this, kLayout);
}

void OlProfileRs::RestoreFromTagBuff(TagBuff& body) {
  ProvideLists();
  for (const TagItem& item : body.Items()) {
    if (item.Is(kSignOnInfoTag)) RestoreChild(*GetSignOnInfoList(), kSignOnInfo, item);
    // Tag 18, for example, finds the bank row and adds a kBankMsgSetV1 under kBankMsgSet. Plain
    // elements match neither test and are left to RestoreElements below.
    const auto* stored = std::ranges::find(kMessageSets, item.Tag(), &StoredMessageSet::tag);
    if (stored != std::end(kMessageSets)) RestoreChild(ProvideMsgSet(stored->set), stored->version, item);
  }
  RestoreElements(body, *this, kLayout);
}

OlBankMessageSetV1* OlProfileRs::GetBankMessageSetV1() const {
  return Find<OlBankMessageSetV1>(kBankMsgSet, kBankMsgSetV1);
}

OlBillPayMessageSetV1* OlProfileRs::GetBillPayMessageSetV1() const {
  return Find<OlBillPayMessageSetV1>(kBillPayMsgSet, kBillPayMsgSetV1);
}

OlCreditCardMessageSetV1* OlProfileRs::GetCreditCardMessageSetV1() const {
  return Find<OlCreditCardMessageSetV1>(kCreditCardMsgSet, kCreditCardMsgSetV1);
}

OlEMailMessageSetV1* OlProfileRs::GetEMailMessageSetV1() const {
  return Find<OlEMailMessageSetV1>(kEmailMsgSet, kEmailMsgSetV1);
}

OlSignUpMessageSetV1* OlProfileRs::GetSignUpMessageSetV1() const {
  return Find<OlSignUpMessageSetV1>(kSignUpMsgSet, kSignUpMsgSetV1);
}

OlInvStmtMsgSetV1* OlProfileRs::GetInvStmtMsgSetV1() const {
  return Find<OlInvStmtMsgSetV1>(kInvStmtMsgSet, kInvStmtMsgSetV1);
}

OEMessageSetProfile* OlProfileRs::FindMsgSet(OETagID set) const {
  const OEMessageSetList* sets = GetMessageSetList();
  return sets != nullptr ? sets->ChildOf<OEMessageSetProfile>(set) : nullptr;
}

OEMessageSetVersion* OlProfileRs::FindMsgSetVer(OETagID set, OETagID version) const {
  return Find<OEMessageSetVersion>(set, version);
}

OEMessageSetCore* OlProfileRs::FindMsgSetCore(OETagID set, OETagID version) const {
  const OEMessageSetVersion* found = FindMsgSetVer(set, version);
  return found != nullptr ? found->GetMessageSetCore() : nullptr;
}

OESignOnInfo* OlProfileRs::FindSignOnInfo(std::string_view realm, uint16_t* index) const {
  const OESignOnInfoList* list = GetSignOnInfoList();
  if (list == nullptr) return nullptr;
  const std::vector<OESignOnInfo*> realms = list->SignOnInfos();
  const auto found = std::ranges::find_if(
      realms, [realm](const OESignOnInfo* info) { return info->GetSignOnRealm() == realm; });
  if (found == realms.end()) return nullptr;
  // `index` is written only on a match, so the caller's value survives a failed search.
  if (index != nullptr) *index = static_cast<uint16_t>(found - realms.begin());
  return *found;
}

OEString OlProfileRs::GetServiceProviderName(OETagID set, OETagID version) const {
  const OEMessageSetCore* core = FindMsgSetCore(set, version);
  return core != nullptr ? core->GetServiceProviderName() : OEString();
}

void OlProfileRs::InitAsTemp(BID bid) {
  SetDateTimeProfileUp(OlFIInfo::OldestProfileDate());
  ProvideLists();
  auto realm = std::make_unique<OlSignOnInfo>();
  realm->InitAsTemp();
  GetSignOnInfoList()->AppendSignOnInfo(std::move(realm));

  const EBCache::Services services = EBCache::IdentifyServices(bid);
  const std::string name = EBCache::MapBIDToBankName(bid).value_or("");
  // Outside OFX, cards are served as bank accounts.
  if (services.banking || (services.credit_card && !EBCache::IsBankOFX(name))) {
    AddTempVersion<OlBankMessageSetV1>(kBankMsgSet);
  }
  if (services.credit_card) AddTempVersion<OlCreditCardMessageSetV1>(kCreditCardMsgSet);
  if (services.bill_pay) AddTempVersion<OlBillPayMessageSetV1>(kBillPayMsgSet);
  if (services.investment) AddTempVersion<OlInvStmtMsgSetV1>(kInvStmtMsgSet);
  // These two are added whatever the services are, so a bank with no service found still gets
  // them.
  AddTempVersion<OlEMailMessageSetV1>(kEmailMsgSet);
  AddTempVersion<OlSignUpMessageSetV1>(kSignUpMsgSet);
}

std::unique_ptr<OlProfileRs> AsOlProfileRs(std::unique_ptr<OEDataObj> object) {
  // The class is tested while `object` still owns the pointer, so a mismatch destroys it on
  // return. Releasing it before the test would leak an object of another class.
  if (!object || object->As<OlProfileRs>() == nullptr) return nullptr;
  return std::unique_ptr<OlProfileRs>(object.release()->As<OlProfileRs>());
}

}  // namespace zentor
