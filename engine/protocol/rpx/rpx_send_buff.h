#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/io_buff.h"
#include "engine/protocol/rpx/rpx_records.h"
#include "engine/protocol/send_buff.h"

namespace zentor {

class RpxRecordWriter;

// Writes an RPX request: one record after another, at most 65,536 bytes in all.
//
// A record is appended whole or not at all. Names and addresses are cut to their fields. An amount, a number
// or an identifier is never cut, because it would then mean something else: its record is refused with
// kCannotForm.
class RpxSendBuff final : public SendBuff {
 public:
  const uint8_t* GetBufferPtr() const override;
  size_t GetBufferSize() const override;
  size_t GetBufferOffset() const override;
  RPX_RETCD WriteRaw(std::span<const uint8_t> bytes) override;

  RPX_RETCD AddSignon(OnlineQItemSignon& item) override;
  RPX_RETCD AddStatementRequest(OnlineQItemAcctStmt& item) override;
  RPX_RETCD AddTransfer(OnlineQItemXfer& item) override;
  RPX_RETCD AddHBEmail(OnlineQItemHBEmail& item) override;
  RPX_RETCD AddPIEmail(OnlineQItemPIEmail& item) override;
  RPX_RETCD AddPaymentInquiry(OnlineQItemPmtInq& item) override;

  // One record serves all three; it carries the payment's own action.
  RPX_RETCD AddPayment(OnlineQItemPmt& item) override;
  RPX_RETCD ModifyPayment(OnlineQItemPmt& item) override { return AddPayment(item); }
  RPX_RETCD CancelPayment(OnlineQItemPmt& item) override { return AddPayment(item); }

  // The payments of one account travel between these two.
  RPX_RETCD RpxWritePaymentBlockHeader(std::string_view block_id);
  RPX_RETCD RpxWritePaymentBlockTrailer(const RPX_PMTTRL_INFO& trailer);

  RPX_RETCD RpxWriteCheckNumRequest(const RPX_INITIAL_CHECK_NUM& request);

  // A closing comes with its statement, so it needs no record.
  RPX_RETCD AddStatementClosing(OnlineQItemClosing& /*item*/) override { return RPX_RETCD::kOk; }
  RPX_RETCD AddCCStatementClosing(OnlineQItemClosing& /*item*/) override { return RPX_RETCD::kOk; }

  // RPX has no such requests.
  RPX_RETCD AddPinChange(OnlineQItemChangePin& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD AddPayee(OnlineQItemPayee& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD ModifyPayee(OnlineQItemPayee& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD DeletePayee(OnlineQItemPayee& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD AddAccountInfoRequest(OnlineQItemAcctInfo& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD AddProfileRequest(OnlineQItemProfile& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD AddBrandRequest(OnlineQItemBrand& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD AddTierDefRequest(OnlineQItemTierDef& /*item*/) override { return RPX_RETCD::kFailed; }
  RPX_RETCD AddSyncRequest(OnlineQItemDataSync& /*item*/) override { return RPX_RETCD::kFailed; }

  void SetFileUIDs(std::string_view /*new_file_uid*/, std::string_view /*old_file_uid*/) override {}
  EBStatus BuildRequest() override { return EBStatus::kOk; }

 private:
  RPX_RETCD Append(const RpxRecordWriter& record);

  IoBuff2 m_request;
};

}  // namespace zentor
