#include "engine/store/messages/zeb_message.h"

#include "engine/core/conversions.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/oe_utility.h"

namespace zentor {
namespace {

// Messages are told apart by their keys.
constexpr RecordId kMessageRecordId = 0;

template <typename Message>
bool Write(ZEB& store, RecordType type, uint32_t id, const Message& message,
           ZEB_SEARCH_METHOD method = ZEB_SEARCH_METHOD::kReplaceByKey) {
  TagBuff body;
  message >> body;
  return store.Save({type, kMessageRecordId, UIDToString(id)}, body, method);
}

// A message that waits to be sent has its TRNUID from the start, so that a copy of the data folder that was
// taken before it went out, and is put back after, sends it under the identifier that the bank knows.
template <typename Message>
void GiveTransUIDWhileQueued(Message& message) {
  if (message.status == MessageStatus::kUnsent && message.request_trans_uid.empty()) {
    message.request_trans_uid = OEUtility::GenerateTransactionID().Str();
  }
}

template <typename Message>
std::optional<uint32_t> WriteUnderNewID(ZEB& store, RecordType type, const Message& message) {
  const uint32_t id = TheAppFileClass().GetNextMessageID();
  return Write(store, type, id, message, ZEB_SEARCH_METHOD::kAdd) ? std::optional(id) : std::nullopt;
}

template <typename Message>
bool Read(ZEB& store, RecordType type, uint32_t id, Message& message) {
  const std::optional<StoredRecord> record = store.Load({type, kAnyId, UIDToString(id)});
  if (record) message << record->Items();
  return record.has_value();
}

template <typename Message>
std::optional<uint32_t> FindUnsentOf(ZEB& store, RecordType type, std::string_view request_trans_uid,
                                     std::string_view user_id, Message& message) {
  for (const StoredRecord& record : store.Walk(type)) {
    message << record.Items();
    if (message.status == MessageStatus::kUnsent && message.request_trans_uid == request_trans_uid &&
        TheAppUtil().CompareText(message.user_id, user_id) == 0) {
      return StringToUID(record.name.key);
    }
  }
  return std::nullopt;
}

}  // namespace

ZEBMessage::ZEBMessage() = default;

std::optional<uint32_t> ZEBMessage::FindUnsent(std::string_view request_trans_uid, std::string_view user_id,
                                               EbAcctMessage& message) {
  return FindUnsentOf(*this, message.GetRecordType(), request_trans_uid, user_id, message);
}

std::optional<uint32_t> ZEBMessage::FindUnsent(std::string_view request_trans_uid, std::string_view user_id,
                                               EbPIMessage& message) {
  return FindUnsentOf(*this, RecordType::kPaymentMessage, request_trans_uid, user_id, message);
}

bool ZEBMessage::Put(uint32_t id, const EbAcctMessage& message) {
  return Write(*this, message.GetRecordType(), id, message);
}

bool ZEBMessage::Put(uint32_t id, const EbBroadcastMessage& message) {
  return Write(*this, RecordType::kBroadcastMessage, id, message);
}

bool ZEBMessage::Put(uint32_t id, const EbPIMessage& message) {
  return Write(*this, RecordType::kPaymentMessage, id, message);
}

std::optional<uint32_t> ZEBMessage::Add(EbAcctMessage& message) {
  GiveTransUIDWhileQueued(message);
  message.message_id = TheAppFileClass().GetNextMessageID();
  return Put(message.message_id, message) ? std::optional(message.message_id) : std::nullopt;
}

std::optional<uint32_t> ZEBMessage::Add(const EbBroadcastMessage& message) {
  return WriteUnderNewID(*this, RecordType::kBroadcastMessage, message);
}

std::optional<uint32_t> ZEBMessage::Add(const EbPIMessage& message) {
  EbPIMessage queued = message;
  GiveTransUIDWhileQueued(queued);
  return WriteUnderNewID(*this, RecordType::kPaymentMessage, queued);
}

bool ZEBMessage::Get(uint32_t id, EbAcctMessage& message) {
  return Read(*this, message.GetRecordType(), id, message);
}

bool ZEBMessage::Get(uint32_t id, EbBroadcastMessage& message) {
  return Read(*this, RecordType::kBroadcastMessage, id, message);
}

bool ZEBMessage::Get(uint32_t id, EbPIMessage& message) {
  return Read(*this, RecordType::kPaymentMessage, id, message);
}

bool ZEBMessage::Get(size_t index, std::string_view bank_name, EbAcctMessage& message) {
  bool found = GetSequential(Position::kFirst, bank_name, message);
  for (; found && index > 0; --index) found = GetSequential(Position::kNext, bank_name, message);
  return found;
}

std::optional<uint32_t> ZEBMessage::GetSequential(Position position, EbPIMessage& message) {
  const std::optional<StoredRecord> record = Load({RecordType::kPaymentMessage}, position);
  if (!record) return std::nullopt;
  message << record->Items();
  return StringToUID(record->name.key);
}

bool ZEBMessage::GetSequential(Position position, std::string_view bank_name, EbAcctMessage& message) {
  const BankHandle bank = EBCache::MapBankNameToHandle(bank_name);
  while (const std::optional<StoredRecord> record = Load({message.GetRecordType()}, position)) {
    message << record->Items();
    if (EBCache::MapBIDToHandle(message.bid) == bank) return true;
    position = Position::kNext;
  }
  return false;
}

bool ZEBMessage::DeleteHBMessage(uint32_t id) {
  return DeleteEMMessage(RecordType::kBankMessage, id);
}

bool ZEBMessage::DeletePIMessage(uint32_t id) {
  return DeleteEMMessage(RecordType::kPaymentMessage, id);
}

bool ZEBMessage::DeleteBroadcastMessage(uint32_t id) {
  return DeleteEMMessage(RecordType::kBroadcastMessage, id);
}

bool ZEBMessage::DeleteEMMessage(RecordType type, uint32_t id) {
  return DeleteRecord({type, kAnyId, UIDToString(id)});
}

bool ZEBMessage::MessagesExistForReading(EBServiceType service) {
  const auto exist = [this](RecordType type) { return FindRecord({type}); };
  if (service != EBServiceType::kBanking && exist(RecordType::kPaymentMessage)) return true;
  if (service != EBServiceType::kBillPay &&
      (exist(RecordType::kBankMessage) || exist(RecordType::kInvestmentMessage))) {
    return true;
  }
  return exist(RecordType::kBroadcastMessage);
}

}  // namespace zentor
