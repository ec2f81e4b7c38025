#include "engine/protocol/ofx/oe_recv_buff.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/printf.h>

#include "engine/host/app_ui.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/queue/online_q_item.h"
#include "engine/queue/recv_q.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/schema/oe_schema.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/message_box.h"
#include "platform/os/system_state.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum OETagID;

constexpr int kCriticalMemoryLoad = 95;
constexpr int kWholeProgress = 100;
constexpr size_t kMaxHeaderLogLength = 99;

// Lets the answer lookup know, while a response is processed, which of the session's requests it leaves
// unanswered.
class UnansweredContext {
 public:
  explicit UnansweredContext(std::vector<std::string> trans_uids) {
    EBCache::SetUnansweredContextForProcessingOFX(std::move(trans_uids));
  }
  ~UnansweredContext() { EBCache::SetUnansweredContextForProcessingOFX({}); }
  UnansweredContext(const UnansweredContext&) = delete;
  UnansweredContext& operator=(const UnansweredContext&) = delete;
};

EBStatus ParseAndCheck(const OEBuffer& received, OEFileRs& file) {
  EBStatus status = ParseOFXFile(received.View(), file);
  if (status == EBStatus::kOk) status = LogMissingElements(file);
  LogParseDetails();
  return status;
}

void LogHeaders(const OEFile& file) {
  const OEString& header = file.GetHeader(OEHeader::kOfxHeader);
  const OEString& version = file.GetHeader(OEHeader::kVersion);
  if (header.IsEmpty() || version.IsEmpty()) return;
  const std::string line = fmt::sprintf("Received: OFXHEADER:%s VERSION:%s", header, version);
  ConnLog(LogLevel::kNotice, "{}", Cut(line, kMaxHeaderLogLength));
}

bool IsKnownMessageSet(OETagID tag) {
  return MapTagToGroupTag(tag) != kNone || tag == kVarnBrandMsgsRsV1 || tag == kVarnFiLogMsgsRsV1 ||
         tag == kVarnCustLogMsgsRsV1;
}

// A set that the parser did not know, such as BANKMSGSRSV2, in a version other than the one that it knows.
bool IsOtherVersionOfKnownSet(const OEMessageSetRs& set) {
  constexpr std::string_view kVersionMark = "MSGSRSV";
  if (IsKnownMessageSet(set.GetType())) return false;
  const std::string name = ToUpper(set.GetTagName());
  const size_t mark = name.rfind(kVersionMark);
  if (mark == std::string::npos) return false;
  const OEElement* known = OETagDictionary::TheOETagDictionary().Find(name.substr(0, mark) + "MSGSRSV1");
  return known != nullptr && IsKnownMessageSet(known->tag);
}

// A status that an item returns ends the answer only when the rest of it can no longer be trusted: the store
// failed, memory ran out, or a response could not be read at all. Whatever the bank refused, or the engine
// could not use, in one response is that item's alone: it has recorded its status for the summary.
bool EndsAnswer(EBStatus status) {
  switch (status) {
    case EBStatus::kCancelled:
    case EBStatus::kOutOfResources:
    case EBStatus::kStoppedByHost:
    case EBStatus::kCannotApplyResponse:
    case EBStatus::kCannotStore:
    case EBStatus::kUnsolicitedResponse: return true;
    default: return false;
  }
}

// The bank's answer to a payment or transfer request. Outside a synchronisation it answers only the request
// that carried its TRNUID.
bool IsInstructionAnswer(OETagID wrapper) {
  switch (wrapper) {
    case kPmtTrnRs:
    case kPmtInqTrnRs:
    case kRecPmtTrnRs:
    case kIntraTrnRs:
    case kRecIntraTrnRs:
    case kInterTrnRs:
    case kRecInterTrnRs:
    case kWireTrnRs: return true;
    default: return false;
  }
}

// A bank reports these in a synchronisation when they were made elsewhere; the engine has no use for them.
bool IsPassedOver(OETagID response) {
  return response == kIntraCanRs || response == kIntraModRs || response == kRecIntraCanRs ||
         response == kRecIntraModRs || response == kRecIntraRs;
}

bool IsStatement(OETagID response) {
  return response == kStmtRs || response == kCcStmtRs;
}

}  // namespace

OERecvBuff::OERecvBuff(const OEBuffer& received) : m_received(received) {}

OERecvBuff::OERecvBuff(const OEBuffer& received, std::unique_ptr<OEFileRs> parsed)
    : m_received(received), m_parsed_already(std::move(parsed)) {}

