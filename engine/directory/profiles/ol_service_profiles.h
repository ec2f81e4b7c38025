// The small profiles inside the banking and interbank message sets, as a stored profile keeps them.
#pragma once

#include <cstdint>

#include "engine/directory/tag_storable.h"
#include "platform/ofx/objects/oe_message_set_versions.h"

namespace zentor {

// As a number of days withdrawn: the money leaves the account when the payment is sent.
inline constexpr int16_t kWithdrawnWhenSent = -1;

// The end of the processing day is not stored, here or for stopped checks.
class OlXferProfile : public OEXferProfile, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  void InitAsTemp();
};

class OlStopCheckProfile : public OEStopCheckProfile, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;
};

class OlEMailProfile : public OEEMailProfile, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;
};

}  // namespace zentor
