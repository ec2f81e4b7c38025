/*
 * Builds the objects that the engine asks its host for, and gives each one to the caller to own.
 * Some are the engine's own classes, and others are host subclasses fitted with what they need
 * from Host, such as the database, the cipher, the settings or the running import. Host is
 * consulted at each call, so an object reflects the state at the time it was made.
 */
#include "app/host/interfaces/host_class.h"

#include "app/host/banks/host_bank_list_mgr.h"
#include "app/host/host.h"
#include "app/host/interfaces/host_file.h"
#include "app/host/interfaces/host_session.h"
#include "app/host/marketing/host_marketing.h"
#include "app/host/online/curl_net_access.h"
#include "app/host/queue/host_statement_items.h"
#include "app/host/store/sqlite_store.h"
#include "engine/queue/items/online_q_item_fi_list.h"
#include "engine/store/transactions/bank_trans_list.h"

namespace zentor {

// The store takes a share in the database, which therefore stays open at least as long as the
// store does. A database that cannot be opened gives null.
std::unique_ptr<AppStore> HostClass::NewAppStore(std::string_view file) {
  std::shared_ptr<Database> database = m_host.OpenDatabase(file);
  return database ? std::make_unique<SqliteStore>(std::move(database), m_host.Cipher()) : nullptr;
}

std::unique_ptr<AppIO> HostClass::NewAppIO(std::string_view name, std::string_view mode,
                                           bool /*in_exe_dir*/) {
  // The engine asks for a card's statement file on a drive, whatever its letter.
  if (name.ends_with(":\\RVDATA")) name = m_host.GetSettings().card_statement_file;
  // The folder resolves the name even when the engine asks for the program's directory. The
  // database goes along so that the file can report a failed save to it.
  return HostFile::Open(m_host.Folder().Resolve(name), mode, m_host.GetDatabase());
}

std::unique_ptr<OENetAccess> HostClass::NewNetAccess() {
  return std::make_unique<CurlNetAccess>();
}

std::unique_ptr<BankTransList> HostClass::NewBankTransList(AcctRef account) {
  return std::make_unique<BankTransList>(account);
}

std::unique_ptr<OlBankInfoListMgr> HostClass::NewOlBankInfoListMgr() {
  return std::make_unique<HostBankListMgr>();
}

std::unique_ptr<OnlineQItemFIList> HostClass::NewOnlineQItemFIList() {
  return std::make_unique<OnlineQItemFIList>();
}

std::unique_ptr<OnlineQItemMktMsgs> HostClass::NewOnlineQItemMktMsgs(BID bid, MarketingFeatureID feature) {
  return std::make_unique<HostMarketingItem>(bid, feature);
}

std::unique_ptr<ParseMktMsgIndex> HostClass::NewParseMktMsgIndex(BID bid) {
  return m_host.GetSettings().fetch_marketing ? std::make_unique<HostMarketingIndex>(bid) : nullptr;
}

std::unique_ptr<OnlineQItemUpdateReq> HostClass::NewOnlineQItemUpdateReq(std::string_view bank_name) {
  return std::make_unique<HostUpdateRequestItem>(bank_name);
}

// The import is fetched once, when the item is made. ImportMode sets it for its scope and then
// clears it, so an item made during an import must not use it after that scope.
std::unique_ptr<OnlineQItemAcctStmt> HostClass::NewOnlineQItemAcctStmt(AcctRef account) {
  return std::make_unique<HostStatementItem>(account, m_host.GetSession().GetImport());
}

std::unique_ptr<OnlineQItemZacAcctStmt> HostClass::NewOnlineQItemZacAcctStmt(AcctRef account) {
  return std::make_unique<HostCardStatementItem>(account);
}

}  // namespace zentor
