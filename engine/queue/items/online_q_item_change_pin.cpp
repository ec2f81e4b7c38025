#include "engine/queue/items/online_q_item_change_pin.h"

#include <tuple>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/ol_access_info.h"
#include "engine/store/accounts/zeb_bank.h"
#include "platform/ofx/objects/oe_sign_on.h"

namespace zentor {

OnlineQItemChangePin::OnlineQItemChangePin(const OlAccessInfo& credentials, BID bid)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kChangePin, ServiceLetter::kAny, OETagID::kPinChRq, Sync::kNotNeeded),
      m_user_id(credentials.GetUserID()),
      m_new_pin(credentials.GetNewPin()),
      m_realm(credentials.GetSignonRealm()),
      m_bid(bid) {}

OnlineQItemChangePin::~OnlineQItemChangePin() {
  m_new_pin.Clear();
}

EBStatus OnlineQItemChangePin::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddPinChange(*this));
}

EBStatus OnlineQItemChangePin::ProcessResponse(OEDataObj& response) {
  if (const EBStatus status = MapStatusOf(response); status != EBStatus::kOk) return FinishWith(status);
  const auto* answer = response.ChildOf<OEPinChangeRs>(OETagID::kPinChRs);
  if (answer == nullptr) return FinishWith(EBStatus::kUnexpectedResponse);

  m_user_id = answer->GetUserId();
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  // The PIN has changed whether or not this is noted.
  if (store) std::ignore = store->SetPinStatus(m_bid, m_user_id, /*status=*/0, m_realm);
  return FinishWith(EBStatus::kOk);
}

void OnlineQItemChangePin::AddToSummary(OnlineSummary& summary) {
  const EBStatus status = GetDownloadStatus();
  if (status == EBStatus::kOk) {
    summary.List(SummaryCategory::kNotices).AddEntry(DODGS(TextId::kPinChanged));
    return;
  }
  SummaryList& errors = summary.Errors();
  errors.AddToCount();
  if (status != EBStatus::kNoResultYet) errors.AddParagraph(StatusTextAbout(status, m_user_id, m_bid));
  errors.AddParagraph("");
}

}  // namespace zentor
