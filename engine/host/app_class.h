#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

class AppIO;
class AppStore;
class BankFileSourceInit;
class BankFileSourceUpdate;
class BankStatementInterval;
class BankTrans;
class BankTransList;
class BpPayee;
class BpPayment;
class CCStatementClosing;
class MarketingFeature;
class MktMsgSettings;
class OEDataObjFactory;
class OENetAccess;
class OlBankInfoListMgr;
class OlLogoData;
class OlXfer;
class OnlineInstructionList;
class OnlineQItemAcctInfo;
class OnlineQItemAcctStmt;
class OnlineQItemBrand;
class OnlineQItemBroadcast;
class OnlineQItemClosing;
class OnlineQItemDataSync;
class OnlineQItemFIList;
class OnlineQItemHBEmail;
class OnlineQItemMktMsgs;
class OnlineQItemPayee;
class OnlineQItemPIEmail;
class OnlineQItemPmt;
class OnlineQItemPmtInq;
class OnlineQItemProfile;
class OnlineQItemTierDef;
class OnlineQItemUpdateReq;
class OnlineQItemXfer;
class OnlineQItemZacAcctStmt;
class ParseMktMsgIndex;
class TransList;
class ZEBBank;
class ZEBBList;
class ZEBXfer;
enum class MarketingFeatureID : int32_t;
enum class OETagID : uint16_t;

// The host's factory, through which the engine makes every object that a host supplies or may subclass. A
// default makes the engine's own class, unless it is said to give null. Any result may be null, which the
// caller reports in its own terms. An empty file name is the host's current data file.
class AppClass {
 public:
  AppClass();
  virtual ~AppClass();

  virtual std::unique_ptr<BpPayee> NewPayee();  // Null; for the host's own use.
  // Null by default: a working host supplies the store and the files. `mode` is as for fopen.
  virtual std::unique_ptr<AppStore> NewAppStore(std::string_view file = {});
  virtual std::unique_ptr<ZEBBank> NewZEBBank(std::string_view file = {});
  virtual std::unique_ptr<AppIO> NewAppIO(std::string_view name, std::string_view mode, bool in_exe_dir);

  // Null by default: a host that pays bills supplies both.
  virtual std::unique_ptr<BpPayment> NewBpPayment();
  virtual std::unique_ptr<OnlineInstructionList> NewBillPayList();
  virtual std::unique_ptr<TransList> NewTransList();  // Null; for the host's own use.

  // The list is null in an item that is made for a response.
  virtual std::unique_ptr<OnlineQItemPmt> NewOnlineQItemPmt(OnlineInstructionList* list, int16_t index) = 0;
  virtual std::unique_ptr<OnlineQItemPmtInq> NewOnlineQItemPmtInq(OnlineInstructionList* list,
                                                                  int16_t index) = 0;
  // For a payee response that was not asked for, and for a request.
  virtual std::unique_ptr<OnlineQItemPayee> NewOnlineQItemPayee(BID bid, std::string_view user) = 0;
  virtual std::unique_ptr<OnlineQItemPayee> NewOnlineQItemPayeeRq(const BpPayee& payee, BID bid,
                                                                  std::string_view user) = 0;
  // The transfer is null in an item that is made for a response.
  virtual std::unique_ptr<OnlineQItemXfer> NewOnlineQItemIntraXfer(OlXfer* transfer) = 0;
  virtual std::unique_ptr<OnlineQItemUpdateReq> NewOnlineQItemUpdateReq(std::string_view bank_name) = 0;
  // The account is kNoAccount while it is not known.
  virtual std::unique_ptr<OnlineQItemAcctStmt> NewOnlineQItemAcctStmt(AcctRef account) = 0;
  virtual std::unique_ptr<OnlineQItemClosing> NewOnlineQItemClosing(AcctRef account);
  virtual std::unique_ptr<CCStatementClosing> NewCCStatementClosing(AcctRef account);
  virtual std::unique_ptr<OnlineQItemZacAcctStmt> NewOnlineQItemZacAcctStmt(
      AcctRef account);  // Null by default.
  virtual std::unique_ptr<OnlineQItemPIEmail> NewOnlineQItemPIEmail(uint32_t message_id) = 0;
  virtual std::unique_ptr<OnlineQItemHBEmail> NewOnlineQItemHBEmail(uint32_t message_id) = 0;
  virtual std::unique_ptr<OnlineQItemBroadcast> NewOnlineQItemBroadcast(uint32_t message_id, BID bid) = 0;

  virtual std::unique_ptr<ZEBXfer> NewZEBXfer(std::string_view file = {});
  virtual std::unique_ptr<OlXfer> NewOlXfer() = 0;
  virtual std::unique_ptr<OnlineInstructionList> NewXferList() = 0;
  virtual std::unique_ptr<OnlineQItemAcctInfo> NewOnlineQItemAcctInfo(std::string_view user, BID bid);

  virtual std::unique_ptr<ZEBBList> NewZEBBList(std::string_view file = {});
  virtual std::unique_ptr<OlBankInfoListMgr> NewOlBankInfoListMgr();
  virtual std::unique_ptr<OnlineQItemMktMsgs> NewOnlineQItemMktMsgs(BID bid, MarketingFeatureID feature);
  virtual std::unique_ptr<MarketingFeature> NewMarketingFeature(BID bid, MarketingFeatureID feature);
  virtual std::unique_ptr<ParseMktMsgIndex> NewParseMktMsgIndex(BID bid);  // Null by default.
  virtual std::unique_ptr<MktMsgSettings> NewMktMsgSettings();
  virtual std::unique_ptr<OnlineQItemFIList> NewOnlineQItemFIList() = 0;
  virtual std::unique_ptr<OlLogoData> NewOlLogoData();
  virtual std::unique_ptr<BankFileSourceInit> NewBankFileSourceInit();
  virtual std::unique_ptr<BankFileSourceUpdate> NewBankFileSourceUpdate();

  virtual std::unique_ptr<OnlineQItemProfile> NewOnlineQItemProfile(BID bid, std::string_view user);
  virtual std::unique_ptr<OnlineQItemBrand> NewOnlineQItemBrand(BID bid);
  virtual std::unique_ptr<OnlineQItemTierDef> NewOnlineQItemTierDef();
  virtual std::unique_ptr<OnlineQItemDataSync> NewOnlineQItemDataSync(OETagID tag, BID bid, AcctRef account,
                                                                      std::string_view user, bool lite_sync);
  // The network, for one connection.
  virtual std::unique_ptr<OENetAccess> NewNetAccess() = 0;
  virtual std::unique_ptr<BankStatementInterval> NewBankStatementInterval(AcctRef account);
  virtual std::unique_ptr<OEDataObjFactory> NewOEDataObjFactory(uint16_t version);
  virtual std::unique_ptr<BankTrans> NewBankTrans(AcctRef account);
  virtual std::unique_ptr<BankTransList> NewBankTransList(AcctRef account);

  // The one OFX object factory, made at the first call; later calls ignore `version`. Null while
  // NewOEDataObjFactory gives none.
  OEDataObjFactory* GetOEDataObjFactory(uint16_t version = 0);

 private:
  std::unique_ptr<OEDataObjFactory> m_ofx_factory;
};

}  // namespace zentor
