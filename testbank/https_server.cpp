#include "testbank/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>

#include <fmt/format.h>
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

// Only SO_REUSEADDR: with SO_REUSEPORT a second bank could take a port that one holds, and the kernel would
// then share its connections out between the two.
void ClaimAlone(int socket) {
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// True when binding that port is refused for want of privileges, rather than because it is taken.
bool NeedsPrivileges(uint16_t port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, std::string(HttpsServer::kLoopback).c_str(), &address.sin_addr);
  const bool refused = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
                       (errno == EACCES || errno == EPERM);
  close(probe);
  return refused;
}

}  // namespace

HttpsServer::HttpsServer(const Certificates& certificates)
    : m_server(std::make_unique<httplib::SSLServer>(certificates.server_certificate.get(),
                                                    certificates.server_key.get())) {
  m_server->set_tcp_nodelay(true);
  m_server->set_keep_alive_max_count(1);
  m_server->set_socket_options(ClaimAlone);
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

std::optional<uint16_t> HttpsServer::Bind(uint16_t port, std::string& complaint) {
  const std::string address(kLoopback);
  const int bound =
      port != 0 ? (m_server->bind_to_port(address, port) ? port : -1) : m_server->bind_to_any_port(address);
  if (bound > 0) return static_cast<uint16_t>(bound);
  complaint = NeedsPrivileges(port)
                  ? fmt::format(
                        "Port {} needs privileges that the bank does not have. Name one above 1023, or "
                        "leave --port out.",
                        port)
                  : fmt::format("Port {} is not free. Name another, or leave --port out.", port);
  return std::nullopt;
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
