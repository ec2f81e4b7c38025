#include "testbank/site.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

#include <fmt/format.h>

#include "platform/os/text.h"
#include "testbank/clock.h"

namespace zentor::testbank {
namespace {

constexpr std::string_view kOfxPath = "/ofx";
constexpr std::string_view kOtherOfxPath = "/ofx2";
constexpr std::string_view kHubPath = "/hub";
constexpr std::string_view kOfxStart = "OFXHEADER";
constexpr std::string_view kMaintenancePage = "<html><body><h1>We will be back soon</h1></body></html>\n";

// The kinds of the ledger's entries that the site writes.
constexpr std::string_view kOrderEntry = "order";
constexpr std::string_view kFileOrderEntry = "file-order";  // A line of DIR/orders.
constexpr std::string_view kRequestEntry = "request";       // The path and the body.

// The exit code of a bank that was ordered to die.
constexpr int kDiedOnOrder = 3;

// Why an order that was not carried out was not, given `where`, if it was not on the command line.
std::string Unobeyed(std::string_view line, const Order& order, std::string_view where = {}) {
  if (order.Refusal().empty()) return fmt::format("The order \"{}\"{} is not understood", line, where);
  return fmt::format("The order \"{}\"{} is refused: {}", line, where, order.Refusal());
}

}  // namespace

struct Site::FaultKind {
  std::string_view name;
  bool bank_acts;
  Reply::Delivery delivery;
  int status = Reply::kOk;
};

Site::Site(std::string origin, const Hub::Options& options, Journal& journal, SavedLedger& ledger)
    : m_origin(std::move(origin)),
      m_journal(journal),
      m_ledger(ledger),
      m_ofx(OfxUrl(), options.user, options.pin, journal),
      m_other_ofx(m_origin + std::string(kOtherOfxPath), options.user, options.pin, journal),
      // A bank that moves from the hub to OFX keeps its customers' accounts.
      m_hub_profile(m_origin + std::string(kHubPath), options.user, options.pin, journal,
                    [](int customer) -> std::optional<Ledger::Numbers> {
                      if (customer == 0) return std::nullopt;  // The anonymous visitor.
                      const auto user = static_cast<size_t>(customer);
                      return Ledger::Numbers{std::string(RpxBank::kRoutingNumber),
                                             RpxBank::AccountNumber(user, 1),
                                             RpxBank::AccountNumber(user, 2)};
                    }),
      m_branding(
          {{9500, "Zentor Test Bank", OfxUrl(), "0", m_origin + std::string(Downloads::kMarketingIndexPath)},
           {7001, "Test RPX Bank", m_origin + std::string(kHubPath), "1"},
           {7002, "Test Card Service", m_origin + std::string(kHubPath), "3"}}),
      m_hub(
          options,
          [&journal](const RpxBank::Payment& payment) {
            journal.NotePayment(kHubPath, payment.id, payment.account, payment.payee,
                                OEPrecisionInteger(payment.cents, 2).ToString(), "20" + payment.due,
                                payment.cancelled ? "cancelled" : "paid");
          },
          [&journal](const RpxBank::FundsTransfer& transfer) {
            journal.NoteTransfer(kHubPath, transfer.id, transfer.from, transfer.to,
                                 OEPrecisionInteger(transfer.cents, 2).ToString(), "posted");
          },
          [&journal](const RpxBank::Entry& entry) {
            journal.NoteEntry(kHubPath, entry.account, entry.sequence, "20" + entry.date,
                              OEPrecisionInteger(entry.cents, 2).ToString(), entry.name);
          }) {}

std::string Site::OfxUrl() const {
  return fmt::format("{}{}", m_origin, kOfxPath);
}

bool Site::GoOn(std::string& complaint) {
  m_journal.SetReadingBack(true);
  for (const SavedLedger::Entry& entry : m_ledger.Entries()) {
    const ClockHold hold(entry.time);
    if (entry.kind == kOrderEntry && !entry.fields.empty()) {
      if (!Carry(Order(entry.fields[0]))) {
        complaint =
            fmt::format("its ledger holds the order \"{}\", which this bank does not know", entry.fields[0]);
        return false;
      }
    } else if (entry.kind == kFileOrderEntry && !entry.fields.empty()) {
      m_journal.PassOrder(entry.fields[0]);
      (void)Carry(Order(entry.fields[0]));  // It was reported when it was read.
    } else if (entry.kind == kRequestEntry && entry.fields.size() == 2) {
      (void)Act(entry.fields[0], entry.fields[1]);
    }
  }
  m_journal.SetReadingBack(false);
  m_journal.WriteLists();
  return true;
}

std::optional<std::string> Site::Obey(const std::vector<std::string>& orders) {
  const std::scoped_lock lock(m_mutex);
  const ClockHold hold(BankNow());
  for (const std::string& line : orders) {
    if (const Order order(line); !Carry(order)) return Unobeyed(line, order) + ".";
  }
  for (const std::string& order : orders) m_ledger.Note({std::string(kOrderEntry), BankNow(), {order}});
  m_journal.WriteLists();
  return std::nullopt;
}

Reply Site::Answer(std::string_view path, std::string_view body) {
  const std::scoped_lock lock(m_mutex);
  for (const std::string& line : m_journal.NewOrders()) CarryFromFile(line);
  const ClockHold hold(BankNow());
  Reply reply = Act(path, body);
  m_ledger.Note({std::string(kRequestEntry), BankNow(), {std::string(path), std::string(body)}});
  if (reply.delivery == Reply::Delivery::kNone) std::_Exit(kDiedOnOrder);
  m_journal.WriteLists();
  return reply;
}

bool Site::Carry(const Order& order) {
  if (order.Is("brand", 2, 1)) {
    const std::optional<int32_t> bid = order.Number(2, 0, "9500");
    return bid && m_branding.Change(order.Argument(0), order.Argument(1), static_cast<uint32_t>(*bid));
  }
  if (order.Is("calm")) {
    m_faults.clear();
    return m_ofx.Obey(order) && m_other_ofx.Obey(order) && m_hub.Obey(order);
  }
  // The bank's customers are customers of both its servers, each of which keeps their accounts apart.
  if (order.Is("user", 2)) return m_ofx.Obey(order) && m_other_ofx.Obey(order);
  // The hub's bank keeps its customers at the OFX server that it moves to as well, in the same order.
  if (order.Is("hub-user", 2)) {
    if (!m_hub.Obey(order)) return order.Refuse(0, "an ID whose digits no other customer of the hub has");
    m_hub_profile.AddCustomer(order.Argument(0), order.Argument(1));
    return true;
  }
  return order.Is("fault", 1, 2) ? AddFault(order)
                                 : m_downloads.Obey(order) || m_hub.Obey(order) || m_ofx.Obey(order);
}

void Site::CarryFromFile(std::string_view order) {
  const ClockHold hold(BankNow());
  if (const Order carried(order); !Carry(carried)) {
    std::cerr << "zentor-testbank: " << Unobeyed(order, carried, " in the orders file")
              << ". It is passed over. See --help.\n";
  }
  m_ledger.Note({std::string(kFileOrderEntry), BankNow(), {std::string(order)}});
  m_journal.WriteLists();
}

Reply Site::Act(std::string_view path, std::string_view body) {
  m_journal.NoteRequest(body.empty() ? std::string(path) : WithoutPins(Hub::WithoutPins(body)));

  // A fetch is known by its path.
  const FaultKind* const fault = TakeFault(body.empty() ? path : body);
  if (fault == nullptr) return Route(path, body);
  Reply reply =
      fault->bank_acts ? Route(path, body) : Reply{std::string(kMaintenancePage), "text/html", fault->status};
  reply.delivery = fault->delivery;
  return reply;
}

Reply Site::Route(std::string_view path, std::string_view body) {
  if (path == kOfxPath) return m_ofx.Answer(body);
  if (path == kOtherOfxPath) return m_other_ofx.Answer(body);
  if (path == kHubPath && body.starts_with(kOfxStart)) return m_hub_profile.Answer(body);
  if (path == BrandingServer::kPath) return m_branding.Answer(body);
  // A bank that has moved from the hub to OFX no longer reads the hub's requests. A bank's BID is its FID.
  if (path == kHubPath && m_branding.SpeaksOfx(static_cast<uint32_t>(Hub::FidOf(body)))) {
    return {.body = "This bank no longer takes requests in this protocol.\n", .status = Reply::kBadRequest};
  }
  if (path == kHubPath) return {m_hub.Answer(body), "application/octet-stream"};
  if (std::optional<Reply> file = m_downloads.Answer(path)) return *file;
  return {.body = "There is no such page.\n", .status = Reply::kNotFound};
}

bool Site::AddFault(const Order& order) {
  using enum Reply::Delivery;
  static constexpr FaultKind kKinds[] = {
      {"drop-before", false, kDropped},
      {"stall-before", false, kStalled},
      {"http-500", false, kWhole, Reply::kServerError},
      {"redirect", false, kWhole, Reply::kTemporaryRedirect},
      {"html", false, kWhole},
      {"drop-after", true, kDropped},
      {"stall-after", true, kStalled},
      {"cut", true, kHalf},
      {"die-after", true, kNone},
  };
  for (const FaultKind& kind : kKinds) {
    if (kind.name != order.Argument(0)) continue;
    const std::optional<int32_t> count = order.Number(2, 1, "1");
    if (!count) return false;
    const std::string tag = order.Argument(1, "*");
    const std::string trigger = tag == "*"             ? ""
                                : tag.starts_with('=') ? tag.substr(1)
                                                       : fmt::format("<{}>", tag);
    m_faults.push_back({&kind, trigger, *count});
    return true;
  }
  return false;
}

const Site::FaultKind* Site::TakeFault(std::string_view request) {
  for (Fault& fault : m_faults) {
    if (fault.times_left <= 0 || request.find(fault.trigger) == std::string_view::npos) continue;
    --fault.times_left;
    return fault.kind;
  }
  return nullptr;
}

}  // namespace zentor::testbank
