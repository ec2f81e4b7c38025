/*
 * Declares the factory through which the engine, knowing only AppClass, obtains host objects. Each
 * override returns a unique_ptr, so ownership passes to the caller, while the factory itself keeps
 * nothing but a reference to its Host.
 */
#pragma once

#include "engine/host/app_class.h"

namespace zentor {

class Host;

// Makes the objects that the host supplies, and its subclasses of the engine's.
// Tests may derive from it to make one of them fail.
class HostClass : public AppClass {
 public:
  // Only binds the reference and calls nothing on it, so it can run while the Host is still being
  // constructed. The Host must outlive this object.
  explicit HostClass(Host& host) : m_host(host) {}

  // Null when the database cannot be opened.
  std::unique_ptr<AppStore> NewAppStore(std::string_view file) override;
  // Null when the file cannot be opened or is not a regular file, such as a pipe. `in_exe_dir` has
  // no effect.
  std::unique_ptr<AppIO> NewAppIO(std::string_view name, std::string_view mode, bool in_exe_dir) override;
  std::unique_ptr<OENetAccess> NewNetAccess() override;

  std::unique_ptr<BankTransList> NewBankTransList(AcctRef account) override;
  std::unique_ptr<OlBankInfoListMgr> NewOlBankInfoListMgr() override;
  std::unique_ptr<OnlineQItemFIList> NewOnlineQItemFIList() override;
  std::unique_ptr<OnlineQItemMktMsgs> NewOnlineQItemMktMsgs(BID bid, MarketingFeatureID feature) override;
  // Null, which leaves marketing out of every run, unless the settings ask for it.
  std::unique_ptr<ParseMktMsgIndex> NewParseMktMsgIndex(BID bid) override;

  std::unique_ptr<OnlineQItemUpdateReq> NewOnlineQItemUpdateReq(std::string_view bank_name) override;
  // During a file import the item is also given the FileImport, so it must be made inside the
  // scope of ImportMode.
  std::unique_ptr<OnlineQItemAcctStmt> NewOnlineQItemAcctStmt(AcctRef account) override;
  std::unique_ptr<OnlineQItemZacAcctStmt> NewOnlineQItemZacAcctStmt(AcctRef account) override;

  std::unique_ptr<BpPayment> NewBpPayment() override;
  std::unique_ptr<OnlineInstructionList> NewBillPayList() override;
  std::unique_ptr<OnlineQItemPmt> NewOnlineQItemPmt(OnlineInstructionList* list, int16_t index) override;
  std::unique_ptr<OnlineQItemPmtInq> NewOnlineQItemPmtInq(OnlineInstructionList* list,
                                                          int16_t index) override;
  std::unique_ptr<OnlineQItemPayee> NewOnlineQItemPayee(BID bid, std::string_view user) override;
  std::unique_ptr<OnlineQItemPayee> NewOnlineQItemPayeeRq(const BpPayee& payee, BID bid,
                                                          std::string_view user) override;
  std::unique_ptr<OnlineQItemXfer> NewOnlineQItemIntraXfer(OlXfer* transfer) override;
  std::unique_ptr<OlXfer> NewOlXfer() override;
  std::unique_ptr<OnlineInstructionList> NewXferList() override;

  std::unique_ptr<OnlineQItemPIEmail> NewOnlineQItemPIEmail(uint32_t message_id) override;
  std::unique_ptr<OnlineQItemHBEmail> NewOnlineQItemHBEmail(uint32_t message_id) override;
  std::unique_ptr<OnlineQItemBroadcast> NewOnlineQItemBroadcast(uint32_t message_id, BID bid) override;

 private:
  // Private, so a derived class that needs the Host has to keep its own reference.
  Host& m_host;
};

}  // namespace zentor
