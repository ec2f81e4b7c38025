/*
 * Sets up one test bank from the command line and runs it until its server returns. Main turns the
 * arguments into Options, and Serve then works in a fixed order: folder, ledger, certificates,
 * port, journal, site, and only then the orders and the URL. Whether the ledger already has
 * entries decides between a new bank and one that goes on, and in the second case TakeStart fills
 * the options from the first entry before they are used. Failures are told on stderr, so stdout
 * carries the URL once the bank is ready.
 */
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/os/text.h"
#include "testbank/certificates.h"
#include "testbank/clock.h"
#include "testbank/https_server.h"
#include "testbank/saved_ledger.h"
#include "testbank/site.h"

namespace zentor::testbank {
namespace {

// Also returned when the options contradict what the folder's ledger holds, while trouble with the
// folder, the port or the ledger's contents later on gives EXIT_FAILURE.
constexpr int kWrongArguments = 2;

// Port 0 stands for no port given, and an empty tls for no limit on what the server offers.
struct Options {
  std::string folder;
  uint16_t port = 0;
  Hub::Options customer{.user = "alice", .pin = "tiger123"};
  bool wrong_host = false;
  bool not_yet_valid = false;
  std::string tls;
  std::vector<std::string> orders;
};

// TakeStart demands this entry at the front of a used ledger, with its fields in the order in
// which Serve notes them.
constexpr std::string_view kStartEntry = "start";  // The port, the user and the PIN.

void Complain(std::string_view sentence) {
  std::cerr << "zentor-testbank: " << sentence << "\n";
}

// A folder that a bank used before holds its customer and its port, which the options may not contradict.
bool TakeStart(const SavedLedger::Entry& start, bool customer_given, Options& options) {
  // The count is checked before the fields are indexed, since a shorter entry would be read past
  // its end.
  if (start.kind != kStartEntry || start.fields.size() != 3) {
    Complain(fmt::format("The bank's ledger in {} does not begin as it should.", options.folder));
    return false;
  }
  const std::string& user = start.fields[1];
  const std::string& pin = start.fields[2];
  // Options that repeat the stored user and PIN pass. Without either option nothing is compared,
  // so a bank made with another customer is not refused because of the defaults.
  if (customer_given && (user != options.customer.user || pin != options.customer.pin)) {
    Complain(
        fmt::format("The bank in {} goes on with its customer {} and the PIN that they had. Leave out "
                    "--user and --pin, or name another --dir.",
                    options.folder, user));
    return false;
  }
  options.customer = {.user = user, .pin = pin};
  // A port on the command line wins for this run only. The start entry is not written again, so a
  // bank first bound to 8443 and once run with --port 9000 returns to 8443 when --port is left
  // out.
  if (options.port == 0) options.port = static_cast<uint16_t>(LeadingNumber(start.fields[0]));
  return true;
}

// Takes the options by value because TakeStart overwrites the customer and perhaps the port.
int Serve(Options options, bool customer_given, bool port_given) {
  std::error_code error;
  // An existing path that is no directory raises no error by itself, so one is made up here and
  // the single report below covers it. If the check itself fails, creation is skipped and that
  // first error is kept.
  if (std::filesystem::exists(options.folder, error) &&
      !std::filesystem::is_directory(options.folder, error)) {
    error = std::make_error_code(std::errc::not_a_directory);
  } else if (!error) {
    std::filesystem::create_directories(options.folder, error);
  }
  if (error) {
    Complain(fmt::format("The folder {} cannot be used: {}.", options.folder, error.message()));
    return EXIT_FAILURE;
  }
  SavedLedger ledger;
  std::string complaint;
  if (!ledger.Open(options.folder, complaint)) {
    Complain(fmt::format("{}. Name another --dir.", complaint));
    return EXIT_FAILURE;
  }
  // Settled before the start entry is noted below, after which a new ledger would no longer look
  // empty.
  const bool going_on = !ledger.Entries().empty();
  if (going_on && !TakeStart(ledger.Entries().front(), customer_given, options)) return kWrongArguments;

  // Limiting --tls brings an RSA key, because AES128-SHA exchanges keys by RSA and cannot work
  // with an EC certificate.
  const Certificates certificates =
      Certificates::Make(options.wrong_host ? "DNS:elsewhere.example" : "DNS:localhost,IP:127.0.0.1",
                         options.tls.empty() ? Certificates::ServerKey::kEc : Certificates::ServerKey::kRsa,
                         !options.not_yet_valid);
  HttpsServer server(certificates);
  if (!options.tls.empty() && !server.OfferOnly(options.tls)) {
    Complain(fmt::format("--tls {} is not understood. See --help.", options.tls));
    return kWrongArguments;
  }
  const std::optional<uint16_t> port = server.Bind(options.port, complaint);
  if (!port) {
    // A port that came from the ledger was not named by the user, so the message says where it
    // came from.
    Complain(port_given || !going_on
                 ? complaint
                 : fmt::format("The bank in {} keeps its port {}, which is not free. Stop what uses it, "
                               "or name another --port.",
                               options.folder, options.port));
    return EXIT_FAILURE;
  }

  // Made only once the port is bound, so a run that cannot have its port ends before it writes
  // ca.pem.
  Journal journal(options.folder, going_on ? Journal::Start::kGoingOn : Journal::Start::kNew);
  journal.WriteFile("ca.pem", certificates.authority_pem);
  // The site is built under a clock hold at the time of the bank's first start, also on later
  // runs, and the hold is moved off before the ledger is replayed.
  const std::time_t started = going_on ? ledger.Entries().front().time : std::time(nullptr);
  ClockHold hold(started);
  Site site(fmt::format("https://{}:{}", HttpsServer::kLoopback, *port), options.customer, journal, ledger);
  hold.Move(std::nullopt);
  if (!going_on) {
    // Notes the port that was bound, not the 0 that may have been asked for, so that the next run
    // can come back to it.
    ledger.Note({std::string(kStartEntry),
                 started,
                 {std::to_string(*port), options.customer.user, options.customer.pin}});
  }
  if (!site.GoOn(complaint)) {
    Complain(fmt::format("The bank cannot go on: {}.", complaint));
    return EXIT_FAILURE;
  }
  // Orders follow GoOn, so they meet the bank as its ledger left it. If a new bank refuses one,
  // its ledger is removed, or the next run would take itself for one that goes on.
  if (const std::optional<std::string> refused = site.Obey(options.orders)) {
    Complain(fmt::format("{} See --help.", *refused));
    // A bank that has not opened leaves nothing to go on from.
    if (!going_on) std::filesystem::remove(fmt::format("{}/{}", options.folder, SavedLedger::kName), error);
    return kWrongArguments;
  }

  // The flush of std::endl matters to a program that reads the URL through a pipe and waits for
  // it.
  std::cout << site.OfxUrl() << std::endl;
  server.Serve(site);
  return EXIT_FAILURE;
}

int Main(int argc, char** argv) {
  Options options;
  CLI::App parser{
      "A small bank for trying Zentor out. It serves HTTPS on loopback, and prints its OFX URL when it is "
      "ready. Like a bank that holds to the standard, it refuses with HTTP 400 an OFX request whose grammar "
      "is wrong. Like a real bank it never forgets: started again on the same --dir, it goes on from its "
      "ledger, with its customer, on its port, and carries out no order twice; orders given then are new.",
      "zentor-testbank"};
  parser
      .add_option(
          "--dir", options.folder,
          "Where it keeps its ledger and writes ca.pem, requests/, payments.tsv, transfers.tsv, mail.tsv and "
          "the hub's statements.tsv, and each server's own payments.tsv, transfers.tsv and mail.tsv in ofx/, "
          "ofx2/ and hub/")
      ->required();
  parser.add_option("--port", options.port,
                    "The port (default: the one it had on this --dir, else a free one)");
  parser.add_option("--user", options.customer.user, "The customer's user ID")->capture_default_str();
  parser.add_option("--pin", options.customer.pin, "The customer's PIN")->capture_default_str();
  parser.add_flag("--wrong-host", options.wrong_host, "Show a certificate that names another host");
  parser.add_flag("--not-yet-valid", options.not_yet_valid, "Show a certificate that is valid from tomorrow");
  parser.add_option("--tls", options.tls,
                    "Offer only tls1.0, tls1.1, no-forward-secrecy (AES128-SHA) or null-cipher");
  // Without this, an option that fills a vector would also swallow the arguments after its first
  // value.
  parser.add_option("--order", options.orders, "An order, as below; may be repeated")
      ->allow_extra_args(false);
  parser.footer(std::string(Order::kHelp));
  parser.set_version_flag("--version", std::string("zentor-testbank ") + ZENTOR_VERSION,
                          "Print the version and exit");
  try {
    parser.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version too, with exit code 0, and parser.exit prints what
    // they ask for.
    if (error.get_exit_code() == 0) return parser.exit(error);
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
      Complain("--port takes a number from 0 to 65535. See --help.");
    } else {
      Complain(fmt::format("{}. See --help.", error.what()));
    }
    return kWrongArguments;
  }
  // The user and PIN have defaults, so only the counts tell whether they were given. For the port,
  // --port 0 is the same as none.
  return Serve(options, parser.count("--user") + parser.count("--pin") > 0, options.port != 0);
}

}  // namespace
}  // namespace zentor::testbank

int main(int argc, char** argv) {
  // Writing to a connection that the client has closed would otherwise end the whole process.
  // Ignored, the signal turns into a failed write.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return zentor::testbank::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zentor-testbank: cannot go on: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
