/*
 * Gives the fallback makers for a host that does not override them, and keeps one shared OFX
 * object factory. A maker either builds a fresh engine object from its arguments or returns null,
 * and it hands sole ownership to the caller without keeping a reference. The only state is the
 * factory behind GetOEDataObjFactory, which is made through the virtual NewOEDataObjFactory, so a
 * host's override takes effect there too. The makers need no order of calls, but the first
 * GetOEDataObjFactory call that obtains a factory fixes its version for the object's life.
 */
#include "engine/host/app_class.h"

#include "engine/directory/institutions/ol_logo_data.h"
#include "engine/directory/marketing/marketing_feature.h"
#include "engine/directory/marketing/mkt_msg_settings.h"
#include "engine/directory/marketing/parse_mkt_msg_index.h"
#include "engine/host/app_io.h"
#include "engine/host/app_store.h"
#include "engine/protocol/ofx/ol_data_obj_factory.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/online_instruction_list.h"
#include "engine/queue/items/online_q_item_acct_info.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_brand.h"
#include "engine/queue/items/online_q_item_closing.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_mkt_msgs.h"
#include "engine/queue/items/online_q_item_profile.h"
#include "engine/queue/items/online_q_item_tier_def.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/bank_file_source.h"
#include "engine/store/cache/ol_bank_info_list_mgr.h"
#include "engine/store/cache/zeb_b_list.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/bank_trans.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "engine/store/transactions/cc_statement_closing.h"
#include "engine/store/transactions/trans_list.h"

namespace zentor {

AppClass::AppClass() = default;

// Out of line because the header only forward-declares OEDataObjFactory, and unique_ptr can delete
// m_ofx_factory only where that type is complete. A host subclass's own members are already
// destroyed when the factory goes.
AppClass::~AppClass() = default;

std::unique_ptr<BpPayee> AppClass::NewPayee() {
  return nullptr;
}

std::unique_ptr<AppStore> AppClass::NewAppStore(std::string_view /*file*/) {
  return nullptr;
}

// The default for `file` stands in the header and is chosen by the static type that the call goes
// through. An override that declares another default is still given the empty name when it is
// called through AppClass.
std::unique_ptr<ZEBBank> AppClass::NewZEBBank(std::string_view file) {
  return std::make_unique<ZEBBank>(file);
}

std::unique_ptr<AppIO> AppClass::NewAppIO(std::string_view /*name*/, std::string_view /*mode*/,
                                          bool /*in_exe_dir*/) {
  return nullptr;
}

std::unique_ptr<BpPayment> AppClass::NewBpPayment() {
  return nullptr;
}

std::unique_ptr<OnlineInstructionList> AppClass::NewBillPayList() {
  return nullptr;
}

std::unique_ptr<TransList> AppClass::NewTransList() {
  return nullptr;
}

std::unique_ptr<OnlineQItemClosing> AppClass::NewOnlineQItemClosing(AcctRef account) {
  return std::make_unique<OnlineQItemClosing>(account);
}

std::unique_ptr<CCStatementClosing> AppClass::NewCCStatementClosing(AcctRef account) {
  return std::make_unique<CCStatementClosing>(account);
}

// The account is dropped, since nothing is made here; NewOnlineQItemClosing, by contrast, does
// build its item.
std::unique_ptr<OnlineQItemZacAcctStmt> AppClass::NewOnlineQItemZacAcctStmt(AcctRef /*account*/) {
  return nullptr;
}

std::unique_ptr<ZEBXfer> AppClass::NewZEBXfer(std::string_view file) {
  return std::make_unique<ZEBXfer>(file);
}

// The user comes before the bank here, but after it in NewOnlineQItemProfile.
std::unique_ptr<OnlineQItemAcctInfo> AppClass::NewOnlineQItemAcctInfo(std::string_view user, BID bid) {
  return std::make_unique<OnlineQItemAcctInfo>(user, bid);
}

std::unique_ptr<ZEBBList> AppClass::NewZEBBList(std::string_view file) {
  return std::make_unique<ZEBBList>(file);
}

std::unique_ptr<OlBankInfoListMgr> AppClass::NewOlBankInfoListMgr() {
  return std::make_unique<OlBankInfoListMgr>();
}

std::unique_ptr<OnlineQItemMktMsgs> AppClass::NewOnlineQItemMktMsgs(BID bid, MarketingFeatureID feature) {
  return std::make_unique<OnlineQItemMktMsgs>(bid, feature);
}

std::unique_ptr<MarketingFeature> AppClass::NewMarketingFeature(BID bid, MarketingFeatureID feature) {
  return std::make_unique<MarketingFeature>(bid, feature);
}

std::unique_ptr<ParseMktMsgIndex> AppClass::NewParseMktMsgIndex(BID /*bid*/) {
  return nullptr;
}

std::unique_ptr<MktMsgSettings> AppClass::NewMktMsgSettings() {
  return std::make_unique<MktMsgSettings>();
}

std::unique_ptr<OlLogoData> AppClass::NewOlLogoData() {
  return std::make_unique<OlLogoData>();
}

std::unique_ptr<BankFileSourceInit> AppClass::NewBankFileSourceInit() {
  return std::make_unique<BankFileSourceInit>();
}

std::unique_ptr<BankFileSourceUpdate> AppClass::NewBankFileSourceUpdate() {
  return std::make_unique<BankFileSourceUpdate>();
}

std::unique_ptr<OnlineQItemProfile> AppClass::NewOnlineQItemProfile(BID bid, std::string_view user) {
  return std::make_unique<OnlineQItemProfile>(bid, user);
}

std::unique_ptr<OnlineQItemBrand> AppClass::NewOnlineQItemBrand(BID bid) {
  return std::make_unique<OnlineQItemBrand>(bid);
}

std::unique_ptr<OnlineQItemTierDef> AppClass::NewOnlineQItemTierDef() {
  return std::make_unique<OnlineQItemTierDef>();
}

std::unique_ptr<OnlineQItemDataSync> AppClass::NewOnlineQItemDataSync(OETagID tag, BID bid, AcctRef account,
                                                                      std::string_view user, bool lite_sync) {
  return std::make_unique<OnlineQItemDataSync>(tag, bid, account, user, lite_sync);
}

std::unique_ptr<BankStatementInterval> AppClass::NewBankStatementInterval(AcctRef account) {
  return std::make_unique<BankStatementInterval>(account);
}

// Makes a new factory at each call, owned by the caller. Code that wants the shared one calls
// GetOEDataObjFactory instead.
std::unique_ptr<OEDataObjFactory> AppClass::NewOEDataObjFactory(uint16_t version) {
  return std::make_unique<OlDataObjFactory>(version);
}

std::unique_ptr<BankTrans> AppClass::NewBankTrans(AcctRef account) {
  return std::make_unique<BankTrans>(account);
}

std::unique_ptr<BankTransList> AppClass::NewBankTransList(AcctRef account) {
  return std::make_unique<BankTransList>(account);
}

// Lends the factory: this object keeps ownership, so the caller must not delete the pointer or use
// it after the AppClass is gone.
OEDataObjFactory* AppClass::GetOEDataObjFactory(uint16_t version) {
  // Tests the pointer, not the version: after a first call with 102, a call with 160 still gets
  // the factory made for 102, and a first call without an argument settles on 0. When an override
  // gives null, nothing is kept, so the next call tries again with its own version.
  if (!m_ofx_factory) m_ofx_factory = NewOEDataObjFactory(version);
  return m_ofx_factory.get();
}

}  // namespace zentor
