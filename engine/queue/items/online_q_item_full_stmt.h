#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/queue/items/online_q_item_stmt.h"
#include "engine/queue/send_q.h"

namespace zentor {

// Stands, in a send queue, for the statement and closing downloads of all of a bank's accounts. It holds an
// item for each, and once they are written it is those that await the responses.
class OnlineQItemFullStmt : public OnlineQItemStmt {
 public:
  explicit OnlineQItemFullStmt(std::string_view bank_name);

  ServiceSet IdentifyServices() const override;
  bool MatchesSSN(std::string_view user_id) const override;
  // Unmarks the downloads of other users.
  void SetCurrentUser(std::string_view user_id) override;
  bool MatchesService(SERVICE_TYPE service) const override;
  OETagID GetMsgID(int index) const override;
  OETagID GetMsgID() const override;
  int NumMsgIDs() const override { return static_cast<int>(m_msg_ids.size()); }
  void SetSessionHandle(uint16_t handle) override;
  // Hands over the marked downloads, and then this item is gone.
  void Add(RecvQ& queue, std::unique_ptr<OnlineQItem> self) override;
  EBStatus PrepareSendData(SendBuff& writer) override;
  void SetDownloadStatus(EBStatus status) override;
  bool operator==(const OnlineQItem& other) const override;
  // False while the bank can have nothing new for any account.
  bool IsValidItem() override;
  UserSkipItemRetCode UserSkipItem() override;

  bool HasInvestmentAccount() const { return m_has_investment_account; }

 private:
  void BuildMsgTagList();

  bool m_has_investment_account = false;
  SendQ m_downloads;
  std::vector<OETagID> m_msg_ids;
};

}  // namespace zentor
