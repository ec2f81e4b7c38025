#include "engine/queue/items/online_q_item_profile.h"

#include <tuple>
#include <utility>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/app_date.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/items/directory_response.h"
#include "engine/store/accounts/et_setup.h"
#include "platform/ofx/objects/oe_envelopes.h"

namespace zentor {
namespace {

// Answers any profile request, so that start-up files can be written in advance.
constexpr std::string_view kFixedTransUID = "3212";
// Holds a profile that no bank's branding claims.
constexpr BID kUnclaimedBID{6666};
constexpr int64_t kSecondsBrandingStaysFresh = 900;

// A changed profile may go with changed branding, unless that has only just been fetched.
void AskForFreshBranding(BID bid) {
  OlBrandList& brands = OlBrandList::TheOlBrandList();
  OlBrandInfo* brand = brands.GetBrandInfo(bid);
  if (brand == nullptr) return;
  const OEDateTime now = TheAppDate().GetNow();
  const OEDateTime& fetched = brand->GetClientUpdateTime();
  const bool same_day =
      now.Year() == fetched.Year() && now.Month() == fetched.Month() && now.Day() == fetched.Day();
  if (same_day && now.SecondsBetween(fetched) < kSecondsBrandingStaysFresh) return;
  brand->MarkNeedsUpdate(UpdateUrgency::kLater);
  std::ignore = brands.SaveAllDirty();  // The branding's own interval will bring it up in any case.
}

void SaveProfiles(BID bid) {
  if (!OlFIInfoList::TheOlFIInfoList().SaveAllDirty()) {
    ConnLog(LogLevel::kError, "The profile of BID {} could not be stored", ToNumber(bid));
  }
}

}  // namespace

OnlineQItemProfile::OnlineQItemProfile(BID bid, std::string_view user_id) : m_bid(bid), m_user_id(user_id) {
  SetNeedsSync(false);
}

bool OnlineQItemProfile::MatchesTransUID(std::string_view uid) {
  return OnlineQItem::MatchesTransUID(uid) || uid == kFixedTransUID;
}

EBStatus OnlineQItemProfile::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddProfileRequest(*this));
}

// A server that the bank has moved to would otherwise take the date of the old one's profile for its own, and
// answer that the client is up to date: the old server's addresses would stay in use.
OEDateTime OnlineQItemProfile::GetDateTimeProfileUp() const {
  const OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bid);
  const OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(m_bid);
  const bool of_this_server =
      entry != nullptr && (brand == nullptr || entry->IsProfileOf(brand->ProfileURL().View()));
  return of_this_server ? entry->GetDateTimeProfileUp() : OlFIInfo::OldestProfileDate();
}

EBStatus OnlineQItemProfile::ProcessResponse(OEDataObj& response) {
  auto* answer = response.GetType() == OETagID::kProfTrnRs ? response.As<OETransRs>() : nullptr;
  if (answer == nullptr) return FinishWith(EBStatus::kUnexpectedResponse);

  const OEStatus& status = answer->GetStatus();
  if (status.GetCode() == kOFXClientUpToDate) {
    HandleUpToDate();
    return FinishWith(EBStatus::kOk);
  }
  if (status.GetCode() != kOFXSuccess) return FinishWith(MapStatus(status));

  auto* profile = answer->ChildOf<OlProfileRs>(OETagID::kProfRs);
  if (profile == nullptr) return FinishWith(EBStatus::kUnexpectedResponse);
  HandleProfileResponse(answer->DisconnectChild(profile));
  return FinishWith(EBStatus::kOk);
}

void OnlineQItemProfile::HandleUpToDate() const {
  OlFIInfo* entry = OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bid);
  if (entry == nullptr) return;
  entry->MarkUpToDate();
  SaveProfiles(m_bid);
}

void OnlineQItemProfile::HandleProfileResponse(std::unique_ptr<OlProfileRs> profile) {
  if (m_bid == kNoBID) m_bid = FindBIDForProfile(*profile);
  if (!MaySpeakForBank(*this, m_bid)) return;

  const OEString broker_id = profile->GetVarnBrokerID();
  StoreProfile(std::move(profile));
  AskForFreshBranding(m_bid);
  if (!broker_id.IsEmpty()) EtSetup().SetBrokerIDForBrandIDAccts(m_bid, broker_id);
}

void OnlineQItemProfile::StoreProfile(std::unique_ptr<OlProfileRs> profile) const {
  OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
  OlFIInfo* entry = profiles.GetFIInfo(m_bid);
  if (entry == nullptr) {
    auto first = std::make_unique<OlFIInfo>();
    first->SetBID(m_bid);
    first->SetUserID(m_user_id);
    entry = profiles.AddFI(std::move(first));
  }
  if (const EBStatus status = entry->NewProfileResponse(std::move(profile)); status != EBStatus::kOk) {
    ConnLog(LogLevel::kError, "The new profile of BID {} was refused with status {}", ToNumber(m_bid),
            ToNumber(status));
  }
  SaveProfiles(m_bid);
}

BID OnlineQItemProfile::FindBIDForProfile(const OlProfileRs& profile) {
  const OEMessageSetCore* source = profile.FindMsgSetCore(OETagID::kProfMsgSet, OETagID::kProfMsgSetV1);
  if (source == nullptr || source->GetURL().IsEmpty()) return kUnclaimedBID;
  const OlBrandList& brands = OlBrandList::TheOlBrandList();
  for (int i = 0; i < brands.GetNumBrands(); ++i) {
    OlBrandInfo& brand = *brands.GetBrandInfo(i);
    if (brand.GetCurrentProfileURL() == source->GetURL()) return brand.GetBID();
  }
  return kUnclaimedBID;
}

}  // namespace zentor
