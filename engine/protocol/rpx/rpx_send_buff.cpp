#include "engine/protocol/rpx/rpx_send_buff.h"

#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/conversions.h"
#include "engine/core/text_lines.h"
#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_session.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_record_writer.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_pi_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/messages/eb_message.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kFormatLevel = "096";

template <typename Layout>
void WriteUser(RpxRecordWriter& record, std::string_view user_id) {
  record.Identifier(Layout::kUserId, RpxCleanSSN(user_id));
  record.Number(Layout::kCheckDigit, RpxCalcCheckDigit(user_id));
}

void WritePin(RpxRecordWriter& record, rpx::Field field, std::string_view user_id, std::string_view pin) {
  const std::optional<RpxPinBlock> block = RpxEncrypt(user_id, pin);
  if (!block) return record.Spoil();
  record.Bytes(field, *block);
}

void WriteAccount(RpxRecordWriter& record, const rpx::AccountFields& fields, AcctRef account) {
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(account);
  if (!item) return record.Spoil();
  record.Account(fields, MapEBAcctTypeToRPX(item->account_type), item->routing_number,
                 CleanAccountNumber(item->account_number));
}

uint16_t LastSequenceNumber(AcctRef account) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  const std::optional<ZEBAcctData> data = store ? store->GetAcctInfo(account) : std::nullopt;
  // Sent as it is, "none" would tell the bank that every transaction has been received.
  return data && data->sequence_number != BankStatementInterval::kNoSequenceNumber ? data->sequence_number
                                                                                   : 0;
}

void WritePayee(RpxRecordWriter& record, const rpx::PayeeFields& fields, std::string_view name,
                const PayeeAddress& address) {
  record.Text(fields.name, name);
  record.Text(fields.address1, address.address1);
  record.Text(fields.address2, address.address2);
  record.Text(fields.city, address.city);
  record.Text(fields.state, address.state);
  record.Text(fields.postal_code, address.postal_code);
  record.Text(fields.phone, address.phone);
}

template <typename Layout>
RpxRecordWriter BeginPayment(const BpPayment& payment) {
  auto record = RpxRecordWriter::For<Layout>();
  record.Number(Layout::kTransUid, payment.GetRPXTransUID());
  // The service gives a new payment its check number.
  if (payment.GetTxAction() != INSTRUCTION_ACTION::kAdd) {
    record.Number(Layout::kCheckNumber, payment.GetCheckNumber());
  }
  record.Letter(Layout::kAction, static_cast<char>(payment.GetTxAction()));
  record.Date(Layout::kDate, OEDateTimeToDate(payment.GetDueDate()));
  record.Number(Layout::kAmount, payment.GetAmount().Cents());
  record.Identifier(Layout::kPayeeAccount, payment.GetAccount());
  return record;
}

RpxRecordWriter MerchantPaymentRecord(const BpPayment& payment) {
  RpxRecordWriter record = BeginPayment<rpx::MerchantPayment>(payment);
  record.Identifier(rpx::MerchantPayment::kMerchantNumber, payment.GetPayeeID());
  return record;
}

RpxRecordWriter AddressedPaymentRecord(const BpPayment& payment) {
  RpxRecordWriter record = BeginPayment<rpx::AddressedPayment>(payment);
  WritePayee(record, rpx::AddressedPayment::kPayee, payment.GetStandardName(),
             payment.GetPayee().GetAddress());
  return record;
}

// Extension lines go out on paper, to the address that the user gave even where a standard merchant has its
// own.
PayeeAddress MailingAddress(const BpPayment& payment) {
  const std::optional<EP_PAYEE_ADDR> own = epGetExtendedPayeeAddrById(payment.GetClientUID());
  if (!own) return payment.GetPayee().GetAddress();
  return {.address1 = own->address1.View(),
          .address2 = own->address2.View(),
          .city = own->city.View(),
          .state = own->state.View(),
          .postal_code = own->postal_code.View(),
          .phone = own->phone.View()};
}

RpxRecordWriter ExtendedPaymentRecord(const BpPayment& payment) {
  using Layout = rpx::ExtendedPayment;
  RpxRecordWriter record = BeginPayment<Layout>(payment);
  WritePayee(record, Layout::kPayee, payment.GetStandardName(), MailingAddress(payment));
  for (const RpxExtensionLine& line : payment.GetRPXLines()) {
    record.AppendLine(line.text);
    const rpx::Field amount = record.AppendField(Layout::kLineAmountWidth);
    if (line.amount) record.Number(amount, line.amount);
  }
  return record;
}

