#include "engine/queue/items/online_q_item_xfer.h"

#include <tuple>

#include <fmt/format.h>

#include "engine/core/conversions.h"
#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/session/status_text.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "platform/ofx/objects/oe_transfers.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

EBStatus RecordReceivedNow(OlXfer& transfer) {
  return transfer.Record(INSTRUCTION_STATE::kReceived, std::time(nullptr)) ? EBStatus::kOk
                                                                           : EBStatus::kCannotStore;
}

// The text with the transfer's amount and the names of its accounts.
std::string Describe(TextId text, const OlXfer& transfer) {
  return FillText(text, TheAppUtil().FormatAmount(transfer.GetAmount()),
                  GetBankAccountName(transfer.GetAccountFrom()), GetBankAccountName(transfer.GetAccountTo()));
}

std::string WhenMade(const OlXfer& transfer) {
  const std::string posted = OEDateTimeToString(transfer.GetPostingDate());
  if (transfer.GetCurrentRsStatus() == EBStatus::kTransferDated) {
    return FillText(TextId::kTransferMadeOn, posted);
  }
  const bool today = transfer.GetCurrentRsStatus() == EBStatus::kTransferImmediate ||
                     posted == TimeToShortString(OnlineQItem::GetHostTime());
  return DODGS(today ? TextId::kTransferMadeToday : TextId::kTransferMadeLater);
}

}  // namespace

OnlineQItemXfer::OnlineQItemXfer(OlXfer* transfer)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kTransfer, ServiceLetter::kBanking, OETagID::kNone, Sync::kNeeded),
      m_transfer(transfer) {
  if (transfer == nullptr) {
    m_own_transfer = TheAppClass().NewOlXfer();
    m_transfer = m_own_transfer.get();
  } else if (TransfersThroughOFX() && !transfer->GetTransUID().IsEmpty() &&
             transfer->KeepsTransUIDOnOFX(ZEBXfer().GetTxType(transfer->GetTxRegisterIDFrom()))) {
    // Every attempt goes out under the one TRNUID, so that the bank acts only once.
    OnlineQItem::SetTransUID(transfer->GetTransUID());
  }
  if (m_transfer != nullptr) SetID(m_transfer->GetTxRegisterIDFrom());
}

AcctRef OnlineQItemXfer::AcctRefFrom() const {
  return m_transfer != nullptr ? m_transfer->GetAccountFrom() : kNoAccount;
}

AcctRef OnlineQItemXfer::AcctRefTo() const {
  return m_transfer != nullptr ? m_transfer->GetAccountTo() : kNoAccount;
}

bool OnlineQItemXfer::TransfersThroughOFX() const {
  return m_transfer != nullptr &&
         EBCache::IsBankOFX(EBCache::MapBIDToHandle(EBCache::AcctRefToBID(m_transfer->GetAccountFrom())));
}

bool OnlineQItemXfer::MatchesSSN(std::string_view user_id) const {
  return IsSameUser(user_id, EBCache::SSNFromAcctRef(AcctRefFrom()));
}

void OnlineQItemXfer::SetTransUID(std::string_view uid) {
  OnlineQItem::SetTransUID(uid);
  if (m_transfer != nullptr) m_transfer->SetTransUID(uid);
}

bool OnlineQItemXfer::RecordBeforeSend(std::time_t time) {
  return m_transfer != nullptr && m_transfer->Record(INSTRUCTION_STATE::kSent, time);
}

bool OnlineQItemXfer::AddUniqueID(std::string_view uid) {
  return m_transfer != nullptr && m_transfer->AddUniqueID(uid);
}

void OnlineQItemXfer::GenerateRPXXferID() {
  if (m_transfer != nullptr) m_transfer->GenerateXferID();
}

ONLINE_DATE_TYPE OnlineQItemXfer::GetDateDue() const {
  return OEDateTimeToDate(m_transfer->GetDueDate());
}

OEPrecisionInteger OnlineQItemXfer::GetTranAmount() const {
  return m_transfer->GetAmount();
}

uint32_t OnlineQItemXfer::GetUniqueID() const {
  return m_transfer->GetRPXTransUID();
}

bool OnlineQItemXfer::WantsResponse(const OnlineInstruction& reply) const {
  const OlXfer* answered = reply.ReserveForOnlineTransfer();
  return !IsProcessed() && m_transfer != nullptr && answered != nullptr &&
         m_transfer->MatchesResponse(*answered);
}

