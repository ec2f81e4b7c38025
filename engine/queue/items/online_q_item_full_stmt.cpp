#include "engine/queue/items/online_q_item_full_stmt.h"

#include <algorithm>

#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/queue/recv_q.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

OnlineQItemFullStmt::OnlineQItemFullStmt(std::string_view bank_name)
    : OnlineQItemStmt(OLQUEUE_ITEM_TYPE::kFullStatement, bank_name), m_downloads(bank_name) {
  for (const AcctRef account : AccountsWithStatements(bank_name)) {
    m_has_investment_account |= EBCache::IsAcctInvest(account);
    if (EBCache::IsVelmoraPreferred(account)) continue;
    m_downloads.AddOneStmtItem(account);
    m_downloads.AddClosingStmtItem(account);
  }
  BuildMsgTagList();
}

void OnlineQItemFullStmt::BuildMsgTagList() {
  for (const auto& download : m_downloads) {
    const OETagID tag = download->GetMsgID();
    if (std::ranges::find(m_msg_ids, tag) == m_msg_ids.end()) m_msg_ids.push_back(tag);
  }
}

ServiceSet OnlineQItemFullStmt::IdentifyServices() const {
  return m_downloads.IdentifyServices(SendQ::Among::kAllItems);
}

bool OnlineQItemFullStmt::MatchesSSN(std::string_view user_id) const {
  return std::ranges::any_of(m_downloads,
                             [&](const auto& item) { return item->IsMarked() && item->MatchesSSN(user_id); });
}

void OnlineQItemFullStmt::SetCurrentUser(std::string_view user_id) {
  for (const auto& download : m_downloads) {
    if (!download->MatchesUser(user_id)) download->Mark(false);
  }
}

bool OnlineQItemFullStmt::MatchesService(SERVICE_TYPE service) const {
  return std::ranges::any_of(
      m_downloads, [&](const auto& item) { return item->IsMarked() && item->MatchesService(service); });
}

OETagID OnlineQItemFullStmt::GetMsgID(int index) const {
  return index >= 0 && index < NumMsgIDs() ? m_msg_ids[index] : OETagID{};
}

OETagID OnlineQItemFullStmt::GetMsgID() const {
  return GetMsgID(0);
}

void OnlineQItemFullStmt::SetSessionHandle(uint16_t handle) {
  OnlineQItem::SetSessionHandle(handle);
  for (const auto& download : m_downloads) {
    if (download->IsMarked()) download->SetSessionHandle(handle);
  }
}

void OnlineQItemFullStmt::Add(RecvQ& queue, std::unique_ptr<OnlineQItem> /*self*/) {
  for (std::unique_ptr<OnlineQItem>& download : m_downloads.RemoveAllItems()) {
    if (download->IsMarked()) queue.Add(std::move(download));
  }
}

EBStatus OnlineQItemFullStmt::PrepareSendData(SendBuff& writer) {
  for (const auto& download : m_downloads) {
    if (!download->IsMarked()) continue;
    if (const EBStatus status = download->PrepareSendData(writer); status != EBStatus::kOk) return status;
  }
  FileAdded(true);
  return EBStatus::kOk;
}

void OnlineQItemFullStmt::SetDownloadStatus(EBStatus status) {
  OnlineQItem::SetDownloadStatus(status);
  for (const auto& download : m_downloads) {
    if (download->IsMarked()) download->SetDownloadStatus(status);
  }
}

bool OnlineQItemFullStmt::operator==(const OnlineQItem& other) const {
  const auto* statements = dynamic_cast<const OnlineQItemStmt*>(&other);
  return statements != nullptr && OnlineQItem::operator==(other) &&
         EBCache::MatchBankName(EBCache::MapBankNameToHandle(GetBankName()), statements->GetBankName());
}

bool OnlineQItemFullStmt::IsValidItem() {
  return std::ranges::any_of(AccountsWithStatements(GetBankName()), &IsDownloadDue);
}

UserSkipItemRetCode OnlineQItemFullStmt::UserSkipItem() {
  return TheAppUI().ConfirmStatementDownload(GetBankName());
}

}  // namespace zentor
