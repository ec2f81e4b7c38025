/*
 * Converts one logo description between its stored tags, the key and value texts of the bank list
 * and a log line, and derives the logo's file name. Reading tags starts from the defaults, whereas
 * SetProperty changes one field at a time and so builds up a record over several calls.
 */
#include "engine/directory/institutions/ol_bank_logo_info.h"

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/directory/institutions/directory_text.h"
#include "engine/directory/tag_storable.h"

namespace zentor {
namespace {

using namespace directory_text;

// These numbers are written into stored records, so changing one makes existing records read
// wrongly.
enum class LogoTag : uint16_t {
  kType = 40,
  kSize = 41,
  kColors = 42,
  kFromFile = 43,
  kTimeStamp = 44,
  kResourceID = 45,
};

constexpr size_t kFileNameLength = 8;
constexpr size_t kResourceIDWidth = 10;

}  // namespace

// The reset makes a tag that is absent from the record mean the default, not a value left from an
// earlier read.
void OlBankLogoInfo::operator<<(TagBuff& body) {
  *this = {};
  for (const TagItem& item : body.Items()) {
    switch (item.Tag<LogoTag>()) {
      case LogoTag::kType: item.Read(kind.type); break;
      case LogoTag::kSize: item.Read(kind.size); break;
      case LogoTag::kColors: item.Read(kind.colors); break;
      case LogoTag::kFromFile: item.Read(from_file); break;
      case LogoTag::kTimeStamp: item.Read(time_stamp); break;
      case LogoTag::kResourceID: item.Read(resource_id); break;
    }
  }
}

void OlBankLogoInfo::operator>>(TagBuff& body) const {
  body.Write(LogoTag::kType, AsShort(kind.type));
  body.Write(LogoTag::kSize, AsShort(kind.size));
  body.Write(LogoTag::kColors, AsShort(kind.colors));
  body.WriteFlag(LogoTag::kFromFile, from_file);
  body.Write(LogoTag::kTimeStamp, time_stamp);
  body.Write(LogoTag::kResourceID, resource_id);
}

void OlBankLogoInfo::DumpRec(AppIO& file) const {
  LogText(file, fmt::sprintf(
                    "\n            Logo - Size: %s, Color: %s, Type: %s, File: %s, TimeStamp: %s, resID: %d",
                    Name(kind.size, {"All", "60x100", "67x200", "35x175"}),
                    Name(kind.colors, {"All", "Mono", "16", "256"}), Name(kind.type, {"All", "Logo"}),
                    Name(from_file), time_stamp.View(), resource_id));
}

void OlBankLogoInfo::SetProperty(std::string_view key, std::string_view value) {
  if (Same(key, "Type")) {
    if (Same(value, "Logo")) kind.type = ONLINE_BANK_FILE_TYPE::kLogo;
  } else if (Same(key, "Size")) {
    using enum ONLINE_LOGO_SIZE;
    // An unknown size keeps the current one, and so does an unknown colour depth below.
    kind.size = Choice(value, {{"60x100", k60x100}, {"67x200", k67x200}, {"35x175", k35x175}}, kind.size);
  } else if (Same(key, "Colors")) {
    using enum ONLINE_COLOR_BITS;
    kind.colors = Choice(value, {{"Mono", kMonochrome}, {"16", k16Colors}, {"256", k256Colors}}, kind.colors);
  } else if (Same(key, "Stamp")) {
    time_stamp = value;
  } else if (Same(key, "LogoRc")) {
    resource_id = AsShort(Number(value, kResourceIDWidth));
    // A resource number marks the logo as the host's own, which stops GetLogoFileName from giving
    // a file name for it.
    from_file = false;
  }
}

std::string OlBankLogoInfo::FormatLogoFileName(BID bid) const {
  const std::string name = fmt::sprintf("%05d%01d%01d%01d", ToNumber(bid), ToNumber(kind.colors),
                                        ToNumber(kind.size), ToNumber(kind.type));
  // BID 123 with the digits 2, 1 and 1 gives "00123211". BID 123456 would make nine characters, so
  // the result is empty rather than a name of the wrong length.
  return name.size() == kFileNameLength ? name : "";
}

}  // namespace zentor