bool OnlineQItemXfer::IsValidItem() {
  return m_transfer != nullptr && !m_transfer->HasDataValidationErrors();
}

UserSkipItemRetCode OnlineQItemXfer::UserSkipItem() {
  if (m_transfer == nullptr) return UserSkipItemRetCode::kSkipItem;
  return TheAppUI().ConfirmTransferItem(*m_transfer, GetMultiFISessionValidate());
}

bool OnlineQItemXfer::ValidateAccounts(const OEXferInfo* info) const {
  return info != nullptr && ValidateAccount(info->GetAccountFrom(), kNoBID) &&
         ValidateAccount(info->GetAccountTo(), kNoBID);
}

EBStatus OnlineQItemXfer::PrepareSendData(SendBuff& writer) {
  return m_transfer != nullptr ? NoteWritten(writer.AddTransfer(*this)) : EBStatus::kCannotWriteRequest;
}

EBStatus OnlineQItemXfer::ProcessResponse(RpxRecvBuff& reader) {
  const std::unique_ptr<OlXfer> reply = TheAppClass().NewOlXfer();
  if (m_transfer == nullptr || !reply) return EBStatus::kCannotWriteRequest;
  if (const EBStatus read = reader.ProcessTransfer(*reply); read != EBStatus::kOk) return read;
  // Two transfers of the same terms are told apart by their identifiers alone.
  if (m_transfer->GetAccountTo() == kAccountNotFound || !m_transfer->MatchesResponse(*reply)) {
    return EBStatus::kUnreadableRecord;
  }

  const RequestedTerms requested(*m_transfer);
  // The hub answers an id that it has carried out with its first reply, so a new transfer's acceptance of
  // another amount is an earlier transfer's under the same id: this one keeps its terms, and is not sent
  // again.
  if (!m_transfer->WasAcked() && reply->NoCurrentRsErrors()) {
    m_differences = requested.OtherTermsOfReply(*reply);
    if (!m_differences.empty()) {
      ConnLog(LogLevel::kError, "Kept transfer {} as it was: the hub answered its id with another's terms",
              m_transfer->GetTransUID());
      m_transfer->SetCurrentRsStatus(EBStatus::kTransferFailed);
      const EBStatus recorded = RecordReceivedNow(*m_transfer);
      SetDownloadStatus(recorded == EBStatus::kOk ? EBStatus::kReplyOfEarlierInstruction : recorded);
      return EBStatus::kOk;
    }
  }
  // What the hub says is kept, as far as it names accounts that are set up here.
  const auto take = [this](AcctRef named, AcctRef asked, void (OlXfer::*set)(AcctRef)) {
    if (EBCache::AcctRefToAcctItem(named)) {
      (m_transfer->*set)(named);
    } else {
      m_kept &= named == asked;
    }
  };
  take(reply->GetAccountFrom(), m_transfer->GetAccountFrom(), &OlXfer::SetAccountFrom);
  take(reply->GetAccountTo(), m_transfer->GetAccountTo(), &OlXfer::SetAccountTo);
  m_transfer->SetAmount(reply->GetAmount());
  m_transfer->SetPostingDate(reply->GetPostingDate());
  if (const std::string_view uid = TrimStringLeading(reply->GetTransUID()); uid != kUnsolicitedTransUID) {
    m_transfer->SetTransUID(uid);
  }
  m_transfer->SetCurrentRsStatus(reply->GetCurrentRsStatus());
  if (m_transfer->GetCurrentRsStatus() != EBStatus::kTransferFailed) {
    m_differences = requested.DifferencesIn(*reply);
  }
  // The reply was this item's even if it cannot be stored, and must not be offered to another.
  SetDownloadStatus(RecordReceivedNow(*m_transfer));
  return EBStatus::kOk;
}

EBStatus OnlineQItemXfer::ProcessResponse(OEDataObj& response) {
  if (m_transfer == nullptr) return FinishWith(EBStatus::kCannotWriteRequest);
  EBStatus status = MapStatusOf(response);
  if (status != EBStatus::kOk) {
    RecordRefusal(status);
  } else if (const auto* answer = response.ChildOfClass<OETransferRs>();
             answer != nullptr &&
             (answer->GetType() == OETagID::kIntraRs || answer->GetType() == OETagID::kInterRs)) {
    status = TakeAnswer(*answer);
  } else {
    MarkProcessed(true);
    return EBStatus::kUnexpectedResponse;
  }
  FinishWith(status);
  return EBStatus::kOk;
}