OERecvBuff::~OERecvBuff() = default;

EBStatus OERecvBuff::Parse() {
  m_file = std::move(m_parsed_already);
  if (m_file != nullptr) return EBStatus::kOk;
  m_file = std::make_unique<OEFileRs>();
  return ParseAndCheck(m_received, *m_file);
}

EBStatus OERecvBuff::ValidateResponse() {
  OEFileRs file;
  return ParseAndCheck(m_received, file);
}

EBStatus OERecvBuff::ProcessResponses(RecvQ& queue) {
  if (m_file == nullptr) return EBStatus::kMissingObject;
  m_queue = &queue;
  LogHeaders(*m_file);

  const CachedTransactions cached;
  const UnansweredContext unanswered(UnansweredRequests());
  for (const OEResponse* response : m_file->Responses()) {
    if (const EBStatus status = ProcessResponse(*response); status != EBStatus::kOk) return status;
  }
  return EBStatus::kOk;
}

std::vector<std::string> OERecvBuff::UnansweredRequests() const {
  if (m_queue->GetDataSrcForQ() != SessionDataSrc::eDataSrcDirect) return {};
  std::vector<std::string> answered;
  for (const OEResponse* response : m_file->Responses()) {
    for (const OEMessageSetRs* set : response->MessageSets()) {
      for (const OETransRs* transaction : set->Transactions())
        answered.emplace_back(transaction->GetTransUserID());
      for (const OESyncRs* sync : set->Syncs()) {
        for (const OETransRs* transaction : sync->Transactions()) {
          answered.emplace_back(transaction->GetTransUserID());
        }
      }
    }
  }
  std::vector<std::string> unanswered = m_queue->InstructionTransUIDs();
  std::erase_if(unanswered, [&answered](const std::string& asked) {
    return std::ranges::any_of(answered,
                               [&asked](const std::string& uid) { return IsSameTransUID(uid, asked); });
  });
  return unanswered;
}

EBStatus OERecvBuff::ProcessResponse(const OEResponse& response) {
  std::vector<OEMessageSetRs*> sets = response.MessageSets();
  if (std::ranges::any_of(sets, [](const OEMessageSetRs* set) { return IsOtherVersionOfKnownSet(*set); })) {
    ConnLog(LogLevel::kMilestone, "Received an unknown message set version");
    return EBStatus::kUnsupportedVersion;
  }
  // A bank's private message set holds nothing that the engine could take.
  std::erase_if(sets, [](const OEMessageSetRs* set) {
    if (IsKnownMessageSet(set->GetType())) return false;
    ConnLog(LogLevel::kMilestone, "Passed over the message set {}, which is not known", set->GetTagName());
    return true;
  });

  if (const OEMessageSetRs* sign_on = response.FindMessageSet(kSignOnMsgsRsV1)) {
    if (const EBStatus status = ProcessSignOnSet(*sign_on); status != EBStatus::kOk) return status;
  }
  for (const OEMessageSetRs* set : sets) {
    if (set->GetType() == kSignOnMsgsRsV1) continue;
    if (const EBStatus status = ProcessMessageSet(*set); status != EBStatus::kOk) return status;
  }
  return EBStatus::kOk;
}

// Nothing after a refused sign-on is the user's. A refused PIN change ends the answer too, since the run
// takes a session that succeeded for one that changed the PIN.
EBStatus OERecvBuff::ProcessSignOnSet(const OEMessageSetRs& set) {
  OESignOnRs* sign_on = set.GetSignOnRs();
  OnlineQItem* item = sign_on != nullptr ? m_queue->MatchSignOnResponse(*sign_on) : nullptr;
  if (item == nullptr) return EBStatus::kUnexpectedResponse;

  if (const EBStatus status = item->ProcessResponse(*sign_on); status != EBStatus::kOk) return status;
  for (OETransRs* transaction : set.Transactions()) {
    const EBStatus status = ProcessTransResponse(*transaction, Origin::kAnswer);
    if (status != EBStatus::kOk) return status;
  }
  return EBStatus::kOk;
}

EBStatus OERecvBuff::ProcessMessageSet(const OEMessageSetRs& set) {
  for (OETransRs* transaction : set.Transactions()) {
    if (const EBStatus status = ProcessTransResponse(*transaction, Origin::kAnswer); EndsAnswer(status)) {
      return status;
    }
  }
  for (OESyncRs* sync : set.Syncs()) {
    if (const EBStatus status = ProcessSyncResponse(*sync); EndsAnswer(status)) return status;
  }
  return EBStatus::kOk;
}

