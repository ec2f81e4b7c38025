#include "engine/session/sessions/online_session.h"

#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/recv_buff.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/recv_q.h"
#include "engine/queue/send_q.h"
#include "engine/session/recovery/error_recovery.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

OnlineSession::OnlineSession(BID bank, const OlAccessInfo* access) : m_bank(bank) {
  if (access == nullptr) return;
  m_access = *access;
  m_access.SetFID(EBCache::MapHandleToFID(EBCache::MapBIDToHandle(bank)));
}

OnlineSession::~OnlineSession() = default;

void OnlineSession::AddToSummary(OnlineSummary* summary, EBStatus status) {
  if (status == EBStatus::kOk && summary != nullptr && m_recv_queue != nullptr) {
    m_recv_queue->BuildSummary(m_session_handle, *summary);
  }
}

ErrorRecovery* OnlineSession::GetErrorRecovery() {
  if (!m_error_recovery) m_error_recovery = CreateErrorRecovery();
  return m_error_recovery.get();
}

bool OnlineSession::HasNewPin() const {
  return !m_access.GetNewPin().IsEmpty();
}

void OnlineSession::SetSendQ(SendQ* queue) {
  if (queue != nullptr) m_send_queue = queue;
}

void OnlineSession::SetRecvQ(RecvQ* queue) {
  if (queue != nullptr) m_recv_queue = queue;
}

std::unique_ptr<SendBuff> OnlineSession::CreateSendBuff() {
  return nullptr;
}

std::unique_ptr<RecvBuff> OnlineSession::CreateRecvBuff(OEBuffer& /*answer*/) {
  return nullptr;
}

EBStatus OnlineSession::ProvideSendQ() {
  return EBStatus::kMissingObject;
}

EBStatus OnlineSession::ProvideRecvQ() {
  return EBStatus::kMissingObject;
}

std::unique_ptr<ErrorRecovery> OnlineSession::CreateErrorRecovery() {
  return nullptr;
}

void OnlineSession::AddRecoveryData() {
  if (!m_error_recovery) return;
  for (const auto& item : *m_send_queue) {
    if (!item->IsMarked() || item->GetSessionHandle() != m_session_handle) continue;

    const ItemID identity = item->IdentifyItem();
    if (identity.id != kNoItemID) {
      m_error_recovery->AddRequestItem(static_cast<uint16_t>(identity.type), identity.id,
                                       item->GetTransUID());
    }
    for (int i = 0; i < item->NumMsgIDs(); ++i) {
      m_error_recovery->AddRecoveryType(MsgIDToService(item->GetMsgID(i)));
    }
  }
}

SendQ& OnlineSession::CreateSendQ() {
  m_own_send_queue = std::make_unique<SendQ>(m_bank);
  m_send_queue = m_own_send_queue.get();
  return *m_send_queue;
}

RecvQ& OnlineSession::CreateRecvQ() {
  m_own_recv_queue = std::make_unique<RecvQ>();
  m_recv_queue = m_own_recv_queue.get();
  return *m_recv_queue;
}

EBStatus OnlineSession::EnsureQueues() {
  const EBStatus status = m_send_queue != nullptr ? EBStatus::kOk : ProvideSendQ();
  if (status != EBStatus::kOk || m_recv_queue != nullptr) return status;
  return ProvideRecvQ();
}

void OnlineSession::ClaimRecvQ() {
  m_send_queue->SetSessionHandle(m_session_handle);
  *m_recv_queue << *m_send_queue;
  m_recv_queue->SetDataSrcForQ(GetDataSrc());
  if (AsNetSession() != nullptr) m_recv_queue->SetAccessInfo(&m_access);
}

void OnlineSession::MakeSendBuff() {
  m_send_buff = CreateSendBuff();
}

void OnlineSession::MakeRecvBuff(OEBuffer& answer) {
  m_recv_buff = CreateRecvBuff(answer);
}

}  // namespace zentor