void OnlineQItemXfer::RecordRefusal(EBStatus status) {
  // An item that was made for the response has no account yet, and only an OFX bank can have sent that.
  if (!IsReceivedOnly() && !TransfersThroughOFX()) return;
  ZEBXfer store;
  if (m_transfer->LoadAnswered(store, GetTransUID(), {}, /*is_news=*/false).match !=
      ZEBOnlineInstruction::Match::kOwn) {
    return;
  }

  m_transfer->SetTxAction(INSTRUCTION_ACTION::kAdd);
  // The only status that keeps a stored transfer from counting as accepted.
  m_transfer->SetCurrentRsStatus(EBStatus::kTransferFailed);
  // Unless this is stored, the transfer stays unanswered, and the next run learns the same under its TRNUID.
  std::ignore = m_transfer->Record(INSTRUCTION_STATE::kReceived, GetSessionTimeStamp());
  std::ignore = store.Put(*m_transfer);
  ZEBOnlineInstruction::SetCacheDirty();
  m_transfer->SetCurrentRsStatus(status);
}

// An item made for an answer that no request of this run bore takes it as news, and reads the transfer that
// it is about; one that is not stored takes the answer's identifiers.
EBStatus OnlineQItemXfer::TakeAnswer(const OETransferRs& answer) {
  using Match = ZEBOnlineInstruction::Match;
  const OEString& server_id = answer.GetServerTransactionID();
  // A processing status that names no code of the standard's says nothing readable of the outcome, as the
  // hub's unreadable letters do not: the transfer stays as it was, and the next run asks again.
  if (const OEXferProcessingStatus* status = answer.GetXferProcessingStatus();
      status != nullptr && !OlXfer::IsTransferProcessingCode(status->GetXferPrcCode())) {
    ConnLog(LogLevel::kError, "Passed over a transfer {} whose processing code cannot be read", server_id);
    return EBStatus::kCannotApplyResponse;
  }
  // The accounts of a synchronisation's transfer say whose server ids to look among, and with its amount
  // they are the terms that its copy has.
  const OEXferInfo* const news = IsReceivedOnly() ? answer.GetXferInfo() : nullptr;
  if (news != nullptr) m_transfer->TakeReportedTerms(*news);
  ZEBXfer store;
  const ZEBOnlineInstruction::Found found =
      m_transfer->LoadAnswered(store, GetTransUID(), server_id, IsReceivedOnly(), news != nullptr);
  const Match match = found.match;
  // News of another transfer under a server id that a record here holds is listed beside that one.
  const bool is_beside = match == Match::kBeside;
  // The item's own transfer, if it is not stored, takes the answer as before.
  if (match == Match::kClash || (match == Match::kForeign && IsReceivedOnly()) || is_beside) {
    ConnLog(LogLevel::kError, "Passed over a transfer {} under the TRNUID {}, which is another transfer's",
            server_id, GetTransUID());
    const OEXferInfo* info = answer.GetXferInfo();
    m_anothers = server_id.Str();
    if (info != nullptr) m_anothers += ", " + TheAppUtil().FormatAmount(info->GetTranAmount());
    m_named = NamedRecordOf(store, *m_transfer, server_id);
    if (!is_beside) {
      // The bank's true answer to this one clashes with another record, but it still settles the record that
      // only its answer misnumbered made.
      m_given_way = GiveWay(store, found.gives_way, server_id);
      return EBStatus::kAnswerForAnotherInstruction;
    }
  }
  if (match != Match::kOwn && match != Match::kByServerID &&
      (is_beside || !m_transfer->LoadTransferByRpxServerID(server_id))) {
    m_transfer->SetServerID(server_id);
    if (GetTransUID() != kUnsolicitedTransUID) m_transfer->SetTransUID(GetTransUID());
    if (!found.may_answer.empty()) m_transfer->SetMayAnswer(found.may_answer);
  }
  if (!ValidateAccounts(answer.GetXferInfo())) return EBStatus::kResponseAccountInvalid;
  const RequestedTerms requested(*m_transfer);
  *m_transfer << answer;
  // One that a synchronisation brings is news, and acknowledges no request of this run.
  if (!IsReceivedOnly()) m_differences = requested.DifferencesIn(*m_transfer);
  // The record that the bank's misnumbered answer made goes before this one takes its server id.
  m_given_way = GiveWay(store, found.gives_way, server_id);
  const EBStatus recorded = RecordReceivedNow(*m_transfer);
  return is_beside && recorded == EBStatus::kOk ? EBStatus::kAnswerForAnotherInstruction : recorded;
}

