#include "engine/store/messages/eb_message.h"

#include <algorithm>
#include <vector>

#include "engine/core/tag_buff.h"
#include "engine/directory/institutions/ol_bid_converter.h"
#include "engine/store/zeb.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

enum class AcctMessageTag : uint16_t {
  kStatus = 0,
  kCreationTime = 1,
  kMessageID = 2,
  kFID = 3,
  kAccountNumber = 4,
  kInstitutionID = 5,
  kAccountCode = 6,
  kSubject = 7,
  kBody = 8,
  kFrom = 9,
  kTo = 10,
  kReceiptTime = 11,
  kUserID = 12,
  kBID = 14,
  kAccountType = 15,
  kRequestTransUID = 16,
  kServerAddress = 17,
};

enum class PIMessageTag : uint16_t {
  kStatus = 0,
  kCreationTime = 1,
  kTransID = 2,
  kCheckNumber = 3,
  kAccountNumber = 4,
  kDueDate = 5,
  kAmount = 6,
  kPayeeID = 7,
  kSubject = 8,
  kBody = 9,
  kFrom = 10,
  kTo = 11,
  kReceiptTime = 12,
  kUserID = 13,
  kRegisterID = 14,
  kPayeeName = 15,
  kPayAccount = 16,
  kRequestTransUID = 17,
  kServerAddress = 18,
};

enum class BroadcastTag : uint16_t { kTime = 0, kText = 1, kNumber = 2, kStatus = 3, kReceiptTime = 4 };

// The room that a payment message gives each of its encrypted fields.
constexpr size_t kEncryptedFieldWidth = 255;

// The text and NULs after it, `width` + 1 bytes in all.
void WriteFixed(TagBuff& record, ItemTag tag, std::string_view text, size_t width) {
  std::vector<uint8_t> field(width + 1);
  std::ranges::copy(Cut(text, width), field.begin());
  record.Write(tag, ByteSpan(field));
}

// A personal field. `cipher` is null for a record that keeps them in the clear.
std::string ReadPersonal(const TagItem& item, ZEB* cipher, size_t width) {
  const std::string text =
      cipher != nullptr ? cipher->DecryptPIIString(item.Text()) : std::string(item.Text());
  return std::string(Cut(text, width));
}

// What follows the personal fields, in both kinds of account message.
void WriteContent(const EbAcctMessage& message, TagBuff& record) {
  using Tag = AcctMessageTag;
  record.Write(Tag::kAccountCode, message.account_code);
  record.Write(Tag::kFID, message.fid);
  record.WriteTime(Tag::kCreationTime, message.creation_time);
  record.Write(Tag::kSubject, message.subject);
  record.Write(Tag::kBody, message.body);
  record.Write(Tag::kTo, message.to);
  record.Write(Tag::kFrom, message.from);
  record.Write(Tag::kBID, message.bid);
  if (!message.request_trans_uid.empty()) record.Write(Tag::kRequestTransUID, message.request_trans_uid);
  if (!message.server_address.empty()) record.Write(Tag::kServerAddress, message.server_address);
}

