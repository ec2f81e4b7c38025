#pragma once

#include <cstdint>
#include <memory>

#include "engine/store/instructions/zeb_online_instruction.h"

namespace zentor {

class OlXfer;

// The stored transfers.
class ZEBXfer : public ZEBOnlineInstruction {
 public:
  explicit ZEBXfer(std::string_view file = {});

  RecordType GetStorageType() const override;
  std::unique_ptr<OnlineInstruction> NewOnlineInstruction() const override;

  // The stored transfer's local state; 0 when there is no such transfer.
  static LocalState GetTxElectronicType(RegisterID id);

  // Deletes the previous data version's transfers that were never sent. The others, and any that cannot be
  // read, stay for GetOldXfer. False when the host makes no transfer objects.
  [[nodiscard]] virtual bool ConvertTransferV5toV6();

  // Reads a transfer of the previous data version by its record id. False when there is none.
  [[nodiscard]] bool GetOldXfer(Position position, uint32_t record_id, OlXfer& target);

 protected:
  BID BankOfAccount(AcctRef account) const override;
  std::optional<int32_t> TakeRPXTransUID() override;
};

}  // namespace zentor
