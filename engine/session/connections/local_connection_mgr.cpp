#include "engine/session/connections/local_connection_mgr.h"

#include <optional>

#include "engine/session/session_list.h"
#include "engine/session/sessions/file_sessions.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

bool DeliversCardStatements(BID bank) {
  const std::optional<std::string> name = bank != kNoBID ? EBCache::MapBIDToBankName(bank) : std::nullopt;
  return name && EBCache::IsBankFDR(*name);
}

}  // namespace

SessionItem& LocalConnectionMgr::AddLocalItem(BID bank, SendQ* send_queue, RecvQ* recv_queue,
                                              SessionList& list) {
  SessionItem& item = list.Add({});
  item.bank = bank;
  item.service = SERVICE_TYPE::kAll;
  item.access_method = ONLINE_ACCESS_METHOD::kLocalFiles;
  item.send_queue = send_queue;
  item.recv_queue = recv_queue;
  return item;
}

bool LocalConnectionMgr::AddLocalSessionItems(BID bank, SendQ* send_queue, RecvQ& recv_queue,
                                              std::span<const std::string> files, SessionList& list) {
  for (size_t i = 0; i < files.size(); ++i) AddLocalItem(bank, send_queue, &recv_queue, list);
  return !files.empty();
}

bool LocalConnectionMgr::CreateLocalSessions(BID bank, std::span<const std::string> files,
                                             SessionList& list) {
  if (files.size() < list.GetCount()) return false;
  auto file = files.begin();
  for (SessionItem& item : list) {
    item.text = *file++;
    if (CreateSession(bank, item) == nullptr) return false;
  }
  return true;
}

std::unique_ptr<OnlineSession> LocalConnectionMgr::CreateSessionForItem(const SessionItem& item) {
  std::unique_ptr<LocalFileSession> session;
  if (DeliversCardStatements(item.bank)) {
    session = std::make_unique<ZACFileSession>();
  } else {
    session = std::make_unique<NetFileSession>(item.bank);
  }
  session->SetFileName(item.text);
  return session;
}

}  // namespace zentor