void ReadAcctMessage(EbAcctMessage& message, TagItems record, ZEB* cipher) {
  using Tag = AcctMessageTag;
  message.Clear();
  for (const TagItem& item : record) {
    switch (item.Tag<Tag>()) {
      case Tag::kStatus: item.Read(message.status); break;
      case Tag::kCreationTime: message.creation_time = item.Get<uint32_t>(); break;
      case Tag::kMessageID: item.Read(message.message_id); break;
      case Tag::kFID: item.Read(message.fid); break;
      case Tag::kAccountNumber:
        message.account_number = ReadPersonal(item, cipher, kMessageAccountWidth);
        break;
      case Tag::kInstitutionID:
        message.SetIDFromAcctInfo(ReadPersonal(item, cipher, kMessageBrokerIDWidth));
        break;
      case Tag::kAccountCode: item.Read(message.account_code); break;
      case Tag::kSubject: item.Read(message.subject); break;
      case Tag::kBody: item.Read(message.body); break;
      case Tag::kFrom: item.Read(message.from); break;
      case Tag::kTo: item.Read(message.to); break;
      case Tag::kReceiptTime: message.receipt_time = item.Get<uint32_t>(); break;
      case Tag::kUserID: message.user_id = ReadPersonal(item, cipher, kMessageUserIDWidth); break;
      case Tag::kBID: item.Read(message.bid); break;
      case Tag::kAccountType: item.Read(message.account_type); break;
      case Tag::kRequestTransUID: item.Read(message.request_trans_uid); break;
      case Tag::kServerAddress: item.Read(message.server_address); break;
    }
  }
  if (message.bid == kNoBID) message.bid = OlBIDConverter::NewBIDFromOldFID(message.fid);
}

void ReadPIMessage(EbPIMessage& message, TagItems record, ZEB* cipher) {
  using Tag = PIMessageTag;
  message.Clear();
  for (const TagItem& item : record) {
    switch (item.Tag<Tag>()) {
      case Tag::kStatus: item.Read(message.status); break;
      case Tag::kCreationTime: message.creation_time = item.Get<uint32_t>(); break;
      case Tag::kTransID: item.Read(message.trans_id); break;
      case Tag::kCheckNumber: item.Read(message.check_number); break;
      case Tag::kAccountNumber:
        message.account_number = ReadPersonal(item, cipher, kMessagePaymentAccountWidth);
        break;
      case Tag::kDueDate: item.Read(message.due_date); break;
      case Tag::kAmount: item.Read(message.amount); break;
      case Tag::kPayeeID: item.Read(message.payee_id); break;
      case Tag::kSubject: item.Read(message.subject); break;
      case Tag::kBody: item.Read(message.body); break;
      case Tag::kFrom: item.Read(message.from); break;
      case Tag::kTo: item.Read(message.to); break;
      case Tag::kReceiptTime: message.receipt_time = item.Get<uint32_t>(); break;
      case Tag::kUserID: message.user_id = ReadPersonal(item, cipher, kMessageUserIDWidth); break;
      case Tag::kRegisterID: item.Read(message.register_id); break;
      case Tag::kPayeeName: item.Read(message.payee_name); break;
      case Tag::kPayAccount: item.Read(message.pay_account); break;
      case Tag::kRequestTransUID: item.Read(message.request_trans_uid); break;
      case Tag::kServerAddress: item.Read(message.server_address); break;
    }
  }
}

}  // namespace

void EbAcctMessage::Clear() {
  subject = body = from = to = request_trans_uid = server_address = "";
  bid = kNoBID;
}

EbHBMessage::EbHBMessage() : EbAcctMessage(RecordType::kBankMessage) {}

void EbHBMessage::SetIDFromAcctInfo(std::string_view id) {
  routing_number = Cut(id, kMessageRoutingWidth);
}

void EbHBMessage::operator<<(TagItems record) {
  ZEB cipher;
  ReadAcctMessage(*this, record, &cipher);
}

void EbHBMessage::ReadUnecrytedData(TagItems record) {
  ReadAcctMessage(*this, record, nullptr);
}

void EbHBMessage::operator>>(TagBuff& record) const {
  using Tag = AcctMessageTag;
  ZEB cipher;
  record.Write(Tag::kStatus, status);
  record.WriteTime(Tag::kReceiptTime, receipt_time);
  record.Write(Tag::kUserID, cipher.EncryptPIIString(user_id));
  record.Write(Tag::kAccountNumber, cipher.EncryptPIIString(account_number));
  record.Write(Tag::kInstitutionID, cipher.EncryptPIIString(routing_number));
  record.Write(Tag::kMessageID, message_id);
  WriteContent(*this, record);
  record.Write(Tag::kAccountType, static_cast<int16_t>(account_type));
}

