#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session/recovery/error_recovery.h"

namespace zentor {

class OEDataObj;

// Ties a queue item to the TRNUID under which it was sent. The record keeps only the TRNUID's CRC; the text
// comes back from the saved request.
struct OfxRequestItem {
  std::string trans_uid;
  uint16_t item_type = 0;
  uint32_t item_id = 0;
  uint32_t trans_uid_crc = 0;
};

// The recovery record of an OFX transmission. The request is sent again with the same file UID and TRNUIDs,
// by which the bank recognises what it has already done.
class OfxErrorRecovery : public ErrorRecovery {
 public:
  using ErrorRecovery::ErrorRecovery;

  void AddRequestItem(uint16_t item_type, uint32_t item_id, std::string_view trans_uid) override;
  // For a loaded record, finds nothing until RebuildRequest has read the saved request.
  std::optional<std::string> FindRequestItem(uint16_t item_type, uint32_t item_id) const override;

  bool SaveTransmission(const SendBuff& request) override;
  void DeleteTransmission() override;
  // Fails when the saved request changes the PIN and `access` has no new one, or the other way round.
  EBStatus RebuildRequest(SendBuff& out, const OlAccessInfo& access, TimeValue& session_time) override;
  TransmissionCheck CheckTransmission() override;
  int32_t ComputeChecksum(const SendBuff& request) const override;

  // For a host that re-encrypts stored records: takes in the request entry at the cursor of `record`.
  void AddNestedTagReEncryption(TagBuff& record);

 protected:
  bool ReadRecordTag(const TagItem& item) override;
  void AddToTagBuff(TagBuff& body) const override;

 private:
  static int32_t ChecksumOf(std::string_view request);
  void ReadRequestItem(const TagItems& fields);
  OfxRequestItem* FindByCrc(uint32_t crc);
  void RestoreTransUIDs(const OEDataObj& object);

  std::vector<OfxRequestItem> m_requests;
};

}  // namespace zentor
