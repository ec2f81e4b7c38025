#include "engine/queue/items/online_q_item_acct_info.h"

#include "engine/directory/profiles/ol_account_info.h"
#include "engine/protocol/send_buff.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

OnlineQItemAcctInfo::OnlineQItemAcctInfo(std::string_view user_id, BID bid)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kGeneral, ServiceLetter::kInvestment, OETagID::kAcctInfoRq,
                  Sync::kNotNeeded),
      m_user_id(user_id),
      m_bid(bid) {}

OEDateTime OnlineQItemAcctInfo::GetDateTimeAcctUp() const {
  return OEDateTime(1990, 1, 1);
}

EBStatus OnlineQItemAcctInfo::PrepareSendData(SendBuff& writer) {
  return NoteWritten(writer.AddAccountInfoRequest(*this));
}

EBStatus OnlineQItemAcctInfo::ProcessResponse(OEDataObj& response) {
  const auto* status = response.ChildOf<OEStatus>(OETagID::kStatus);
  if (response.GetType() != OETagID::kAcctInfoTrnRs || status == nullptr) {
    MarkProcessed(true);
    return EBStatus::kUnexpectedResponse;
  }

  SetDownloadStatus(MapStatus(*status));
  if (status->GetSeverity() != OESeverity::kError) {
    const auto* accounts = response.ChildOf<OEAccountInfoRs>(OETagID::kAcctInfoRs);
    if (accounts == nullptr) {
      // An answer of another kind leaves the item waiting for its own.
      MarkProcessed(response.ChildOfClass<OETransBase>() == nullptr);
      return EBStatus::kUnexpectedResponse;
    }
    // Code 1 says "no news", and comes without the accounts.
    if (status->GetCode() == 0) {
      EBCache::SetOlAccountInfo(std::make_unique<OlAccountInfo>(m_bid, m_user_id, *accounts));
    }
  }
  MarkProcessed(true);
  return EBStatus::kOk;
}

}  // namespace zentor