void OnlineQItemXfer::AddToSummary(OnlineSummary& summary) {
  if (m_transfer == nullptr || !m_transfer->GetDoSummary()) return;
  const EBStatus status = GetDownloadStatus();
  if (status == EBStatus::kOk && m_transfer->GetCurrentRsStatus() != EBStatus::kTransferFailed) {
    const bool as_asked = m_differences.empty();
    SummaryList& list = as_asked ? summary.List(SummaryCategory::kTransfers) : summary.Errors();
    // The entry that tells of the differences counts the transfer.
    if (as_asked) {
      list.AddEntry(Describe(TextId::kTransferAccepted, *m_transfer));
    } else {
      AddDifferencesToSummary(list, m_differences, m_kept ? TermsTaken::kBanks : TermsTaken::kAsked);
      // The lines above say where the bank says the money goes; the transfer does not hold that.
      if (!m_kept) return;
      list.AddParagraph(Describe(TextId::kTransferAccepted, *m_transfer));
    }
    list.FormatMultiLine(WhenMade(*m_transfer));
    if (!m_given_way.empty()) list.AddParagraph(m_given_way);
    return;
  }
  // A recovery's answer and the run's own can bring the same clash, which told twice would read as two.
  const bool is_clash = status == EBStatus::kAnswerForAnotherInstruction;
  summary.Errors().AddEntry(FailureText(), {},
                            is_clash ? fmt::format("{} {}", GetTransUID(), m_anothers) : std::string());
  if (!m_given_way.empty()) summary.Errors().AddParagraph(m_given_way);
  // The terms of another transfer's reply, which this one did not take.
  if (status == EBStatus::kReplyOfEarlierInstruction) {
    for (const std::string& line : m_differences) summary.Errors().AddBody(line);
  }
  if (IsExplainedByBank(status)) {
    AddFIErrorToSummary(summary.Errors(), NameOfAccountBank(AcctRefFrom()));
  }
}

std::string OnlineQItemXfer::FailureText() const {
  if (GetDownloadStatus() == EBStatus::kReplyOfEarlierInstruction) {
    ZEBXfer store;
    return OtherTermsOfReplyText(store, *m_transfer);
  }
  if (m_transfer->GetCurrentRsStatus() == EBStatus::kTransferFailed) {
    return Describe(TextId::kTransferRefused, *m_transfer);
  }
  switch (GetDownloadStatus()) {
    case EBStatus::kDateTooSoon: return FillText(TextId::kDateTooSoon, "transfer");
    case EBStatus::kDateTooFar: return FillText(TextId::kDateTooFar, "Transfer");
    case EBStatus::kInsufficientFunds: {
      std::string text = Describe(TextId::kTransferRefused, *m_transfer);
      if (const OEString* reason = GetFIErrorText(); reason != nullptr && !reason->IsEmpty()) {
        text += "\r\n\r\n(" + reason->Str() + ")";
      }
      return text;
    }
    case EBStatus::kAnswerForAnotherInstruction: return AnotherInstructionText(m_anothers, m_named);
    default: return BuildOnlineErrorText(GetDownloadStatus(), AcctRefFrom());
  }
}

OnlineQItemIntraXfer::OnlineQItemIntraXfer(OlXfer* transfer) : OnlineQItemXfer(transfer) {
  SetItemType(OLQUEUE_ITEM_TYPE::kIntraTransfer);
  OnlineQItem::SetMsgID(OETagID::kIntraRq);
}

bool OnlineQItemIntraXfer::IsProcessedInSync() {
  if (!TransfersThroughOFX()) return false;
  ZEBXfer store;
  if (const LocalState stored = store.GetTxType(GetTransfer()->GetTxRegisterIDFrom()); stored != 0) {
    return !(stored & local_state::kAddPending) && (stored & local_state::kAddAcknowledged);
  }
  if (GetTransfer()->GetTxState() != INSTRUCTION_STATE::kSent) return false;
  // Whether or not the record goes, the transfer must not be sent again.
  if (const std::optional<RegisterID> id = store.GetZuidByTransUID(GetTransUID())) {
    std::ignore = store.Delete(*id);
  }
  return true;
}

}  // namespace zentor
