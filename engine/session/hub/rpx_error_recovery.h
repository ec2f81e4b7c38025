#pragma once

#include <cstdint>
#include <string>

#include "engine/session/recovery/error_recovery.h"

namespace zentor {

// The recovery record of a bank that is reached through the hub. The request is kept as it was written, but
// for blanks in place of its PIN blocks, so that sending it again repeats every identifier in it.
class RpxErrorRecovery final : public ErrorRecovery {
 public:
  using ErrorRecovery::ErrorRecovery;

  bool SaveTransmission(const SendBuff& request) override;
  void DeleteTransmission() override;

  // Does not check the saved request's checksum: call CheckTransmission first.
  EBStatus RebuildRequest(SendBuff& out, const OlAccessInfo& access, TimeValue& session_time) override;

  TransmissionCheck CheckTransmission() override;

  // Leaves the sign-on record out, which differs from one transmission to the next.
  int32_t ComputeChecksum(const SendBuff& request) const override;

  // The saved request as it is, unchecked: kUsable, kNoFile or kUnreadable.
  [[nodiscard]] TransmissionCheck ReadTransmission(std::string& request) const;

 private:
  static int32_t Checksum(ByteSpan request);
  bool IsOwnRequest(std::string_view request) const;
};

}  // namespace zentor
