#include "engine/directory/institutions/ol_logo_data.h"

#include <utility>

#include "engine/core/ol_file.h"
#include "engine/host/host_text.h"

namespace zentor {

bool OlLogoData::Exists(BID bid, const OlBankLogoInfo& logo) {
  const std::string name = BuildFileName(bid, logo);
  return !name.empty() &&
         OlFile(name, OlFile::Kind::kBinary, OlFile::Access::kRead).Open(/*in_exe_dir=*/true);
}

bool OlLogoData::Save() {
  const std::string name = m_logo ? BuildFileName(m_bid, *m_logo) : "";
  if (name.empty()) return false;
  OlFile file(name, OlFile::Kind::kBinary, OlFile::Access::kWrite);
  return file.Open(/*in_exe_dir=*/true) && file.Write(m_image);
}

void OlLogoData::SetImage(BID bid, const OlBankLogoInfo& logo, std::vector<uint8_t> image) {
  m_bid = bid;
  m_logo = logo;
  m_image = std::move(image);
}

std::string OlLogoData::BuildFileName(BID bid, const OlBankLogoInfo& logo) const {
  const std::string digits = logo.FormatLogoFileName(bid);
  return digits.empty() ? digits : digits + DODGS(TextId::kLogoFileExtension);
}

}  // namespace zentor
