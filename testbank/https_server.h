#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class SSLServer;
}

namespace zentor::testbank {

class Site;
struct Certificates;

class HttpsServer {
 public:
  static constexpr std::string_view kLoopback = "127.0.0.1";

  explicit HttpsServer(const Certificates& certificates);
  ~HttpsServer();

  // What a weak bank offers in TLS, in place of the library's defaults: "tls1.0" or "tls1.1" (that version
  // alone), "no-forward-secrecy" (TLS 1.2 with AES128-SHA alone) or "null-cipher" (TLS 1.2 without
  // encryption). False for any other.
  bool OfferOnly(std::string_view offer);
  // Gives the port, which for 0 is a free one; nothing, with the sentence that says why, for a port that is
  // taken or needs privileges.
  std::optional<uint16_t> Bind(uint16_t port, std::string& complaint);
  // Returns only when the server has failed.
  void Serve(Site& site);

 private:
  std::unique_ptr<httplib::SSLServer> m_server;
};

}  // namespace zentor::testbank
