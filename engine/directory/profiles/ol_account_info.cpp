/*
 * Copies a bank's account list and joins a bill-pay service that stands alone to the entry just
 * before it. The constructor copies the list's own members and date, then clones the entries in
 * order, asking LoneBillPayOf about each following entry. The bank's response stays unchanged.
 */
#include "engine/directory/profiles/ol_account_info.h"

#include "engine/host/conn_log.h"

namespace zentor {
namespace {

OEString AccountIDOf(const OEServiceAccountInfo& service) {
  const OEAccount* account = service.GetAccount();
  return account != nullptr ? account->GetAccountID() : OEString();
}

// The bill-pay service that `next` holds and nothing else, if it is for the account that `entry` ends with.
const OEServiceAccountInfo* LoneBillPayOf(const OEAccountInfo& entry, const OEAccountInfo& next) {
  const std::vector<OEServiceAccountInfo*> services = entry.ServiceInfos();
  // An entry without services has no account to compare, and a next entry with several services is
  // a full entry of its own.
  if (services.empty() || next.GetNumServiceInfo() != 1) return nullptr;
  const OEServiceAccountInfo* lone = next.GetServiceInfo(0);
  const bool belongs =
      lone->GetType() == OETagID::kBpAcctInfo && AccountIDOf(*lone) == AccountIDOf(*services.back());
  return belongs ? lone : nullptr;
}

}  // namespace

OlAccountInfo::OlAccountInfo(BID bid, std::string_view user_id, const OEAccountInfoRs& response)
    : m_bid(bid), m_user_id(user_id) {
  m_response.CopyBaseMembersFrom(response);
  m_response.SetDateTimeAccountUp(response.GetDateTimeAccountUp());

  const std::vector<OEAccountInfo*> entries = response.AccountInfos();
  for (size_t i = 0; i < entries.size(); ++i) {
    std::unique_ptr<OEDataObj> copy = entries[i]->Clone();
    const OEServiceAccountInfo* lone =
        i + 1 < entries.size() ? LoneBillPayOf(*entries[i], *entries[i + 1]) : nullptr;
    if (lone != nullptr) {
      ConnLog(LogLevel::kNotice, "Lone BPACCTINFO being merged with previous ACCTINFO");
      copy->AppendChild(lone->Clone());
      // The merged entry is skipped so that it is not copied again: account A, its lone service
      // and account B become two entries.
      ++i;
    }
    m_response.AppendChild(std::move(copy));
  }
}

}  // namespace zentor
