/*
 * Splits a request into its ten header lines and its body, and hands the body to the RPX bank or
 * the card service by the service's name and FID. A reply begins with a byte of 1 before an
 * answer, or 0 before an error text. Errors and echoes that an order has set up are tried before
 * the request is read, so they reach malformed requests too.
 */
#include "testbank/hub/hub.h"

#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/os/text.h"

namespace zentor::testbank {
namespace {

constexpr size_t kHeaderLines = 10;
// Counted from 0 among the header lines.
constexpr size_t kFidLine = 2;
constexpr size_t kServiceLine = 3;
constexpr size_t kVersionLine = 4;

constexpr std::string_view kBadMessage = "100000:0:HUB:";
constexpr std::string_view kUnknownService = "100002:0:HUB:";
constexpr std::string_view kNoRoute = "100004:0:RPX:";
constexpr std::string_view kQuotedMessage = "100000:0:";

// Both views point into the request given to Unwrap, which must outlive them.
struct Request {
  int32_t fid;
  std::string_view service;
  std::string_view body;
};

// Of protocol version 2, whose last line is the size of the body.
std::optional<Request> Unwrap(std::string_view request) {
  std::vector<std::string_view> lines;
  while (lines.size() < kHeaderLines) {
    const size_t end = request.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(request.substr(0, end));
    request.remove_prefix(end + 2);
  }
  // The size is in hexadecimal: "4b" for a body of 75 bytes. One that is no number matches no size
  // and is refused as well.
  if (lines[kVersionLine] != "2" || ParseNumber(lines.back(), 16) != std::ssize(request)) return std::nullopt;
  return Request{LeadingNumber(lines[kFidLine]), lines[kServiceLine], request};
}

std::string Refusal(std::string_view error) {
  // A char and not the literal "\0", which would add nothing to the text.
  return '\0' + std::string(error);
}

std::string Relay(const std::optional<std::string>& answer) {
  // An empty answer still counts as one and is sent as the single byte 1.
  return answer ? '\1' + *answer : Refusal(kBadMessage);
}

}  // namespace

// m_rpx is declared before m_cards, so it gets its copy of `on_entry` before the other takes the
// original by move. The bank books its opening entries while it is made, so `on_entry` is called
// before this constructor returns.
Hub::Hub(const Options& options, RpxBank::PaymentLog on_payment, RpxBank::TransferLog on_transfer,
         RpxBank::EntryLog on_entry)
    : m_rpx(options.user, options.pin, std::move(on_payment), std::move(on_transfer), on_entry),
      m_cards(options.user, std::move(on_entry)) {}

bool Hub::Obey(const Order& order) {
  if (order.Is("calm")) {
    m_next_error.clear();
    m_echo_trigger.reset();
    m_rpx.Calm();
    m_cards.Calm();
    return true;
  }
  if (order.Is("card-fault", 1)) return m_cards.SetFault(order.Argument(0));
  if (order.Is("card-entry", 2)) return m_cards.AlterEntry(order.Argument(0), order.Argument(1));
  if (order.Is("rpx-fault", 1)) return m_rpx.SetFault(order.Argument(0));
  if (order.Is("hub-user", 2)) return m_rpx.AddUser(order.Argument(0), order.Argument(1));
  // The two methods have the same signature, so one body serves for both orders.
  for (const auto& [name, alter] :
       {std::pair{"rpx-alter", &RpxBank::Alter}, std::pair{"rpx-reply", &RpxBank::AlterReply}}) {
    if (!order.Is(name, 3)) continue;
    const std::optional<int32_t> offset = order.Number(1, 0);
    return offset && (m_rpx.*alter)(order.Argument(0), static_cast<size_t>(*offset), order.Argument(2));
  }
  if (order.Is("rpx-swap", 1)) return m_rpx.SwapReply(order.Argument(0));
  if (order.Is("rpx-insert", 2)) return m_rpx.InsertReply(order.Argument(0), order.Argument(1));
  if (order.Is("hub-echo", 0, 2)) {
    if (!order.Argument(1).empty() && order.Argument(1) != "body") return false;
    m_echo_trigger = Slice(order.Argument(0), 1);
    m_echo_body = order.Argument(1) == "body";
    return true;
  }
  if (!order.Is("hub-error", 1, 1)) return false;
  m_next_error = order.Argument(0);
  // The argument counts from its second character on. An empty trigger is found in any request, so
  // the error then goes to the next one.
  m_error_trigger = Slice(order.Argument(1), 1);
  return true;
}

std::string Hub::Answer(std::string_view request) {
  if (!m_next_error.empty() && request.find(m_error_trigger) != std::string_view::npos) {
    // Emptied as it is sent, so that the error comes once.
    return Refusal(std::exchange(m_next_error, {}));
  }
  if (m_echo_trigger && request.find(*m_echo_trigger) != std::string_view::npos) {
    m_echo_trigger.reset();
    // As a hub that quotes, whole, what it will not take, or the bank's part of it.
    const std::optional<Request> quoted = m_echo_body ? Unwrap(request) : std::nullopt;
    return Refusal(fmt::format("{}{}:", kQuotedMessage, quoted ? quoted->body : request));
  }
  const std::optional<Request> inner = Unwrap(request);
  if (!inner) return Refusal(kBadMessage);

  if (inner->service == "RPX") {
    return inner->fid == kRpxFid ? Relay(m_rpx.Answer(inner->body)) : Refusal(kNoRoute);
  }
  // An unknown service is refused as such, whatever its FID.
  if (!inner->service.starts_with("ZAC")) return Refusal(kUnknownService);
  return inner->fid == kCardFid ? Relay(m_cards.Answer(inner->service, inner->body)) : Refusal(kNoRoute);
}

int32_t Hub::FidOf(std::string_view request) {
  const std::optional<Request> inner = Unwrap(request);
  return inner ? inner->fid : 0;
}

std::string Hub::WithoutPins(std::string_view request) {
  const std::optional<Request> inner = Unwrap(request);
  if (!inner || inner->service != "RPX") return std::string(request);
  // The body is the end of the request, so the header is all that comes before it. Masking keeps
  // the body's length, and the size in the header stays true.
  return std::string(request.substr(0, request.size() - inner->body.size())) +
         RpxBank::WithoutPins(inner->body);
}

}  // namespace zentor::testbank
