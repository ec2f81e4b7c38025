#include "engine/queue/online_q_item.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/log_mask.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/recv_q.h"
#include "engine/session/session_error.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_accounts.h"
#include "platform/ofx/objects/oe_common.h"
#include "platform/ofx/oe_utility.h"

namespace zentor {

OnlineQItem::OnlineQItem(OLQUEUE_ITEM_TYPE type, ServiceLetter service, OETagID msg_id, Sync sync)
    : m_identity{.type = type, .service = service}, m_needs_sync(sync == Sync::kNeeded), m_msg_id(msg_id) {}

ServiceSet OnlineQItem::IdentifyServices() const {
  return {.banking = m_identity.service == ServiceLetter::kBanking,
          .bill_pay = m_identity.service == ServiceLetter::kBillPay,
          .investment = m_identity.service == ServiceLetter::kInvestment};
}

FID OnlineQItem::GetFID() const {
  const std::optional<EBCache::AcctBank> bank = EBCache::AcctRefToBank(GetAcctRef());
  return bank ? bank->fid : 0;
}

BankHandle OnlineQItem::GetBankHandle() const {
  const std::optional<EBCache::AcctBank> bank = EBCache::AcctRefToBank(GetAcctRef());
  return bank ? EBCache::MapBankNameToHandle(bank->bank_name) : kNoBankHandle;
}

bool OnlineQItem::MatchesService(SERVICE_TYPE service) const {
  return zentor::MatchesService(service, ToNumber(m_identity.service));
}

bool OnlineQItem::MatchesTransUID(std::string_view uid) {
  return IsSameTransUID(GetTransUID(), uid);
}

void OnlineQItem::SetTransUID(std::string_view uid) {
  m_trans_uid = uid;
}

const OEString& OnlineQItem::GetTransUID() {
  if (m_trans_uid.IsEmpty()) m_trans_uid = OEUtility::GenerateTransactionID();
  return m_trans_uid;
}

bool OnlineQItem::MatchesAccount(const OEAccount* account) const {
  const AcctRef found = AcctRefFromOEAccount(account, kNoBID);
  return found != kNoAccount && found == GetAcctRef();
}

bool OnlineQItem::ValidateAccount(const OEAccount* account, BID bid) const {
  return AcctRefFromOEAccount(account, bid) != kNoAccount;
}

void OnlineQItem::RefuseAnswerFor(std::string_view named) {
  m_answered_account = named;
  FinishWith(EBStatus::kAnswerForAnotherAccount);
}

bool OnlineQItem::RefusesAnotherAccount(const OEAccount* named) {
  const AcctRef asked = GetAcctRef();
  if (asked == kNoAccount || named == nullptr || NamesAccount(asked, named->GetAccountID())) return false;
  RefuseAnswerFor(named->GetAccountID());
  return true;
}

bool OnlineQItem::AddAnotherAccountToSummary(OnlineSummary& summary) const {
  if (GetDownloadStatus() != EBStatus::kAnswerForAnotherAccount) return false;
  summary.Errors().AddEntry(AnotherAccountText(GetAcctRef(), m_answered_account));
  return true;
}

EBStatus OnlineQItem::ProcessResponse(RpxRecvBuff& /*reader*/) {
  return EBStatus::kNoUsableResponse;
}

void OnlineQItem::Add(RecvQ& queue, std::unique_ptr<OnlineQItem> self) {
  queue.Add(std::move(self));
}

UserSkipItemRetCode OnlineQItem::UserSkipItem() {
  return UserSkipItemRetCode::kSkipItem;
}

EBStatus OnlineQItem::MapStatus(const OEStatus& status) {
  SessionError& run_error = SessionError::TheSessionError();
  run_error.ClearLastOnlineErrorString();
  const EBStatus mapped = MapOFXStatus(status);
  if (mapped == EBStatus::kOk) return mapped;

  // The message is masked whole before it is cut, or a cut might leave part of a PIN that it quotes.
  const OEString message(LogMask::Received(status.GetMessage().View(), status.GetShownMessage().size()));
  if (!message.IsEmpty()) TheAppUtil().AddConnLogMsg(message, LogLevel::kError, {});
  if (status.GetSeverity() == OESeverity::kError) {
    m_fi_error_text = message;
    m_fi_error_code = status.GetCode();
    run_error.SetLastOnlineErrorString(message, /*complete=*/false);
    run_error.SetOnlineErrorCode(status.GetCode());
  }
  return mapped;
}

EBStatus OnlineQItem::MapStatusOf(const OEDataObj& response) {
  return MapStatus(OEStatus::Of(response));
}

void OnlineQItem::AddFIErrorToSummary(SummaryList& list, std::string_view bank_name) const {
  if (!m_fi_error_text || m_fi_error_text->IsEmpty()) return;
  // The bank's own code goes beside its name, for the user to quote to it.
  list.AddParagraph(
      bank_name.empty()
          ? FillText(TextId::kMessageFromUnnamedBank, std::to_string(m_fi_error_code))
          : FillText(TextId::kMessageFromNamedBank, fmt::format("{} ({})", bank_name, m_fi_error_code)));
  list.AddParagraph(*m_fi_error_text);
}

bool OnlineQItem::IsSameUser(std::string_view user_id, const std::optional<std::string>& owner) {
  return owner && TheAppUtil().CompareText(user_id, *owner) == 0;
}

EBStatus OnlineQItem::NoteWritten(RPX_RETCD result) {
  if (result != RPX_RETCD::kOk) return EBStatus::kCannotWriteRequest;
  FileAdded(true);
  return EBStatus::kOk;
}

EBStatus OnlineQItem::FinishWith(EBStatus status) {
  SetDownloadStatus(status);
  MarkProcessed(true);
  return status;
}

}  // namespace zentor
