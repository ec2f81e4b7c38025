#include "testbank/https_server.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

#include <httplib.h>
#include <openssl/ssl.h>

#include "testbank/certificates.h"
#include "testbank/site.h"

namespace zentor::testbank {
namespace {

constexpr auto kLongestStall = std::chrono::minutes(10);

void StallWhileConnected(httplib::DataSink& sink) {
  const auto end = std::chrono::steady_clock::now() + kLongestStall;
  while (sink.is_writable() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void Send(const Reply& reply, httplib::Response& response) {
  response.status = reply.status;
  if (reply.delivery == Reply::Delivery::kWhole) return response.set_content(reply.body, reply.content_type);

  // The whole length is announced, and the connection then closed short of it.
  response.set_content_provider(reply.body.size(), reply.content_type,
                                [reply](size_t, size_t, httplib::DataSink& sink) {
                                  if (reply.delivery == Reply::Delivery::kHalf) {
                                    sink.write(reply.body.data(), reply.body.size() / 2);
                                  }
                                  if (reply.delivery == Reply::Delivery::kStalled) StallWhileConnected(sink);
                                  return false;
                                });
}

}  // namespace

HttpsServer::HttpsServer(const Certificates& certificates)
    : m_server(std::make_unique<httplib::SSLServer>(certificates.server_certificate.get(),
                                                    certificates.server_key.get())) {
  m_server->set_tcp_nodelay(true);
  m_server->set_keep_alive_max_count(1);
}

HttpsServer::~HttpsServer() = default;

bool HttpsServer::OfferOnly(std::string_view offer) {
  struct Offer {
    std::string_view name;
    int version;
    const char* ciphers;
  };
  static constexpr Offer kOffers[] = {
      {"tls1.0", TLS1_VERSION, "ALL"},
      {"tls1.1", TLS1_1_VERSION, "ALL"},
      {"no-forward-secrecy", TLS1_2_VERSION, "AES128-SHA"},
      {"null-cipher", TLS1_2_VERSION, "eNULL"},
  };
  const auto* const found = std::ranges::find(kOffers, offer, &Offer::name);
  if (found == std::end(kOffers)) return false;
  SSL_CTX* const context = m_server->ssl_context();
  // Below TLS 1.2 and without encryption nothing is allowed at the library's usual security level.
  SSL_CTX_set_security_level(context, 0);
  return SSL_CTX_set_min_proto_version(context, found->version) == 1 &&
         SSL_CTX_set_max_proto_version(context, found->version) == 1 &&
         SSL_CTX_set_cipher_list(context, found->ciphers) == 1;
}

std::optional<uint16_t> HttpsServer::Bind(uint16_t port) {
  const std::string address(kLoopback);
  if (port != 0) return m_server->bind_to_port(address, port) ? std::optional(port) : std::nullopt;
  const int chosen = m_server->bind_to_any_port(address);
  return chosen > 0 ? std::optional(static_cast<uint16_t>(chosen)) : std::nullopt;
}

void HttpsServer::Serve(Site& site) {
  const auto answer = [&site](const httplib::Request& request, httplib::Response& response) {
    Send(site.Answer(request.path, request.body), response);
    // To the same place, so that a client that follows it is seen asking twice.
    if (response.status == Reply::kTemporaryRedirect) response.set_header("Location", request.path);
  };
  m_server->Get(".*", answer).Post(".*", answer).listen_after_bind();
}

}  // namespace zentor::testbank
