#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/core/stretchy_string.h"
#include "engine/directory/institutions/directory_object.h"
#include "engine/directory/institutions/directory_types.h"

namespace zentor {

// One logo of an institution. Its properties are Type, Size, Colors, Stamp and LogoRc.
struct OlBankLogoInfo final : EBNestedObject {
  void operator<<(TagBuff& body) override;
  void operator>>(TagBuff& body) const override;
  void DumpRec(AppIO& file) const override;
  void SetProperty(std::string_view key, std::string_view value) override;

  // Eight digits: five of the BID, then the colours, size and type. Empty when they do not fit.
  std::string FormatLogoFileName(BID bid) const;

  LogoKind kind;
  bool from_file = true;  // Else it is a resource of the host.
  StretchyString time_stamp;
  int16_t resource_id = 0;
};

using OlBankLogoList = OlBankSubList<OlBankLogoInfo, 114>;

}  // namespace zentor
