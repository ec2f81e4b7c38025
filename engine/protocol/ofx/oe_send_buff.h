#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/protocol/send_buff.h"
#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/ofx/text/oe_builder.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {

class OEAccount;
class OEBankOrCCAccount;
class OEDataObjFactory;
class OEMessageSetRq;
class OERequest;
class OESignOnRq;
class OESyncRq;
class OETransBase;
class OETransRq;
class OnlineQItem;

// The arguments of SetOutputMode.
inline constexpr int16_t kOFXStandardOutput = 0;
inline constexpr int16_t kOFXEndTagOutput = 1;
inline constexpr int16_t kOFXOneLineOutput = 2;

// The output mode that a bank's server needs.
int16_t OFXOutputModeFor(BID bid);

// Collects one OFX request for each queue item, and writes them all as one file: the sign-on first, then a
// message set for each service, in the order of first use. In a message set the synchronisations come first,
// with the transactions that they wrap. Each TRNUID is its item's transaction UID.
class OESendBuff : public SendBuff {
 public:
  OESendBuff();
  // Overwrites the request, which holds the PIN.
  ~OESendBuff() override;

  static OEOutputMode BuilderModeOf(int16_t mode);
  void SetOutputMode(int16_t mode) override { m_builder.SetOutputMode(BuilderModeOf(mode)); }

  const uint8_t* GetBufferPtr() const override { return m_buffer.Bytes().data(); }
  size_t GetBufferSize() const override { return m_buffer.GetBufferSize(); }
  size_t GetBufferOffset() const override { return m_buffer.GetBufferSize(); }
  RPX_RETCD WriteRaw(std::span<const uint8_t> bytes) override;

  RPX_RETCD AddSignon(OnlineQItemSignon& item) override;
  RPX_RETCD AddPinChange(OnlineQItemChangePin& item) override;
  RPX_RETCD AddStatementRequest(OnlineQItemAcctStmt& item) override;
  RPX_RETCD AddTransfer(OnlineQItemXfer& item) override;
  RPX_RETCD AddStatementClosing(OnlineQItemClosing& item) override;
  RPX_RETCD AddHBEmail(OnlineQItemHBEmail& item) override;
  RPX_RETCD AddCCStatementClosing(OnlineQItemClosing& item) override;
  RPX_RETCD AddPayee(OnlineQItemPayee& item) override;
  RPX_RETCD ModifyPayee(OnlineQItemPayee& item) override;
  RPX_RETCD DeletePayee(OnlineQItemPayee& item) override;
  RPX_RETCD AddPayment(OnlineQItemPmt& item) override;
  RPX_RETCD ModifyPayment(OnlineQItemPmt& item) override;
  RPX_RETCD CancelPayment(OnlineQItemPmt& item) override;
  RPX_RETCD AddPaymentInquiry(OnlineQItemPmtInq& item) override;
  RPX_RETCD AddPIEmail(OnlineQItemPIEmail& item) override;
  RPX_RETCD AddAccountInfoRequest(OnlineQItemAcctInfo& item) override;
  RPX_RETCD AddProfileRequest(OnlineQItemProfile& item) override;
  RPX_RETCD AddBrandRequest(OnlineQItemBrand& item) override;
  RPX_RETCD AddTierDefRequest(OnlineQItemTierDef& item) override;
  // A second request of the same kind for the same account is dropped.
  RPX_RETCD AddSyncRequest(OnlineQItemDataSync& item) override;

  void SetFileUIDs(std::string_view new_file_uid, std::string_view old_file_uid) override;
  EBStatus BuildRequest() override;

 private:
  // A transaction goes inside the synchronisation that has the same partner.
  struct FiledTransaction {
    std::unique_ptr<OETransRq> wrapper;
    const OnlineQItem* sync_partner;  // Null when it needs no synchronisation.
  };
  struct FiledSync {
    std::unique_ptr<OESyncRq> request;
    AcctRef account;
    const OnlineQItem* sync_partner;
  };
  struct MsgSetEntry {
    OETagID tag;
    std::vector<FiledTransaction> transactions;
    std::vector<FiledSync> syncs;
  };

  std::unique_ptr<OETransRq> MakeTransRq(OnlineQItem& item, std::unique_ptr<OETransBase> request) const;
  RPX_RETCD AddTransRq(OnlineQItem& item, std::unique_ptr<OETransBase> request);
  MsgSetEntry& GetMsgSetEntry(OETagID msg_set);
  // Null when the cache does not know the account.
  std::unique_ptr<OEBankOrCCAccount> MakeAccountFrom(AcctRef account) const;
  std::unique_ptr<OEAccount> MakeSyncAccount(OETagID sync, AcctRef account) const;
  std::unique_ptr<OESyncRq> MakeSyncRq(const OnlineQItemDataSync& item) const;
  std::unique_ptr<OEMessageSetRq> MakeMessageSet(MsgSetEntry& entry) const;
  void CheckMsgSetVersions(const OERequest& request) const;

  const OEDataObjFactory& m_factory;
  BID m_bid = kNoBID;  // The sign-on item's.
  std::unique_ptr<OESignOnRq> m_sign_on;
  std::unique_ptr<OETransRq> m_pin_change;
  std::vector<MsgSetEntry> m_msg_sets;
  std::string m_old_file_uid;
  std::string m_new_file_uid;
  OEBuilder m_builder;
  OEBuffer m_buffer;
};

}  // namespace zentor
