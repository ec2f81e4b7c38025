// The reader's parsers, one for each type of response record.
#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/log_mask.h"
#include "engine/protocol/hub_text.h"
#include "engine/protocol/rpx/rpx_layout.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/payees/bp_payee.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum RPX_RETCD;

constexpr char kLastKnownTransactionType = '6';
constexpr char kDebitLetter = 'D';
constexpr std::string_view kDebitCreditLetters = "DC";

// The fields of one record, each read as its layout says. Whatever lies past its end reads as empty. A field
// that holds what its layout does not allow, such as a sign inside a number or a day that the calendar lacks,
// reads as empty too, and the parser then refuses the whole record, so that nothing of it is taken.
class Fields {
 public:
  explicit Fields(std::string_view record) : m_record(record) {}

  // False once a field could not be read.
  bool AllRead() const { return m_all_read; }

  std::string_view Raw(rpx::Field field) const { return Slice(m_record, field.offset, field.width); }
  std::string Text(rpx::Field field) const { return HubText(Raw(field)); }
  char Letter(rpx::Field field) const { return Raw(field).empty() ? '\0' : Raw(field).front(); }

  // One of `letters`.
  char OneOf(rpx::Field field, std::string_view letters) {
    const char letter = Letter(field);
    return letters.find(letter) != std::string_view::npos ? letter : Refuse('\0');
  }

  // Digits after any blanks. A count or an id that is not given is a field of blanks, which is 0.
  int32_t Number(rpx::Field field) {
    return TrimStringLeadingChar(Raw(field), ' ').empty() ? 0 : Value(field);
  }

  // The same for money, a sequence or a balance, which a field of blanks does not give: 0.00 would be taken
  // for what the hub holds.
  int32_t Value(rpx::Field field) {
    const std::string_view digits = TrimStringLeadingChar(Raw(field), ' ');
    return !digits.empty() && IsAllDigits(digits) ? LeadingNumber(digits) : Refuse(0);
  }

  // A number too large for the field's type is kept as 0.
  uint16_t ShortNumber(rpx::Field field) { return Short(Number(field)); }

  // A sequence number must be there.
  uint16_t Sequence(rpx::Field field) { return Short(Value(field)); }

  // A sign and the digits of the amount.
  int32_t SignedAmount(rpx::Field field) {
    const int32_t magnitude = Value({field.offset + 1, field.width - 1});
    switch (Letter(field)) {
      case '-': return -magnitude;
      case '+':
      case '0':
      case ' ': return magnitude;
      default: return Refuse(0);
    }
  }

  // The same for a total over the period, such as a card's purchases or its minimum payment, which a field of
  // blanks gives as none: 0, as a count.
  int32_t SignedTotal(rpx::Field field) {
    return TrimStringLeadingChar(Raw(field), ' ').empty() ? 0 : SignedAmount(field);
  }

  // Blanks or zeros are no date.
  ONLINE_DATE_TYPE Date(rpx::Field field) {
    const std::string_view raw = Raw(field);
    if (raw.find_first_not_of(' ') == std::string_view::npos ||
        raw.find_first_not_of('0') == std::string_view::npos) {
      return kNoDate;
    }
    const std::optional<ONLINE_DATE_TYPE> date = RPXBufToDate(raw);
    return date ? *date : Refuse(kNoDate);
  }

  // Blanks are no time.
  TimeValue Time(rpx::Field field) {
    const std::string text = Text(field);
    if (text.empty()) return 0;
    const std::optional<TimeValue> time = RPXStringToTime(text);
    return time ? *time : Refuse(TimeValue{0});
  }

  RpxAccountType AccountType(rpx::Field field) const {
    return RpxAccountType{RpxLetters(Letter(field), Letter({field.offset + 1, 1}))};
  }

  RPX_FUNDSXFER_RESP::Account TransferAccount(const rpx::AccountFields& account, rpx::Field balance) {
    return {AccountType(account.type), Text(account.routing_number), Text(account.number),
            SignedAmount(balance)};
  }