template <typename Layout, typename Message>
RpxRecordWriter BeginMail(const Message& message) {
  auto record = RpxRecordWriter::For<Layout>();
  WriteUser<Layout>(record, message.user_id);
  record.Text(Layout::kTime, RpxTimeText(message.creation_time));
  record.Text(Layout::kCustomerName, message.from);
  record.Text(Layout::kInstitutionName, message.to);
  return record;
}

// Mail only quotes these numbers, so one that does not fit is no reason to hold it back.
void WriteQuotedNumber(RpxRecordWriter& record, rpx::Field field, int32_t number) {
  record.Text(field, TXLWriteField(std::to_string(number), field.width, TXL_FIELD_ALIGNMENT::kRight, '0'));
}

std::string BankAccountIdOf(AcctRef account) {
  if (!TheAppFileClass().IsValidAcctRef(account)) return {};
  return RemoveDashesFromAccountNumber(EBCache::BankAcctNumFromAcctRefOrCMA(account).value_or(""));
}

BpPayee PayeeOf(OnlineQItemPIEmail& item) {
  if (std::optional<BpPayee> stored = GetPayeeById(item.GetEmailMessage()->payee_id)) return *stored;
  BpPayee payee;
  item.GetPayee(payee);
  return payee;
}

}  // namespace

const uint8_t* RpxSendBuff::GetBufferPtr() const {
  return m_request.Bytes().data();
}

size_t RpxSendBuff::GetBufferSize() const {
  return m_request.Capacity();
}

size_t RpxSendBuff::GetBufferOffset() const {
  return m_request.Cursor();
}

RPX_RETCD RpxSendBuff::WriteRaw(std::span<const uint8_t> bytes) {
  switch (m_request.Write(bytes)) {
    case IOB_RETCD::kOk: return RPX_RETCD::kOk;
    case IOB_RETCD::kOutOfRoom: return RPX_RETCD::kEndOfBuffer;
    case IOB_RETCD::kCannotGrow: return RPX_RETCD::kOutOfMemory;
    case IOB_RETCD::kNoBlock: return RPX_RETCD::kNoBuffer;
  }
  return RPX_RETCD::kFailed;
}

RPX_RETCD RpxSendBuff::Append(const RpxRecordWriter& record) {
  const std::optional<std::string> bytes = record.Finish();
  return bytes ? WriteRaw(AsBytes(*bytes)) : RPX_RETCD::kCannotForm;
}

RPX_RETCD RpxSendBuff::AddSignon(OnlineQItemSignon& item) {
  using Layout = rpx::Signon;
  auto record = RpxRecordWriter::For<Layout>();
  WriteUser<Layout>(record, item.GetUserID());
  WritePin(record, Layout::kPin, item.GetUserID(), item.GetPin());
  if (!item.GetNewPin().IsEmpty()) WritePin(record, Layout::kNewPin, item.GetUserID(), item.GetNewPin());
  record.Number(Layout::kFid, EBCache::MapBIDToFID(item.GetBID()));
  record.Text(Layout::kAppId, RpxAppID(item.GetBID()));
  record.Text(Layout::kAppVersion, TheAppSession().GetAppVersion(item.GetBID()));
  record.Text(Layout::kFormatLevel, kFormatLevel);
  record.Letter(Layout::kService, ToNumber(item.SessionType()));
  record.Text(Layout::kTime, RpxTimeText(OnlineQItem::GetSessionTimeStamp()));
  return Append(record);
}

RPX_RETCD RpxSendBuff::AddStatementRequest(OnlineQItemAcctStmt& item) {
  using Layout = rpx::StatementRequest;
  auto record = RpxRecordWriter::For<Layout>();
  WriteAccount(record, Layout::kAccount, item.GetAcctRef());
  record.Number(Layout::kLastSequenceNumber, LastSequenceNumber(item.GetAcctRef()));
  return Append(record);
}

RPX_RETCD RpxSendBuff::AddTransfer(OnlineQItemXfer& item) {
  using Layout = rpx::TransferRequest;
  auto record = RpxRecordWriter::For<Layout>();
  record.Number(Layout::kTransUid, item.GetUniqueID());
  WriteAccount(record, Layout::kFrom, item.AcctRefFrom());
  WriteAccount(record, Layout::kTo, item.AcctRefTo());
  record.Number(Layout::kAmount, item.GetTranAmount().Cents());
  return Append(record);
}

RPX_RETCD RpxSendBuff::AddPayment(OnlineQItemPmt& item) {
  const BpPayment& payment = *item.GetPayment();
  if (payment.HasExtendPmt()) return Append(ExtendedPaymentRecord(payment));
  return Append(payment.GetPayeeID().IsEmpty() ? AddressedPaymentRecord(payment)
                                               : MerchantPaymentRecord(payment));
}