EbINMessage::EbINMessage() : EbAcctMessage(RecordType::kInvestmentMessage) {}

void EbINMessage::SetIDFromAcctInfo(std::string_view id) {
  broker_id = Cut(id, kMessageBrokerIDWidth);
}

void EbINMessage::operator<<(TagItems record) {
  ReadAcctMessage(*this, record, nullptr);
}

void EbINMessage::operator>>(TagBuff& record) const {
  using Tag = AcctMessageTag;
  record.Write(Tag::kStatus, status);
  record.WriteTime(Tag::kReceiptTime, receipt_time);
  WriteFixed(record, Tag::kUserID, user_id, kMessageUserIDWidth);
  record.Write(Tag::kMessageID, message_id);
  WriteFixed(record, Tag::kAccountNumber, account_number, kMessageAccountWidth);
  WriteFixed(record, Tag::kInstitutionID, broker_id, kMessageBrokerIDWidth);
  WriteContent(*this, record);
}

void EbPIMessage::Clear() {
  account_number = subject = body = from = to = payee_name = request_trans_uid = server_address = "";
}

void EbPIMessage::operator<<(TagItems record) {
  ZEB cipher;
  ReadPIMessage(*this, record, &cipher);
}

void EbPIMessage::ReadUnencryptedData(TagItems record) {
  ReadPIMessage(*this, record, nullptr);
}

void EbPIMessage::operator>>(TagBuff& record) const {
  using Tag = PIMessageTag;
  ZEB cipher;
  record.Write(Tag::kStatus, status);
  record.WriteTime(Tag::kReceiptTime, receipt_time);
  record.Write(Tag::kPayeeID, payee_id);
  WriteFixed(record, Tag::kUserID, cipher.EncryptPIIString(Cut(user_id, kMessageUserIDWidth)),
             kEncryptedFieldWidth);
  WriteFixed(record, Tag::kAccountNumber,
             cipher.EncryptPIIString(Cut(account_number, kMessagePaymentAccountWidth)), kEncryptedFieldWidth);
  record.Write(Tag::kTransID, trans_id);
  record.Write(Tag::kRegisterID, register_id);
  record.Write(Tag::kCheckNumber, check_number);
  record.Write(Tag::kDueDate, due_date);
  record.Write(Tag::kAmount, amount);
  record.WriteTime(Tag::kCreationTime, creation_time);
  record.Write(Tag::kSubject, subject);
  record.Write(Tag::kBody, body);
  record.Write(Tag::kTo, to);
  record.Write(Tag::kFrom, from);
  record.Write(Tag::kPayeeName, payee_name);
  record.Write(Tag::kPayAccount, pay_account);
  if (!request_trans_uid.empty()) record.Write(Tag::kRequestTransUID, request_trans_uid);
  if (!server_address.empty()) record.Write(Tag::kServerAddress, server_address);
}

void EbBroadcastMessage::Clear() {
  text.clear();
}

void EbBroadcastMessage::operator<<(TagItems record) {
  Clear();
  for (const TagItem& item : record) {
    switch (item.Tag<BroadcastTag>()) {
      case BroadcastTag::kTime: time = item.Get<uint32_t>(); break;
      case BroadcastTag::kText: item.Read(text); break;
      case BroadcastTag::kNumber: item.Read(number); break;
      case BroadcastTag::kStatus: item.Read(status); break;
      case BroadcastTag::kReceiptTime: receipt_time = item.Get<uint32_t>(); break;
    }
  }
}

void EbBroadcastMessage::operator>>(TagBuff& record) const {
  record.Write(BroadcastTag::kStatus, status);
  record.WriteTime(BroadcastTag::kReceiptTime, receipt_time);
  record.Write(BroadcastTag::kNumber, number);
  record.WriteTime(BroadcastTag::kTime, time);
  record.Write(BroadcastTag::kText, text);
}

}  // namespace zentor
