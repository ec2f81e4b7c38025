#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ofx/objects/oe_data_obj.h"
#include "testbank/reply.h"

namespace zentor::testbank {

// A branding server that knows one bank, the test bank, and one marketing tier.
class BrandingServer {
 public:
  static constexpr std::string_view kPath = "/ZT1500/fib.dll";
  static constexpr uint32_t kBID = 9500;

  explicit BrandingServer(std::string profile_url) : m_url(std::move(profile_url)) {}

  Reply Answer(std::string_view request) const;
  // False for a key that it does not have.
  [[nodiscard]] bool Change(std::string_view key, std::string_view value);

 private:
  void AnswerBranding(const OEDataObj& request, OEDataObj& transaction) const;
  void Describe(OEDataObj& details) const;

  OEDateTime m_updated{2024, 1, 1};
  std::string m_url;
  std::string m_name = "Zentor Test Bank";
  std::string m_protocol = "0";
  std::string m_marketing_url;
  std::string m_move_message;  // While it is set, a change of provider is announced.
};

}  // namespace zentor::testbank