OnlineQItem* OERecvBuff::FindItem(const OETransRs& transaction) const {
  OnlineQItem* item = m_queue->MatchTransResponse(transaction.GetTransUserID());
  // From a bank a TRNUID that comes again is the same response. In files it is often one number for all. A
  // statement that comes again is taken again, since it may hold more, and its transactions are stored once.
  const SessionDataSrc source = m_queue->GetDataSrcForQ();
  const bool from_file =
      source == SessionDataSrc::eDataSrcBrowser || source == SessionDataSrc::eDataSrcReceiver;
  const OETransBase* response = transaction.GetActualTrans();
  const bool statement = response != nullptr && IsStatement(response->GetType());
  return item != nullptr && item->IsProcessed() && (from_file || statement) ? nullptr : item;
}

bool OERecvBuff::IsForeignAnswer(const OETransRs& transaction, Origin origin) const {
  const std::string_view uid = transaction.GetTransUserID();
  return origin == Origin::kAnswer && IsInstructionAnswer(transaction.GetType()) && !uid.empty() &&
         uid != kUnsolicitedTransUID && m_queue->GetDataSrcForQ() == SessionDataSrc::eDataSrcDirect;
}

EBStatus OERecvBuff::ProcessTransResponse(OETransRs& transaction, Origin origin, OnlineQItem** taken) {
  OnlineQItem* item = FindItem(transaction);
  if (taken != nullptr) *taken = nullptr;
  // It is not this session's to store: taken for the payment or transfer whose TRNUID it bears, it would
  // overwrite that one, while its own request stays unanswered and is settled by a later run.
  if (item == nullptr && IsForeignAnswer(transaction, origin)) {
    ConnLog(LogLevel::kError,
            "Passed over an answer under the TRNUID {}, which no request of this session bore",
            transaction.GetTransUserID());
    return EBStatus::kOk;
  }
  if (item == nullptr) {
    const OETransBase* response = transaction.GetActualTrans();
    const OETagID tag = response != nullptr ? response->GetType() : transaction.GetType();
    item = m_queue->NewTranItem(tag, transaction.GetTransUserID());
    if (item == nullptr) return IsPassedOver(tag) ? EBStatus::kOk : EBStatus::kUnsolicitedResponse;
    if (IsStatement(tag)) item->SetDataSrc(m_queue->GetDataSrcForQ());
  }
  if (taken != nullptr) *taken = item;
  return item->IsProcessed() ? EBStatus::kOk : item->ProcessResponse(transaction);
}

EBStatus OERecvBuff::ProcessSyncResponse(OESyncRs& sync) {
  const OETagID tag = sync.GetType();
  OnlineQItem* item = m_queue->MatchSyncResponse(tag, sync.GetAccount());
  if (item == nullptr) {
    if ((tag == kBankMailSyncRs || tag == kMailSyncRs) && EBCache::IsVelmoraMode()) return EBStatus::kOk;
    item = m_queue->NewSyncItem(tag);
    if (item == nullptr) return EBStatus::kUnsolicitedResponse;
  }

  const std::vector<OETransRs*> transactions = sync.Transactions();
  if (!transactions.empty()) {
    AppUI& ui = TheAppUI();
    ui.ResetProgress();
    ui.SetProgressPercent(kWholeProgress);
    ui.SetProgressCount(transactions.size());
  }
  // The item stores the new token. It comes last, so that whatever is left unprocessed is fetched again; so
  // is news that cannot be read, which no record here holds to be asked about again.
  bool left_unread = false;
  for (OETransRs* transaction : transactions) {
    if (GetMemoryLoadPercent() >= kCriticalMemoryLoad) {
      ShowMessageBox(
          {"System memory is low.  Sync processing cannot continue.", "Zentor Online Response Processing"});
      return EBStatus::kOutOfResources;
    }
    OnlineQItem* taken = nullptr;
    const EBStatus status = ProcessTransResponse(*transaction, Origin::kHistory, &taken);
    if (EndsAnswer(status)) return status;
    left_unread = left_unread || (taken != nullptr && taken->IsReceivedOnly() &&
                                  taken->GetDownloadStatus() == EBStatus::kCannotApplyResponse);
  }
  // The news that could not be read says so in the run's summary, and the rest of the answer is taken.
  if (left_unread) {
    ConnLog(LogLevel::kError, "Kept the token of {}, whose news could not all be read", sync.GetTagName());
    item->MarkProcessed(true);
    return EBStatus::kOk;
  }
  return item->ProcessResponse(sync);
}

}  // namespace zentor