RPX_RETCD RpxSendBuff::AddPaymentInquiry(OnlineQItemPmtInq& item) {
  using Layout = rpx::InquiryRequest;
  const BpPayment& payment = *item.GetPayment();
  auto record = RpxRecordWriter::For<Layout>();
  record.Identifier(Layout::kBankAccountId, RemoveDashesFromAccountNumber(item.GetBankAcctID().value_or("")));
  record.Number(Layout::kTransUid, payment.GetRPXTransUID());
  record.Number(Layout::kCheckNumber, payment.GetCheckNumber());
  record.Date(Layout::kDate, OEDateTimeToDate(payment.GetDueDate()));
  record.Number(Layout::kAmount, payment.GetAmount().Cents());
  return Append(record);
}

RPX_RETCD RpxSendBuff::RpxWritePaymentBlockHeader(std::string_view block_id) {
  using Layout = rpx::PaymentBlockHeader;
  auto record = RpxRecordWriter::For<Layout>();
  record.Identifier(Layout::kBlockId, block_id);
  return Append(record);
}

RPX_RETCD RpxSendBuff::RpxWritePaymentBlockTrailer(const RPX_PMTTRL_INFO& trailer) {
  using Layout = rpx::PaymentBlockTrailer;
  auto record = RpxRecordWriter::For<Layout>();
  record.Identifier(Layout::kBlockId, trailer.block_id);
  record.Number(Layout::kCount, trailer.record_count);
  return Append(record);
}

RPX_RETCD RpxSendBuff::RpxWriteCheckNumRequest(const RPX_INITIAL_CHECK_NUM& request) {
  using Layout = rpx::CheckNumRequest;
  auto record = RpxRecordWriter::For<Layout>();
  record.Account(Layout::kAccount, request.account_type, request.routing_number, request.account_number);
  record.Number(Layout::kCheckNumber, request.check_number);
  return Append(record);
}

RPX_RETCD RpxSendBuff::AddHBEmail(OnlineQItemHBEmail& item) {
  using Layout = rpx::BankMail;
  if (item.GetEmailMessage() == nullptr) return RPX_RETCD::kCannotForm;
  const EbHBMessage& message = *item.GetEmailMessage();
  if (message.status != MessageStatus::kUnsent) return RPX_RETCD::kOk;

  RpxRecordWriter record = BeginMail<Layout>(message);
  record.Identifier(Layout::kRoutingNumber,
                    fmt::format("{:>{}}", message.routing_number, Layout::kRoutingNumber.width));
  record.Identifier(Layout::kAccountNumber, CleanAccountNumber(message.account_number));
  if (message.account_code != '\0') record.Letter(Layout::kMessageField, message.account_code);
  record.AppendMail(Cut(message.subject, Layout::kMaxSubjectLength), Cut(message.body, rpx::kMaxBodyLength));

  const RPX_RETCD code = Append(record);
  if (code != RPX_RETCD::kOk) return code == RPX_RETCD::kCannotForm ? code : RPX_RETCD::kOutOfMemory;
  item.FileAdded(true);
  return RPX_RETCD::kOk;
}

RPX_RETCD RpxSendBuff::AddPIEmail(OnlineQItemPIEmail& item) {
  using Layout = rpx::PaymentMail;
  if (item.GetEmailMessage() == nullptr) return RPX_RETCD::kBadRecord;
  const EbPIMessage& message = *item.GetEmailMessage();
  const BpPayee payee = PayeeOf(item);
  item.SetPayeeName(payee.GetName());

  RpxRecordWriter record = BeginMail<Layout>(message);
  WriteQuotedNumber(record, Layout::kTransUid, message.trans_id);
  WriteQuotedNumber(record, Layout::kCheckNumber, message.check_number);
  record.Text(Layout::kBankAccountId, BankAccountIdOf(item.GetAcctRef()));
  record.Date(Layout::kDate, message.due_date);
  WriteQuotedNumber(record, Layout::kAmount, message.amount);
  record.Text(Layout::kMerchantNumber, payee.GetMerchantNumber());
  record.Text(Layout::kPayeeAccount, payee.GetAccount());
  WritePayee(record, Layout::kPayee, epSetNameRPX(payee.GetName()), payee.GetAddress());
  record.AppendMail(Cut(message.subject, Layout::kMaxSentSubjectLength),
                    Cut(message.body, Layout::kMaxSentBodyLength));

  const RPX_RETCD code = Append(record);
  if (code == RPX_RETCD::kOk) item.FileAdded(true);
  return code;
}

}  // namespace zentor