 private:
  template <typename Empty>
  Empty Refuse(Empty empty) {
    m_all_read = false;
    return empty;
  }

  static uint16_t Short(int32_t number) {
    return number <= std::numeric_limits<uint16_t>::max() ? static_cast<uint16_t>(number) : 0;
  }

  std::string_view m_record;
  bool m_all_read = true;
};

// The rest of a record as lines that each end with LF. On the wire they end with CR, the last with the
// record's.
std::string LinesOf(std::string_view rest) {
  std::string lines = FromHub(Cut(UpToNul(rest.substr(0, rest.find('\n'))), rpx::kMaxBodyLength));
  std::ranges::replace(lines, '\r', '\n');
  return lines;
}

// What the two kinds of mail share. The bank is the sender, so the customer's name is the recipient's.
template <typename Layout, typename Mail>
RPX_RETCD ReadMail(std::string_view record, Fields& fields, Mail& out) {
  if (record.size() < Layout::kSize + rpx::kRecordEnd.size()) return kBadRecord;
  const std::string_view rest = record.substr(Layout::kSize);
  const size_t subject_length = rest.find('\r');
  if (subject_length > Layout::kMaxSubjectLength) return kFailed;

  out.user_id = fields.Text(Layout::kUserId);
  out.time = fields.Time(Layout::kTime);
  out.to = fields.Text(Layout::kCustomerName);
  out.from = fields.Text(Layout::kInstitutionName);
  // The bank's words may quote a PIN, and are kept and shown only masked.
  out.subject = LogMask::Received(FromHub(UpToNul(rest.substr(0, subject_length))));
  out.body = LogMask::Received(LinesOf(rest.substr(subject_length + 1)));
  return kOk;
}

void ReadCardFields(Fields& fields, RPX_STMTTRL_RESP& out) {
  using Layout = rpx::StatementTrailer;
  out.closing_date = fields.Date(Layout::kClosingDate);
  out.next_cycle_date = fields.Date(Layout::kNextCycleDate);
  out.minimum_payment_due = fields.SignedTotal(Layout::kMinimumPaymentDue);
  out.payment_due_date = fields.Date(Layout::kPaymentDueDate);
  out.other_amount = fields.SignedAmount(Layout::kOtherAmount);
  out.mpr_purchase = fields.ShortNumber(Layout::kMprPurchase);
  out.nominal_apr_purchase = fields.ShortNumber(Layout::kNominalAprPurchase);
  out.apr_purchase = fields.ShortNumber(Layout::kAprPurchase);
  out.purchases = fields.SignedTotal(Layout::kPurchases);
  out.cash_advance = fields.SignedTotal(Layout::kCashAdvance);
  out.payments_and_credits = fields.SignedTotal(Layout::kPaymentsAndCredits);
  out.finance_charge = fields.SignedTotal(Layout::kFinanceCharge);
  out.balance = fields.SignedAmount(Layout::kBalance);
}

// Hands the record over only when every one of its fields could be read.
template <typename Record>
RPX_RETCD Hand(const Fields& fields, Record&& record, std::remove_cvref_t<Record>& out) {
  if (!fields.AllRead()) return kBadRecord;
  out = std::forward<Record>(record);
  return kOk;
}

}  // namespace

RPX_RETCD RpxRecvBuff::GetSignonResponse(RPX_SIGNON_RESP& out, RpxKeep keep) {
  using Layout = rpx::SignonResponse;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  return Hand(fields,
              RPX_SIGNON_RESP{.user_id = std::string(fields.Raw(Layout::kUserId)),
                              .status = fields.Letter(Layout::kStatus),
                              .first_time = fields.Time(Layout::kFirstTime),
                              .second_time = fields.Time(Layout::kSecondTime)},
              out);
}

RPX_RETCD RpxRecvBuff::GetPaymentBlockHeader(RPX_PMTHDR_INFO& out, RpxKeep keep) {
  using Layout = rpx::BlockHeaderResponse;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  out = {.block_id = Fields(Current()).Text(Layout::kBlockId)};
  m_payment_block = out.block_id;
  return kOk;
}

