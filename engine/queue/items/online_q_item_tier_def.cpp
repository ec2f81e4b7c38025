#include "engine/queue/items/online_q_item_tier_def.h"

#include "engine/directory/branding/ol_tier_def_list.h"
#include "engine/directory/today.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/items/directory_response.h"
#include "platform/ofx/objects/oe_envelopes.h"

namespace zentor {
namespace {

// Answers any tier request, so that start-up files can be written in advance.
constexpr std::string_view kFixedTransUID = "3214";

}  // namespace

OnlineQItemTierDef::OnlineQItemTierDef() {
  SetNeedsSync(false);
}

bool OnlineQItemTierDef::MatchesTransUID(std::string_view uid) {
  return OnlineQItem::MatchesTransUID(uid) || uid == kFixedTransUID;
}

EBStatus OnlineQItemTierDef::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddTierDefRequest(*this));
}

EBStatus OnlineQItemTierDef::ProcessResponse(OEDataObj& response) {
  if (response.GetType() != OETagID::kVarnMktTierTrnRs) return FinishWith(EBStatus::kUnexpectedResponse);
  const OEStatus& status = OEStatus::Of(response);
  if (status.GetCode() == kOFXClientUpToDate) return FinishWith(HandleUpToDate());
  if (status.GetCode() != kOFXSuccess) return FinishWith(MapStatus(status));

  const auto* tiers = response.ChildOf<OEVarnMktTierRs>(OETagID::kVarnMktTierRs);
  return FinishWith(tiers != nullptr ? HandleTierResponse(*tiers) : EBStatus::kUnexpectedResponse);
}

EBStatus OnlineQItemTierDef::HandleTierResponse(const OEVarnMktTierRs& response) {
  return OlTierDefList::TheOlTierDefList().ProcessTierResponse(response, TodayWithoutTime());
}

EBStatus OnlineQItemTierDef::HandleUpToDate() {
  return OlTierDefList::TheOlTierDefList().WriteToZEB(TodayWithoutTime());
}

}  // namespace zentor
