#pragma once

#include <string>
#include <string_view>

#include "platform/ofx/objects/oe_data_obj.h"
#include "testbank/order.h"

namespace zentor::testbank {

// What the bank says of itself.
struct Profile {
  static constexpr int kDaysToPay = 2;

  // From a `profile KEY VALUE` order; false when it names no key, or a value that the key does not take.
  [[nodiscard]] bool Change(const Order& order);
  // Fills a <PROFRS>.
  void Write(OEDataObj& response) const;

  bool HasFullSync() const { return sync == "FULL"; }
  bool HasFileRecovery() const { return recovery == "Y"; }

  std::string url;
  OEDateTime updated{2024, 1, 1};
  // Each as OFX writes it.
  std::string sync = "FULL";
  std::string recovery = "Y";
  std::string change_pin_first = "N";
  std::string client_uid = "N";
  std::string timeout;  // In seconds. Empty leaves it to the client.
  std::string provider = "Test Bank Services";
  std::string bill_pay_provider;  // Empty for the provider of the other services.
};

}  // namespace zentor::testbank
