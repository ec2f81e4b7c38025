#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ofx/objects/oe_data_obj.h"
#include "testbank/reply.h"

namespace zentor::testbank {

// A branding server that knows a few banks, all in one marketing tier.
class BrandingServer {
 public:
  static constexpr std::string_view kPath = "/ZT1500/fib.dll";

  // Its BID is also its FID.
  struct Brand {
    uint32_t bid;
    std::string name;
    std::string profile_url;
    std::string protocol = "0";
    std::string marketing_url{};
    std::string move_message{};  // While it is set, a change of provider is announced.
    std::string move_url{};      // The new provider's profile address, when it is not profile_url.
    OEDateTime updated{2024, 1, 1};
  };

  explicit BrandingServer(std::vector<Brand> brands) : m_brands(std::move(brands)) {}

  Reply Answer(std::string_view request) const;
  // Changes a brand. False for a key or a bank that it does not have.
  [[nodiscard]] bool Change(std::string_view key, std::string_view value, uint32_t bid);
  // Whether it names the bank's protocol OFX.
  bool SpeaksOfx(uint32_t bid) const;

 private:
  void AnswerBranding(const OEDataObj& request, OEDataObj& transaction) const;

  std::vector<Brand> m_brands;
};

}  // namespace zentor::testbank
