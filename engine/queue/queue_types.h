// The small types by which queues and sessions tell queue items apart.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/os/text.h"

namespace zentor {

enum class OLQUEUE_ITEM_TYPE : int32_t {
  kGeneral = 0,  // Account information, branding, tier definitions and profiles.
  kPayment = 1,
  kPaymentInquiry = 2,
  kInitialCheckNum = 3,
  kHostPayment = 4,  // The host's own; it travels with the payments.
  kPaymentEmail = 5,
  kBankEmail = 6,
  kTransfer = 7,
  kFullStatement = 8,
  kAccountStatement = 9,
  kUpdateRequest = 10,
  // The host's own requests to the hub. An answer satisfies only one item of the exclusive kind.
  kHubRequestA = 11,
  kHubRequestB = 12,
  kHubRequestExclusive = 13,
  kHubRequestC = 14,
  kIntraTransfer = 15,
  kHostCounted = 16,  // The host's own; it counts in a run's usage metrics.
  kClosing = 17,
  kPayee = 18,
  kDataSync = 19,
  kChangePin = 20,
  kMarketingMessages = 21,
  kSignon = 22,
  kBillingDebit = 24,
  kBroadcast = 25,
  kPaymentAccount = 27,
  kCardStatement = 29,
  kFIList = 31,
};

// The service that an item belongs to. The letter goes on the wire in an RPX sign-on.
enum class ServiceLetter : char {
  kBanking = 'B',
  kBillPay = 'P',
  kInvestment = 'I',
  kAny = 'X',  // None in particular.
};

// The services that one item, or a whole queue, needs.
struct ServiceSet {
  bool banking = false;
  bool bill_pay = false;
  bool investment = false;

  ServiceSet& operator|=(const ServiceSet& other) {
    banking |= other.banking;
    bill_pay |= other.bill_pay;
    investment |= other.investment;
    return *this;
  }
  bool operator==(const ServiceSet&) const = default;
};

// The id of an item that stands for no stored object.
inline constexpr uint32_t kNoItemID = 0xFFFFFFFF;

// The transaction UID of whatever a bank sends of its own accord.
inline constexpr std::string_view kUnsolicitedTransUID = "0";

// Some banks echo a transaction UID in another letter case than they were sent it.
inline bool IsSameTransUID(std::string_view one, std::string_view other) {
  return EqualsIgnoreCase(one, other);
}

// What makes two items the same piece of work.
struct ItemID {
  OLQUEUE_ITEM_TYPE type = OLQUEUE_ITEM_TYPE::kGeneral;
  uint32_t id = kNoItemID;  // Of the stored payment, transfer or message.
  ServiceLetter service = ServiceLetter::kAny;

  bool operator==(const ItemID&) const = default;
};

}  // namespace zentor
