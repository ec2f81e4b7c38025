#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/host/record_type.h"
#include "engine/store/messages/eb_message.h"
#include "engine/store/zeb.h"

namespace zentor {

// Which kinds of message a question is about.
enum class EBServiceType : int32_t {
  kAll = 0,
  kBanking = 3,  // Bank, investment and broadcast messages.
  kBillPay = 4,  // Payment and broadcast messages.
};

// The stored mail, each message under its id. A store object has one reading position, so it serves one
// walk at a time.
class ZEBMessage : public ZEB {
 public:
  ZEBMessage();

  [[nodiscard]] bool Put(uint32_t id, const EbAcctMessage& message);
  [[nodiscard]] bool Put(uint32_t id, const EbBroadcastMessage& message);
  [[nodiscard]] bool Put(uint32_t id, const EbPIMessage& message);

  // Stores the message under a new id from the host, and returns that id. An account message also takes it
  // as its own, and one that waits to be sent the TRNUID that it is to go under.
  [[nodiscard]] std::optional<uint32_t> Add(EbAcctMessage& message);
  [[nodiscard]] std::optional<uint32_t> Add(const EbBroadcastMessage& message);
  [[nodiscard]] std::optional<uint32_t> Add(const EbPIMessage& message);

  // False when there is no such message.
  [[nodiscard]] bool Get(uint32_t id, EbAcctMessage& message);
  [[nodiscard]] bool Get(uint32_t id, EbBroadcastMessage& message);
  [[nodiscard]] bool Get(uint32_t id, EbPIMessage& message);
  // The bank's message at that position among those of the object's kind.
  [[nodiscard]] bool Get(size_t index, std::string_view bank_name, EbAcctMessage& message);

  // The id of the unsent message of that user, of the kind of `message`, that a request carried under that
  // TRNUID; `message` holds it then.
  [[nodiscard]] std::optional<uint32_t> FindUnsent(std::string_view request_trans_uid,
                                                   std::string_view user_id, EbAcctMessage& message);
  [[nodiscard]] std::optional<uint32_t> FindUnsent(std::string_view request_trans_uid,
                                                   std::string_view user_id, EbPIMessage& message);

  // Walks the payment messages. Returns the message's id, or nothing at the end.
  [[nodiscard]] std::optional<uint32_t> GetSequential(Position position, EbPIMessage& message);
  // Walks one bank's messages of the object's kind. False at the end.
  [[nodiscard]] bool GetSequential(Position position, std::string_view bank_name, EbAcctMessage& message);

  [[nodiscard]] bool DeleteHBMessage(uint32_t id);
  [[nodiscard]] bool DeletePIMessage(uint32_t id);
  [[nodiscard]] bool DeleteBroadcastMessage(uint32_t id);
  [[nodiscard]] bool DeleteEMMessage(RecordType type, uint32_t id);

  bool MessagesExistForReading(EBServiceType service);
};

}  // namespace zentor
