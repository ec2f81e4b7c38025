#include "engine/queue/items/online_q_item_brand.h"

#include <memory>
#include <tuple>
#include <utility>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/branding/ol_branding_env.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/app_class.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/items/directory_response.h"
#include "engine/store/accounts/zeb_bank.h"

namespace zentor {
namespace {

// Answers any branding request, so that start-up files can be written in advance.
constexpr std::string_view kFixedTransUID = "3213";

OlBrandInfo& ProvideBrand(BID bid) {
  OlBrandList& brands = OlBrandList::TheOlBrandList();
  if (OlBrandInfo* known = brands.GetBrandInfo(bid)) return *known;
  auto brand = std::make_unique<OlBrandInfo>();
  brand->SetBID(bid);
  return *brands.AddBrandInfo(std::move(brand));
}

}  // namespace

OnlineQItemBrand::OnlineQItemBrand(BID bid) : m_bid(bid) {
  SetNeedsSync(false);
}

bool OnlineQItemBrand::MatchesTransUID(std::string_view uid) {
  return OnlineQItem::MatchesTransUID(uid) || uid == kFixedTransUID;
}

EBStatus OnlineQItemBrand::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddBrandRequest(*this));
}

EBStatus OnlineQItemBrand::ProcessResponse(OEDataObj& response) {
  if (response.GetType() != OETagID::kVarnBrandTrnRs) return FinishWith(EBStatus::kUnexpectedResponse);
  const OEStatus& status = OEStatus::Of(response);
  if (status.GetCode() != kOFXSuccess && status.GetCode() != kOFXClientUpToDate) {
    return FinishWith(MapStatus(status));
  }

  const auto* branding = response.ChildOf<OEVarnBrandRs>(OETagID::kVarnBrandRs);
  return FinishWith(branding != nullptr ? ProcessBrandResponse(*branding) : EBStatus::kUnexpectedResponse);
}

EBStatus OnlineQItemBrand::ProcessBrandResponse(const OEVarnBrandRs& response) const {
  for (const OEVarnBrandData* data : response.BrandDataList()) {
    if (const EBStatus status = ProcessBrandInfo(*data); status != EBStatus::kOk) return status;
  }
  if (!OlBrandList::TheOlBrandList().SaveAllDirty()) return EBStatus::kOutOfResources;

  // Both also give false when there is nothing to save.
  std::ignore = OlFIInfoList::TheOlFIInfoList().SaveAllDirty();
  if (const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank()) {
    std::ignore = OlBrandingEnv().Save(*store);
  }
  return EBStatus::kOk;
}

EBStatus OnlineQItemBrand::ProcessBrandInfo(const OEVarnBrandData& data) const {
  const OEVarnBIDInfo* ids = data.GetBIDInfo();
  const BID bid = ids != nullptr ? BID{ids->GetBid()} : kNoBID;
  if (bid == kNoBID ||
      (data.GetBrandDetails() == nullptr && OlBrandList::TheOlBrandList().GetBrandInfo(bid) == nullptr)) {
    ConnLog(LogLevel::kError,
            "***Note: Unsupported FI, up to date branding response w/o prev branding data or 0 bid");
    return EBStatus::kOk;
  }
  if (!MaySpeakForBank(*this, bid)) return EBStatus::kOk;

  OlBrandInfo& brand = ProvideBrand(bid);
  brand.SetDataID(ids->GetDataID());
  brand.SetMasterID(ids->GetMasterID());
  const EBStatus status = brand.NewBrandResponse(data);
  if (status == EBStatus::kOk) LinkBrandToProfile(brand);
  return status;
}

void OnlineQItemBrand::LinkBrandToProfile(const OlBrandInfo& brand) {
  const OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
  if (OlFIInfo* own = profiles.GetFIInfo(brand.GetBID())) {
    own->MarkNeedsUpdate(UpdateUrgency::kSoon);
    return;
  }
  if (brand.GetBrandDetails() == nullptr) return;
  for (int i = 0; i < profiles.GetNumFIs(); ++i) {
    OlFIInfo& entry = *profiles.GetFIInfo(i);
    // A profile states its own source, so another bank's could claim this one and be sent its PINs.
    if (OlBrandList::TheOlBrandList().GetBrandInfo(entry.GetBID()) != nullptr) continue;
    const auto source = entry.GetProcessingURL(OETagID::kProfMsgSet, OETagID::kProfMsgSetV1);
    if (source && source->url == brand.GetBrandDetails()->GetFIProfileURL()) {
      entry.SetBID(brand.GetBID());
      return;
    }
  }
}

}  // namespace zentor
