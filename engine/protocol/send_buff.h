#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/eb_status.h"
#include "engine/protocol/rpx/rpx_retcd.h"

namespace zentor {

class OnlineQItemAcctInfo;
class OnlineQItemAcctStmt;
class OnlineQItemBrand;
class OnlineQItemChangePin;
class OnlineQItemClosing;
class OnlineQItemDataSync;
class OnlineQItemHBEmail;
class OnlineQItemPIEmail;
class OnlineQItemPayee;
class OnlineQItemPmt;
class OnlineQItemPmtInq;
class OnlineQItemProfile;
class OnlineQItemSignon;
class OnlineQItemTierDef;
class OnlineQItemXfer;

// Writes the request of one session, so that queue items need not know which protocol they speak.
//
// The session calls SetFileUIDs, lets the sign-on item and then the other items add themselves, and calls
// BuildRequest once; only then is the buffer complete. An Add that fails leaves nothing of its item in the
// request, and one that the protocol does not carry answers RPX_RETCD::kFailed.
class SendBuff {
 public:
  SendBuff() = default;
  SendBuff(const SendBuff&) = delete;
  SendBuff& operator=(const SendBuff&) = delete;
  virtual ~SendBuff() = default;

  // Chooses among the protocol's layouts of a request, if it has several.
  virtual void SetOutputMode(int16_t /*mode*/) {}

  virtual const uint8_t* GetBufferPtr() const = 0;
  // The room allocated, in bytes.
  virtual size_t GetBufferSize() const = 0;
  // The length of the request so far.
  virtual size_t GetBufferOffset() const = 0;
  // Appends bytes as they are. Recovery writes a whole saved request this way, in place of items.
  virtual RPX_RETCD WriteRaw(std::span<const uint8_t> bytes) = 0;

  virtual RPX_RETCD AddSignon(OnlineQItemSignon& item) = 0;
  virtual RPX_RETCD AddPinChange(OnlineQItemChangePin& item) = 0;
  virtual RPX_RETCD AddStatementRequest(OnlineQItemAcctStmt& item) = 0;
  virtual RPX_RETCD AddTransfer(OnlineQItemXfer& item) = 0;
  virtual RPX_RETCD AddStatementClosing(OnlineQItemClosing& item) = 0;
  virtual RPX_RETCD AddHBEmail(OnlineQItemHBEmail& item) = 0;
  virtual RPX_RETCD AddCCStatementClosing(OnlineQItemClosing& item) = 0;
  virtual RPX_RETCD AddPayee(OnlineQItemPayee& item) = 0;
  virtual RPX_RETCD ModifyPayee(OnlineQItemPayee& item) = 0;
  virtual RPX_RETCD DeletePayee(OnlineQItemPayee& item) = 0;
  virtual RPX_RETCD AddPayment(OnlineQItemPmt& item) = 0;
  virtual RPX_RETCD ModifyPayment(OnlineQItemPmt& item) = 0;
  virtual RPX_RETCD CancelPayment(OnlineQItemPmt& item) = 0;
  virtual RPX_RETCD AddPaymentInquiry(OnlineQItemPmtInq& /*item*/) { return RPX_RETCD::kFailed; }
  virtual RPX_RETCD AddPIEmail(OnlineQItemPIEmail& item) = 0;
  virtual RPX_RETCD AddAccountInfoRequest(OnlineQItemAcctInfo& item) = 0;
  virtual RPX_RETCD AddProfileRequest(OnlineQItemProfile& item) = 0;
  virtual RPX_RETCD AddBrandRequest(OnlineQItemBrand& item) = 0;
  virtual RPX_RETCD AddTierDefRequest(OnlineQItemTierDef& item) = 0;
  virtual RPX_RETCD AddSyncRequest(OnlineQItemDataSync& item) = 0;

  virtual void SetFileUIDs(std::string_view new_file_uid, std::string_view old_file_uid) = 0;
  [[nodiscard]] virtual EBStatus BuildRequest() = 0;

  // The request so far. Valid until the next write.
  std::span<const uint8_t> Bytes() const { return {GetBufferPtr(), GetBufferOffset()}; }
};

}  // namespace zentor
