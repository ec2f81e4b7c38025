// The test bank's hub, with an RPX bank and a card service behind it.
//
// It shares no code with the engine's side of these protocols, so that a mistake there is not repeated here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "testbank/hub/card_service.h"
#include "testbank/hub/rpx_bank.h"
#include "testbank/order.h"

namespace zentor::testbank {

class Hub {
 public:
  static constexpr int kRpxFid = 7001;
  static constexpr int kCardFid = 7002;

  struct Options {
    std::string user;
    std::string pin;
  };

  // `on_entry` is told of the RPX bank's statement lines and of the card's charges that the service gives.
  Hub(const Options& options, RpxBank::PaymentLog on_payment, RpxBank::TransferLog on_transfer,
      RpxBank::EntryLog on_entry);

  std::string Answer(std::string_view request);
  [[nodiscard]] bool Obey(const Order& order);

  // The bank that the request is for; 0 when it cannot be read.
  static int32_t FidOf(std::string_view request);
  // The request with 'X' in place of its PIN blocks.
  static std::string WithoutPins(std::string_view request);

 private:
  std::string m_next_error;
  std::string m_error_trigger;
  std::optional<std::string> m_echo_trigger;
  bool m_echo_body = false;
  RpxBank m_rpx;
  CardService m_cards;
};

}  // namespace zentor::testbank
