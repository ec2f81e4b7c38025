#include "engine/store/instructions/zeb_xfer.h"

#include <optional>
#include <tuple>

#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {

ZEBXfer::ZEBXfer(std::string_view file) : ZEBOnlineInstruction(RecordType::kTransfer, file) {}

RecordType ZEBXfer::GetStorageType() const {
  return RecordType::kTransfer;
}

std::unique_ptr<OnlineInstruction> ZEBXfer::NewOnlineInstruction() const {
  return TheAppClass().NewOlXfer();
}

BID ZEBXfer::BankOfAccount(AcctRef account) const {
  return EBCache::AcctRefToBID(account);
}

std::optional<int32_t> ZEBXfer::TakeRPXTransUID() {
  return AsRPXTransUID(TheAppFileClass().GetNextXferID());
}

LocalState ZEBXfer::GetTxElectronicType(RegisterID id) {
  const std::optional<LocalState> cached = GetCachedTxType(RecordType::kTransfer, id);
  return cached ? *cached : ZEBXfer().GetTxType(id);
}

bool ZEBXfer::ConvertTransferV5toV6() {
  for (const StoredRecord& record : Walk(RecordType::kOldTransfer)) {
    const std::unique_ptr<OlXfer> transfer = TheAppClass().NewOlXfer();
    if (!transfer) return false;
    if (transfer->ConvertV5_V6(record.Items()) && transfer->IsPending()) {
      DeleteRecord({record.name.type, record.name.id, record.name.key});
    }
    TheAppUI().StepConversionProgress();
  }
  return true;
}

bool ZEBXfer::GetOldXfer(Position position, uint32_t record_id, OlXfer& target) {
  const std::optional<StoredRecord> record = Load({RecordType::kOldTransfer, record_id}, position);
  if (record) std::ignore = target.ConvertV5_V6(record->Items());  // What it does know has been taken.
  return record.has_value();
}

}  // namespace zentor
