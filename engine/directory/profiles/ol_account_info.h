#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/eb_types.h"
#include "platform/ofx/objects/oe_account_info.h"

namespace zentor {

// A copy of a bank's list of one user's accounts, which outlives the run that fetched it.
class OlAccountInfo {
 public:
  // Some banks list an account's bill-pay service as an entry of its own, right after the account's entry.
  // The copy has the two as one.
  OlAccountInfo(BID bid, std::string_view user_id, const OEAccountInfoRs& response);

  BID GetFIID() const { return m_bid; }
  const OEString& GetUserID() const { return m_user_id; }
  OEDateTime GetDateTimeLastUpdate() const { return m_response.GetDateTimeAccountUp(); }

  uint32_t GetNumberOfAccounts() const { return m_response.GetNumAccountInfo(); }
  // Null past the end. Each call walks the list from its start: a caller that wants every entry asks for
  // GetAccountInfos.
  const OEAccountInfo* GetAccountInfo(uint32_t index) const { return m_response.GetAccountInfo(index); }
  std::vector<const OEAccountInfo*> GetAccountInfos() const {
    const std::vector<OEAccountInfo*> entries = m_response.AccountInfos();
    return {entries.begin(), entries.end()};
  }

 private:
  BID m_bid;
  OEString m_user_id;
  OEAccountInfoRs m_response;
};

class OlAccountInfoList {
 public:
  void Add(std::unique_ptr<OlAccountInfo> info) { m_infos.push_back(std::move(info)); }
  size_t GetCount() const { return m_infos.size(); }
  // Null past the end.
  OlAccountInfo* GetAt(size_t index) const { return index < m_infos.size() ? m_infos[index].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<OlAccountInfo>> m_infos;
};

}  // namespace zentor