RPX_RETCD RpxRecvBuff::GetPaymentBlockSummary(RPX_PMTSUM_INFO& out, RpxKeep keep) {
  using Layout = rpx::BlockSummaryResponse;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  return Hand(fields,
              RPX_PMTSUM_INFO{.block_id = fields.Text(Layout::kBlockId),
                              .first_count = static_cast<int16_t>(fields.Number(Layout::kFirstCount)),
                              .second_count = static_cast<int16_t>(fields.Number(Layout::kSecondCount)),
                              .status = fields.Letter(Layout::kStatus)},
              out);
}

RPX_RETCD RpxRecvBuff::GetPaymentResponse(RPX_PMTRQST_RESP& out, RpxKeep keep) {
  using Layout = rpx::PaymentResponse;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  RPX_PMTRQST_RESP reply{.trans_uid = fields.Number(Layout::kTransUid),
                         .status = fields.OneOf(Layout::kStatus, RPX_PMTRQST_RESP::kStatusLetters),
                         .check_number = fields.Number(Layout::kCheckNumber),
                         .date = fields.Date(Layout::kDate),
                         .amount = fields.Value(Layout::kAmount)};
  const auto error_code = static_cast<int16_t>(fields.Number(Layout::kErrorCode));
  if (reply.status == RPX_PMTRQST_RESP::kRejected) reply.error_code = error_code;
  return Hand(fields, reply, out);
}

RPX_RETCD RpxRecvBuff::GetInquiryResponse(RPX_PMTINQY_INFO& out, RpxKeep keep) {
  using Layout = rpx::InquiryResponse;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  return Hand(fields,
              RPX_PMTINQY_INFO{.bank_account_id = fields.Text(Layout::kBankAccountId),
                               .trans_uid = fields.Number(Layout::kTransUid),
                               .check_number = fields.Number(Layout::kCheckNumber),
                               .status = fields.OneOf(Layout::kStatus, RPX_PMTINQY_INFO::kStatusLetters),
                               .response_time = fields.Time(Layout::kTime),
                               .payment_date = fields.Date(Layout::kPaymentDate),
                               .posting_date = fields.Date(Layout::kPostingDate),
                               .amount = fields.Value(Layout::kAmount)},
              out);
}

RPX_RETCD RpxRecvBuff::GetBillingDebit(RPX_DEBIT_RESP& out, RpxKeep keep) {
  using Layout = rpx::BillingDebit;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  return Hand(fields,
              RPX_DEBIT_RESP{.debit_id = fields.Text(Layout::kDebitId),
                             .bank_account_id = fields.Text(Layout::kBankAccountId),
                             .check_number = fields.Number(Layout::kCheckNumber),
                             .date = fields.Date(Layout::kDate),
                             .amount = fields.Value(Layout::kAmount),
                             .payee_name = fields.Text(Layout::kPayeeName),
                             .memo = fields.Text(Layout::kMemo),
                             .remark = fields.Text(Layout::kRemark)},
              out);
}

RPX_RETCD RpxRecvBuff::GetInitCheckNum(RPX_INITIAL_CHECK_NUM& out, RpxKeep keep) {
  using Layout = rpx::CheckNumResponse;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  return Hand(fields,
              RPX_INITIAL_CHECK_NUM{.account_type = fields.AccountType(Layout::kAccount.type),
                                    .routing_number = fields.Text(Layout::kAccount.routing_number),
                                    .account_number = fields.Text(Layout::kAccount.number),
                                    .check_number = fields.ShortNumber(Layout::kCheckNumber),
                                    .status = fields.Letter(Layout::kStatus)},
              out);
}

