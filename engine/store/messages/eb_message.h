// The mail that is exchanged with institutions, as the store keeps it.
//
// `message >> body` writes a record body, and `message << record.Items()` reads one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/dates.h"
#include "engine/core/eb_types.h"
#include "engine/core/tag_item.h"
#include "engine/host/record_type.h"

namespace zentor {

class TagBuff;

enum class MessageStatus : int16_t {
  kUnsent = 0,  // The send queue picks these up.
  kSent = 1,    // Acknowledged by the institution.
  kReceived = 2,
  // Went out to a server that never answered for it, and that the bank has left since: that server may have
  // it, so it is sent nowhere else.
  kLeftWithItsServer = 4,
};

// The fixed widths of a message's fields. Longer texts are cut when the message is read back.
inline constexpr size_t kMessageUserIDWidth = 32;
inline constexpr size_t kMessageAccountWidth = 22;
inline constexpr size_t kMessageRoutingWidth = 9;
inline constexpr size_t kMessageBrokerIDWidth = 22;
inline constexpr size_t kMessagePaymentAccountWidth = 26;

// A message about an account.
class EbAcctMessage {
 public:
  virtual ~EbAcctMessage() = default;

  virtual void operator<<(TagItems record) = 0;
  virtual void operator>>(TagBuff& record) const = 0;
  // Sets the institution's identifier, cut to its width: the routing number or the broker id.
  virtual void SetIDFromAcctInfo(std::string_view id) = 0;

  RecordType GetRecordType() const { return m_record_type; }

  // Empties subject, body, sender and recipient, the request's TRNUID and the server's address, and forgets
  // the BID.
  void Clear();

  MessageStatus status = MessageStatus::kUnsent;
  TimeValue receipt_time = 0;
  std::string user_id;
  TimeValue creation_time = 0;
  uint32_t message_id = 0;
  std::string account_number;
  char account_code = 0;  // Follows the account number in RPX mail.
  std::string subject;
  std::string body;
  std::string from;
  std::string to;
  FID fid = 0;
  BID bid = kNoBID;
  EBAccountType account_type = EBAccountType::kChecking;
  // Of an unsent message: the TRNUID that it goes out under, every time, so that the bank takes it once. It
  // is given when the message is queued, or, to one that an earlier version queued, when it first goes out.
  std::string request_trans_uid;
  // Of a message that has gone out: the address of the server that it went to, which alone may have it.
  std::string server_address;

 protected:
  explicit EbAcctMessage(RecordType type) : m_record_type(type) {}
  EbAcctMessage(const EbAcctMessage&) = default;
  EbAcctMessage& operator=(const EbAcctMessage&) = default;

 private:
  RecordType m_record_type;
};

// A message about a bank or card account.
class EbHBMessage final : public EbAcctMessage {
 public:
  EbHBMessage();

  void operator<<(TagItems record) override;
  void operator>>(TagBuff& record) const override;
  void SetIDFromAcctInfo(std::string_view id) override;

  // Reads the earlier form of the record, whose personal fields are not encrypted.
  void ReadUnecrytedData(TagItems record);

  std::string routing_number;
};

// A message about an investment account.
class EbINMessage final : public EbAcctMessage {
 public:
  EbINMessage();

  void operator<<(TagItems record) override;
  void operator>>(TagBuff& record) const override;
  void SetIDFromAcctInfo(std::string_view id) override;

  std::string broker_id;
};

// A message about one bill payment.
struct EbPIMessage {
  void operator<<(TagItems record);
  void operator>>(TagBuff& record) const;

  // Reads the earlier form of the record, whose personal fields are not encrypted.
  void ReadUnencryptedData(TagItems record);

  // Empties the account number, subject, body, sender, recipient, payee name, the request's TRNUID and the
  // server's address.
  void Clear();

  MessageStatus status = MessageStatus::kReceived;
  TimeValue receipt_time = 0;
  std::string user_id;
  TimeValue creation_time = 0;
  uint32_t register_id = 0;  // Of the stored payment.
  int32_t trans_id = 0;      // The payment's transaction id, as a number.
  int32_t check_number = 0;
  std::string account_number;  // The account that pays.
  ONLINE_DATE_TYPE due_date{};
  int32_t amount = 0;  // In hundredths.
  int32_t payee_id = 0;
  std::string subject;
  std::string body;
  std::string from;
  std::string to;
  std::string payee_name;
  std::string pay_account;        // The user's account at the payee.
  std::string request_trans_uid;  // As EbAcctMessage's.
  std::string server_address;     // As EbAcctMessage's.
};

// A message of an institution to all of its customers.
struct EbBroadcastMessage {
  static constexpr uint16_t kReceived = 1;

  void operator<<(TagItems record);
  void operator>>(TagBuff& record) const;

  // Empties the text.
  void Clear();

  uint16_t status = 0;
  TimeValue receipt_time = 0;
  int32_t number = 0;
  TimeValue time = 0;
  std::string text;
};

}  // namespace zentor
