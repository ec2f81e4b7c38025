#include "engine/core/account_fields.h"

#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "platform/os/text.h"

namespace zentor {

bool SameBankName(std::string_view a, std::string_view b, size_t width, NameComparison comparison) {
  a = Cut(a, width);
  b = Cut(b, width);
  return comparison == NameComparison::kByHost ? TheAppUtil().CompareText(a, b) == 0 : a == b;
}

}  // namespace zentor
