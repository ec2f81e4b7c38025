#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/directory/institutions/ol_bank_logo_info.h"

namespace zentor {

// The local file of one logo. AppClass::NewOlLogoData makes the objects.
class OlLogoData {
 public:
  virtual ~OlLogoData() = default;

  virtual bool Exists(BID bid, const OlBankLogoInfo& logo);
  // Writes the image that was set. False when there is none, or it could not be written whole.
  [[nodiscard]] virtual bool Save();

  void SetImage(BID bid, const OlBankLogoInfo& logo, std::vector<uint8_t> image);

 protected:
  // Empty when the logo can have no file.
  virtual std::string BuildFileName(BID bid, const OlBankLogoInfo& logo) const;

 private:
  BID m_bid = kNoBID;
  std::optional<OlBankLogoInfo> m_logo;
  std::vector<uint8_t> m_image;
};

}  // namespace zentor