RPX_RETCD RpxRecvBuff::GetStatementHeader(RPX_STMTHDR_RESP_TAG& out, RpxKeep keep) {
  using Layout = rpx::StatementHeader;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  const Fields fields(Current());
  out = {.account_type = MapRPXAcctTypeToEB(fields.AccountType(Layout::kAccount.type)),
         .routing_number = fields.Text(Layout::kAccount.routing_number),
         .account_number = fields.Text(Layout::kAccount.number),
         .status = fields.Letter(Layout::kStatus)};
  return kOk;
}

void RpxRecvBuff::SetStatementsAsked(std::span<const uint8_t> request) {
  using Layout = rpx::StatementRequest;
  m_statements_asked.clear();
  // The sign-on goes by its length, since its PIN blocks may hold CR and LF.
  std::string_view records = Slice(AsText(request), rpx::Signon::kSize + rpx::kRecordEnd.size());
  while (!records.empty()) {
    const size_t end = records.find(rpx::kRecordEnd);
    const std::string_view record = records.substr(0, end);
    records =
        end == std::string_view::npos ? std::string_view() : records.substr(end + rpx::kRecordEnd.size());
    if (!record.starts_with(Layout::kType)) continue;
    const Fields fields(record);
    m_statements_asked.push_back(
        {.account_type = MapRPXAcctTypeToEB(fields.AccountType(Layout::kAccount.type)),
         .routing_number = fields.Text(Layout::kAccount.routing_number),
         .account_number = fields.Text(Layout::kAccount.number)});
  }
}

std::optional<RPX_STMTHDR_RESP_TAG> RpxRecvBuff::GetStatementAsked(size_t index) const {
  if (index >= m_statements_asked.size()) return std::nullopt;
  return m_statements_asked[index];
}

RPX_RETCD RpxRecvBuff::GetStatementDetail(RPX_STMTDTL_RESP& out, RpxKeep keep) {
  using Layout = rpx::StatementDetail;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  const char type = fields.Letter(Layout::kTransactionType);
  const bool debit = fields.OneOf(Layout::kDebitCredit, kDebitCreditLetters) == kDebitLetter;
  const int32_t check_number = fields.Number(Layout::kCheckNumber);
  return Hand(fields,
              RPX_STMTDTL_RESP{.sequence_number = fields.Sequence(Layout::kSequenceNumber),
                               .transaction_type = type >= '0' && type <= kLastKnownTransactionType
                                                       ? type - '0'
                                                       : RPX_STMTDTL_RESP::kUnknownType,
                               .debit_credit = debit ? RpxDebitCredit::kDebit : RpxDebitCredit::kCredit,
                               .transaction_date = fields.Date(Layout::kTransactionDate),
                               .posting_date = fields.Date(Layout::kPostingDate),
                               .check_number = check_number > 0 ? std::to_string(check_number) : "",
                               .amount = fields.Value(Layout::kAmount),
                               .name = fields.Text(Layout::kName),
                               .memo = fields.Text(Layout::kMemo),
                               .sic_code = fields.Text(Layout::kSicCode)},
              out);
}

RPX_RETCD RpxRecvBuff::GetStatementTrailer(RPX_STMTTRL_RESP& out, RpxKeep keep) {
  using Layout = rpx::StatementTrailer;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  const bool extended = Current()[Layout::kSize] != '\r';
  if (extended && Current().size() < Layout::kExtendedSize + rpx::kRecordEnd.size()) return kBadRecord;

  Fields fields(Current());
  RPX_STMTTRL_RESP trailer{.account_number = fields.Text(Layout::kAccountNumber),
                           .ledger_balance = fields.SignedAmount(Layout::kLedgerBalance),
                           .available_balance = fields.SignedAmount(Layout::kAvailableBalance),
                           .balance_date = fields.Date(Layout::kBalanceDate),
                           .account_type = MapRPXAcctTypeToEB(fields.AccountType(Layout::kAccountType)),
                           .extended = extended};
  if (extended) ReadCardFields(fields, trailer);
  return Hand(fields, std::move(trailer), out);
}

