#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "testbank/certificates.h"
#include "testbank/https_server.h"
#include "testbank/site.h"

namespace zentor::testbank {
namespace {

constexpr int kWrongArguments = 2;

struct Options {
  std::string folder;
  uint16_t port = 0;
  Hub::Options customer{.user = "alice", .pin = "tiger123"};
  bool wrong_host = false;
  std::string tls;
  std::vector<std::string> orders;
};

int Serve(const Options& options) {
  const Certificates certificates =
      Certificates::Make(options.wrong_host ? "DNS:elsewhere.example" : "DNS:localhost,IP:127.0.0.1",
                         options.tls.empty() ? Certificates::ServerKey::kEc : Certificates::ServerKey::kRsa);
  HttpsServer server(certificates);
  if (!options.tls.empty() && !server.OfferOnly(options.tls)) {
    std::cerr << "zentor-testbank: --tls " << options.tls << " is not understood. See --help.\n";
    return kWrongArguments;
  }
  const std::optional<uint16_t> port = server.Bind(options.port);
  if (!port) {
    std::cerr << "zentor-testbank: Port " << options.port
              << " is not free. Name another, or leave --port out.\n";
    return EXIT_FAILURE;
  }

  Journal journal(options.folder);
  journal.WriteFile("ca.pem", certificates.authority_pem);
  Site site(fmt::format("https://{}:{}", HttpsServer::kLoopback, *port), options.customer, journal);
  for (const std::string& order : options.orders) {
    if (site.Obey(Order(order))) continue;
    std::cerr << "zentor-testbank: The order \"" << order << "\" is not understood. See --help.\n";
    return kWrongArguments;
  }

  std::cout << site.OfxUrl() << std::endl;
  server.Serve(site);
  return EXIT_FAILURE;
}

int Main(int argc, char** argv) {
  Options options;
  CLI::App parser{
      "A small bank for trying Zentor out. It serves HTTPS on loopback, and prints its OFX URL when it is "
      "ready. Like a bank that holds to the standard, it refuses with HTTP 400 an OFX request whose grammar "
      "is "
      "wrong.",
      "zentor-testbank"};
  parser
      .add_option("--dir", options.folder,
                  "Where it writes ca.pem, requests/, payments.tsv and transfers.tsv")
      ->required();
  parser.add_option("--port", options.port, "The port (default: a free one)");
  parser.add_option("--user", options.customer.user, "The customer's user ID")->capture_default_str();
  parser.add_option("--pin", options.customer.pin, "The customer's PIN")->capture_default_str();
  parser.add_flag("--wrong-host", options.wrong_host, "Show a certificate that names another host");
  parser.add_option("--tls", options.tls,
                    "Offer only tls1.0, tls1.1, no-forward-secrecy (AES128-SHA) or null-cipher");
  parser.add_option("--order", options.orders, "An order, as below; may be repeated")
      ->allow_extra_args(false);
  parser.footer(std::string(Order::kHelp));
  try {
    parser.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return parser.exit(error) == 0 ? EXIT_SUCCESS : kWrongArguments;
  }
  return Serve(options);
}

}  // namespace
}  // namespace zentor::testbank

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return zentor::testbank::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zentor-testbank: cannot go on: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
