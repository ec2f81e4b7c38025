#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ofx/net/oe_net_access.h"

namespace zentor {

// The network, on libcurl. It speaks HTTPS alone, at TLS 1.2 or later with forward-secret ciphers, always
// verifies the server and its name, and never follows the redirect of a post.
//
// Each request has a connection of its own: on a reused one that turns out to be dead, libcurl would post a
// second time without telling.
class CurlNetAccess final : public OENetAccess {
 public:
  static constexpr size_t kMaxAnswerBytes = kMaxOfxFileBytes;

  void SetUserAgent(std::string_view user_agent) override { m_user_agent = user_agent; }
  // The file of trusted certificates; empty for the system's.
  void SetHostString(std::string_view text) override { m_ca_file = text; }
  void SetLogCallback(OELogCallback callback) override { m_log = callback; }
  void SetSessionCallback(OESessionCallback callback) override { m_report = callback; }
  OENetStatus Open() override;
  OENetStatus Close() override { return OENetStatus::kOk; }
  std::unique_ptr<OENetRequest> NewRequest() override;
  void SetOpenParameter(uintptr_t /*parameter*/) override {}
  // libcurl's code for the last exchange.
  uint32_t GetErrorDetail() const override { return m_last_code; }

 private:
  class Request;

  std::string m_user_agent;
  std::string m_ca_file;
  OELogCallback m_log = nullptr;
  OESessionCallback m_report = nullptr;
  uint32_t m_last_code = 0;
};

}  // namespace zentor
