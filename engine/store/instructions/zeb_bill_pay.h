#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/instructions/zeb_online_instruction.h"

namespace zentor {

class AppIO;
struct FixRecordBatch;
enum class FR_RET_ENUM : int32_t;

struct STD_MERCHANT_INFO {
  int16_t has_merchant_list = 0;  // 1 once standard merchants have been received.
  int16_t reserved = 0;           // Read and written back unchanged.
};

// The stored bill payments, and the two small records of the bill-payment service.
class ZEBBillPay : public ZEBOnlineInstruction {
 public:
  explicit ZEBBillPay(std::string_view file = {});

  RecordType GetStorageType() const override;
  std::unique_ptr<OnlineInstruction> NewOnlineInstruction() const override;

  // The stored payment's local state; 0 when there is no such payment.
  static LocalState GetTxElectronicType(RegisterID id);

  // Takes `count` RPX payment ids and returns the first. Negative when the store has none to give.
  [[nodiscard]] int32_t GetNextRPXPmtId(int16_t count);
  // The ids that are free, without taking any.
  RPXIdRange PeekNextRPXPmtId();
  // The highest RPX id among the stored payments; 0 when none has one.
  int32_t FindHighestIds();

  // The first check number that the user chose for a payment account, until the service confirms it.
  std::optional<int16_t> GetInitialCheckNumInfo(BankHandle bank, std::string_view account_number,
                                                EBAccountType type);
  [[nodiscard]] bool SetInitialCheckNumInfo(BankHandle bank, std::string_view account_number,
                                            EBAccountType type, int16_t check_number);
  [[nodiscard]] bool DeleteInitialCheckNumInfo(BankHandle bank, std::string_view account_number,
                                               EBAccountType type);

  // Zeros when nothing is stored.
  STD_MERCHANT_INFO GetStdMerchantInfo();
  [[nodiscard]] bool SetStdMerchantInfo(const STD_MERCHANT_INFO& info);

  // Leaves each payment, or each that is paid through `bank`, with the local state of a new obsolete one.
  // False when one could not be rewritten; the others still are.
  [[nodiscard]] bool MarkExistingPmtsObsolete();
  [[nodiscard]] bool MarkExistingPmtsObsolete(BID bank);

  // Rewrites the payments of the previous data version. False when one could not be written; its old
  // record then stays.
  [[nodiscard]] bool ConvertPmtsV5ToV6();

  // Writes a payment record as text. False for a record of any other type.
  static bool DumpRec(RecordType type, ByteSpan body, AppIO& out);
  // Says whether a walk over the whole store keeps the payment record that it stands on.
  static FR_RET_ENUM FixRecord(FixRecordBatch& batch);

 protected:
  BID BankOfAccount(AcctRef account) const override;
  std::optional<int32_t> TakeRPXTransUID() override;

 private:
  std::string BuildRecDescInitialCheckNum(BankHandle bank, std::string_view account_number,
                                          EBAccountType type);
  [[nodiscard]] bool ConvertPayment(uint32_t rpx_id, RegisterID id, ByteSpan old_history);
};

}  // namespace zentor