RPX_RETCD RpxRecvBuff::GetTransferResponse(OlXfer& out, RpxKeep keep) {
  using Layout = rpx::TransferResponse;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  const RPX_FUNDSXFER_RESP reply{.trans_uid = fields.Number(Layout::kTransUid),
                                 .from = fields.TransferAccount(Layout::kFrom, Layout::kFromBalance),
                                 .to = fields.TransferAccount(Layout::kTo, Layout::kToBalance),
                                 .posting_date = fields.Date(Layout::kPostingDate),
                                 .amount = fields.SignedAmount(Layout::kAmount),
                                 .status = fields.OneOf(Layout::kStatus, RPX_FUNDSXFER_RESP::kStatusLetters)};
  // A transfer moves its sum from the one account to the other: one below 0 is none that was asked for.
  if (!fields.AllRead() || reply.amount < 0) return kBadRecord;
  out << reply;
  return kOk;
}

RPX_RETCD RpxRecvBuff::GetMerchantRecord(_RawMerchantRPX& out, RpxKeep keep) {
  using Layout = rpx::Merchant;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  const Fields fields(Current());
  out = {.action = fields.Letter(Layout::kAction),
         .trans_uid = std::string(fields.Raw(Layout::kTransUid)),
         .merchant_number = fields.Text(Layout::kMerchantNumber),
         .days_to_pay = fields.Text(Layout::kDaysToPay),
         .name = fields.Text(Layout::kPayee.name),
         .address1 = fields.Text(Layout::kPayee.address1),
         .address2 = fields.Text(Layout::kPayee.address2),
         .city = fields.Text(Layout::kPayee.city),
         .state = fields.Text(Layout::kPayee.state),
         .postal_code = fields.Text(Layout::kPayee.postal_code),
         .phone = fields.Text(Layout::kPayee.phone),
         .payee_account = fields.Text(Layout::kPayeeAccount)};
  return kOk;
}

RPX_RETCD RpxRecvBuff::GetBroadcast(RPX_BROADCAST_INFO& out, RpxKeep keep) {
  using Layout = rpx::Broadcast;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  return Hand(fields,
              RPX_BROADCAST_INFO{.message_id = fields.Number(Layout::kMessageId),
                                 .time = fields.Time(Layout::kTime),
                                 .text = LinesOf(Current().substr(Layout::kSize))},
              out);
}

RPX_RETCD RpxRecvBuff::GetHBEmail(RPX_HBEMAIL_INFO& out, RpxKeep keep) {
  using Layout = rpx::BankMail;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  RPX_HBEMAIL_INFO mail;
  if (const RPX_RETCD code = ReadMail<Layout>(Current(), fields, mail); code != kOk) return code;
  mail.routing_number = fields.Text(Layout::kRoutingNumber);
  mail.account_number = fields.Text(Layout::kAccountNumber);
  mail.message_field = fields.Letter(Layout::kMessageField);
  return Hand(fields, std::move(mail), out);
}

RPX_RETCD RpxRecvBuff::GetPIEmail(RPX_PIEMAIL_INFO& out, RpxKeep keep) {
  using Layout = rpx::PaymentMail;
  if (const RPX_RETCD code = TakeRecord(Layout::kType, keep); code != kOk) return code;
  Fields fields(Current());
  RPX_PIEMAIL_INFO mail{.payee = out.payee};
  if (const RPX_RETCD code = ReadMail<Layout>(Current(), fields, mail); code != kOk) return code;
  mail.trans_uid = fields.Number(Layout::kTransUid);
  mail.check_number = fields.Number(Layout::kCheckNumber);
  mail.bank_account_id = fields.Text(Layout::kBankAccountId);
  mail.date = fields.Date(Layout::kDate);
  mail.amount = fields.Value(Layout::kAmount);
  if (const RPX_RETCD code = Hand(fields, std::move(mail), out); code != kOk) return code;
  if (out.payee != nullptr) out.payee->SetName(fields.Text(Layout::kPayee.name));
  return kOk;
}

}  // namespace zentor
