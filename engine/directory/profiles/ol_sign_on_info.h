#pragma once

#include <string_view>

#include "engine/directory/tag_storable.h"
#include "platform/ofx/objects/oe_profile.h"

namespace zentor {

// The one realm of a stand-in profile.
inline constexpr std::string_view kTempRealm = "TEMPREALM";

// A realm's password rules, as a stored profile keeps them.
class OlSignOnInfo : public OESignOnInfo, public TagStorable {
 public:
  [[nodiscard]] bool SaveToTagBuff(TagBuff& body) override;
  void RestoreFromTagBuff(TagBuff& body) override;

  // Takes the rules of the stand-in realm: one to ten digits or letters.
  void InitAsTemp();
};

}  // namespace zentor
