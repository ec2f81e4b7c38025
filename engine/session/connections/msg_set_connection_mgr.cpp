#include "engine/session/connections/msg_set_connection_mgr.h"

#include <utility>
#include <vector>

#include "engine/core/ol_file.h"
#include "engine/host/app_session.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/session/session_error.h"
#include "engine/session/session_list.h"
#include "engine/session/sessions/file_sessions.h"
#include "platform/ofx/net/oe_net_access.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/objects/oe_sign_on.h"
#include "platform/ofx/text/oe_builder.h"

namespace zentor {
namespace {

bool ReadAndParse(const std::string& path, OEFileRs& parsed) {
  OlFile file(path, OlFile::Kind::kText, OlFile::Access::kRead);
  OEBuffer text;
  // The host checked the file's size, but the file may have grown since.
  const size_t size = file.Open(/*in_exe_dir=*/false)
                          ? file.ReadAll(text, OlFile::Decoding::kPlain, kMaxOfxFileBytes + 1)
                          : 0;
  if (size == 0 || size > kMaxOfxFileBytes) {
    ConnLog(LogLevel::kError, "Import: cannot read {}", path);
    return false;
  }
  const EBStatus status = ParseOFXFile(text.View(), parsed);
  LogParseDetails();
  if (status != EBStatus::kOk) {
    ConnLog(LogLevel::kError, "Import: status {} parsing {}", ToNumber(status), path);
  }
  return status == EBStatus::kOk;
}

const OEMessageSetRs* FindLastSecurityList(const OEResponse& response) {
  const OEMessageSetRs* last = nullptr;
  for (const OEMessageSetRs* set : response.MessageSets()) {
    if (set->GetType() == OETagID::kSecListMsgsRsV1) last = set;
  }
  return last;
}

// A file that holds the sign-on and one message set of `source`.
std::unique_ptr<OEFileRs> MakeOwnFile(OEResponse& source, OEMessageSetRs& set, const OESignOnRs* signon) {
  auto file = std::make_unique<OEFileRs>();
  file->SetFactory(TheOEDataObjFactory());
  OEDataObj& response = file->AddChild(OETagID::kOfxRs);
  // The reader does without a sign-on set, but refuses an empty one.
  if (signon != nullptr) response.AddChild(OETagID::kSignOnMsgsRsV1).AppendChild(signon->Clone());

  // A statement can be large, so it is moved. A security list stays for the statements that refer to it.
  const OETagID type = set.GetType();
  response.AppendChild(type == OETagID::kSecListMsgsRsV1 ? set.Clone() : source.DisconnectChild(&set));
  if (type == OETagID::kInvStmtMsgsRsV1) {
    if (const OEMessageSetRs* securities = FindLastSecurityList(source)) {
      response.AppendChild(securities->Clone());
    }
  }
  return file;
}

}  // namespace

bool MsgSetConnectionMgr::AddLocalSessionItems(BID /*bank*/, SendQ* send_queue, RecvQ& recv_queue,
                                               std::span<const std::string> /*files*/,
                                               SessionList& /*list*/) {
  m_send_queue = send_queue;
  m_recv_queue = &recv_queue;
  return true;
}

bool MsgSetConnectionMgr::CreateLocalSessions(BID /*bank*/, std::span<const std::string> files,
                                              SessionList& list) {
  bool any = false;
  std::string user_id;
  for (const std::string& path : files) {
    BID bank = kNoBID;
    const auto offer = [&](OEMessageSetRs& set) {
      return TheAppSession().BeginMessageSet(bank, set, m_import_flag, user_id);
    };
    any |= ImportFile(path, bank, user_id, offer, list);
  }
  return any;
}

bool MsgSetConnectionMgr::ImportVelmoraFiles(BID bank, std::span<const std::string> files, SessionList& list,
                                             int32_t card_account, std::string& user_id,
                                             std::string_view card_text) {
  const auto offer = [&](OEMessageSetRs& set) {
    return TheAppSession().BeginCCMessageSet(bank, set, m_import_flag, user_id, card_text, card_account);
  };
  bool any = false;
  for (const std::string& path : files) any |= ImportFile(path, bank, user_id, offer, list);
  return any;
}

bool MsgSetConnectionMgr::ImportFile(const std::string& path, BID& bank, std::string& user_id,
                                     const Offer& offer, SessionList& list) {
  OEFileRs file;
  if (!ReadAndParse(path, file)) return false;

  bool any = false;
  const OESignOnRs* signon = nullptr;
  for (OEResponse* response : file.Responses()) {
    for (OEMessageSetRs* set : response->MessageSets()) {
      if (set->GetType() == OETagID::kSignOnMsgsRsV1) {
        signon = set->GetSignOnRs();
        if (signon != nullptr) TheAppSession().NoteImportedSignOn(*signon);
        if (bank == kNoBID && signon != nullptr) {
          bank = BID{signon->GetVarnBid()};
          user_id = signon->GetVarnUserId();
        }
      } else if (offer(*set)) {
        std::unique_ptr<OEFileRs> answer = MakeOwnFile(*response, *set, signon);
        for (const OEHeader header : {OEHeader::kOfxHeader, OEHeader::kVersion}) {
          answer->SetHeader(header, file.GetHeader(header));
        }
        any |= AddMessageSetSession(bank, std::move(answer), list);
      }
    }
  }
  return any;
}

bool MsgSetConnectionMgr::AddMessageSetSession(BID bank, std::unique_ptr<OEFileRs> answer,
                                               SessionList& list) {
  SessionItem& item = AddLocalItem(bank, m_send_queue, m_recv_queue, list);
  MsgSetFileSession& session = *CreateSession(bank, item)->AsMsgSetFileSession();
  OEBuffer text;
  if (!OEBuilder().Build(text, *answer)) {
    // The host has accepted the set, so the import must not pass for complete without it.
    item.ready = false;
    item.prepare_status = EBStatus::kMissingElements;
    SessionError::TheSessionError().AddSendResult(item.prepare_status, item.session_handle);
    return false;
  }
  OFXLogRecvData(text.View(), "Velmora Download");
  session.SetDataBuffer(std::move(text));
  session.SetParsedData(std::move(answer));
  return true;
}

std::unique_ptr<OnlineSession> MsgSetConnectionMgr::CreateSessionForItem(const SessionItem& item) {
  return std::make_unique<MsgSetFileSession>(item.bank);
}

}  // namespace zentor
