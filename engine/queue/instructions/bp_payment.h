#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/queue/instructions/extended_payment.h"
#include "engine/queue/instructions/online_instruction.h"
#include "engine/queue/payees/bp_payee.h"

namespace zentor {

class OEPaymentCancelRq;
class OEPaymentCancelRs;
class OEPaymentInfo;
class OEPaymentInquiryRq;
class OEPaymentInquiryRs;
class OEPaymentModifyRq;
class OEPaymentModifyRs;
class OEPaymentProcessingStatus;
class OEPaymentRq;
class OEPaymentRs;
struct RPX_DEBIT_RESP;
struct RPX_PMTINQY_INFO;
struct RPX_PMTRQST_RESP;

// A line that goes to the payee with an RPX payment.
struct RpxExtensionLine {
  std::string text;
  std::optional<int32_t> amount;  // In hundredths.
};

// An instruction to pay a payee from a bill-pay account.
class BpPayment : public OnlineInstruction {
 public:
  static constexpr size_t kMaxRPXLines = 16;
  static constexpr size_t kMaxRPXLineLength = 99;
  // The check number once an OFX response has been merged; the bank's own is in the check number text.
  static constexpr int32_t kOFXCheckNumber = -3;

  // Whether payment information is the bank's answer to a new payment, or anything else.
  enum class InfoSource { kOther, kPaymentResponse };

  BpPayment() = default;
  // A payment as a saved request describes it.
  explicit BpPayment(const OEPaymentRq& request);
  explicit BpPayment(const OEPaymentModifyRq& request);
  explicit BpPayment(const OEPaymentCancelRq& request);

  // Of the payment's own fields these copy only the payee, the pay account, the check number, the payment's
  // amount and date, and an inquiry's answer.
  BpPayment(const BpPayment& other);
  virtual BpPayment& operator=(const BpPayment& other);

  // Null for a transfer.
  static BpPayment* DynamicCast(OnlineInstruction& instruction);
  static const BpPayment* DynamicCast(const OnlineInstruction& instruction);

  // Equal by server id once this payment has one, until then by transaction UID.
  virtual bool operator==(const BpPayment& other) const;
  using OnlineInstruction::operator==;
  bool IsMatchingPmt(const BpPayment& other) const { return GetTransUID() == other.GetTransUID(); }

  void WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) override;
  bool ProcessTag(const TagItem& item) override;
  bool ProcessOldTag(const TagItem& item) override;
  // Leaves the payee, the payment's own amount and dates, the bill reference, the currency, the extended
  // payment and whatever the caller set that is not stored. Read each record into a fresh object.
  void ClearObject() override;
  [[nodiscard]] bool Modify(INSTRUCTION_EVENT_TYPE event, OEPrecisionInteger& amount) override;
  LocalState GetElectronicType() const override;
  const BpPayment* ReserveForOnlinePayment() const override { return this; }
  void DumpRec(AppIO& out) const override;

  // These judge an add's due date by the earliest and latest dates, which the host sets.
  bool IsTooLate() const override;
  bool IsTooFarInFuture() const override;
  bool HasRequestValidationErrors() const override;
  // Whether the money has to be on its way already, so that a change or cancel would come too late.
  virtual bool IsTooLateToStop() const;
  bool IsNotOnlinePayee() const;
  // True also for a payee whose address is incomplete, or who has no phone at an OFX bank.
  bool IsNotValidPayee() const;

  // Each takes the payee from the payee file, and is false when it is not there. The first then still sets
  // the payee's name. The last two search the entries for the paying account's bank and user.
  bool LoadPayeeInfo(std::string_view name);
  bool LoadPayeeInfo(int32_t id);
  bool LoadPayeeInfoByPayeeID(std::string_view payee_id);
  // A bank that has reset its list hands a list id out again, so two payees here may hold it: a `name`, which
  // is the bank's for the payee, says which. None of them is the payee when none has that name.
  bool LoadPayeeInfoByPayeeListID(std::string_view list_id, std::string_view name = {});

  // Fill this object from the stored payment of the bank whose answer is being read. False when there is
  // none.
  [[nodiscard]] bool LoadPaymentByServerID(std::string_view server_id);
  // Only the payment whose RPX id and check number an RPX-OFX bank's server id holds.
  [[nodiscard]] bool LoadPaymentByRpxServerID(std::string_view server_id);
  [[nodiscard]] bool LoadPaymentByTransUID(std::string_view trans_uid);

  // Fill a request from the payment.
  void operator>>(OEPaymentRq& request);
  void operator>>(OEPaymentModifyRq& request);
  void operator>>(OEPaymentCancelRq& request);
  void operator>>(OEPaymentInquiryRq& request);
  // Reloads the payee first, so that the bank's latest identifiers go out.
  void GetPaymentInfo(OEPaymentInfo& info);

  // Merge an answer into the payment. Storing it is left to the caller.
  void operator<<(const OEPaymentRs& response);
  void operator<<(const OEPaymentModifyRs& response);
  void operator<<(const OEPaymentCancelRs& response);
  void operator<<(const OEPaymentInquiryRs& response);
  void operator<<(const RPX_PMTRQST_RESP& reply);
  void operator<<(const RPX_PMTINQY_INFO& reply);
  // Makes this a new, received payment of a debit that the service took.
  void operator<<(const RPX_DEBIT_RESP& debit);
  // Null information changes nothing.
  void SetPaymentInfo(const OEPaymentInfo* info, InfoSource source);
  // Whether the information merged last named an account to pay from that is not set up here. The payment
  // keeps its own account then: the bank's record of it stays the user's payment from that account.
  bool NamedAccountNotHere() const { return m_named_account_not_here; }
  // Takes `named`, the account that an answer says the payment is made from; kNoAccount for one that is not
  // set up here.
  void TakeNamedAccount(AcctRef named);

  // Gives an add its RPX transaction id. False for any other action, and when it has an RPX id already or
  // was sent under another UID.
  bool AddUniqueID(int32_t rpx_id);
  using OnlineInstruction::AddUniqueID;

  bool IsRepeatingPayment() const { return GetTxType() == INSTRUCTION_TYPE::kRepeating; }
  // What a bank's refusal of a request for this payment means: a one-time payment was never a repeating
  // payment that the bank could have cancelled already, so it stands.
  EBStatus MeaningOfRefusal(EBStatus status) const {
    const bool one_time = !IsRepeatingPayment() && GetModelID().IsEmpty();
    return status == EBStatus::kModelAlreadyCancelled && one_time ? EBStatus::kOneTimePaymentNotCancelled
                                                                  : status;
  }
  bool IsPaymentMod() const { return GetTxAction() == INSTRUCTION_ACTION::kChange; }
  bool IsCancelPayment() const { return GetTxAction() == INSTRUCTION_ACTION::kDelete; }
  bool IsInquiry() const { return GetTxAction() == INSTRUCTION_ACTION::kInquiry; }

  const BpPayee& GetPayee() const { return m_payee; }
  const OEString& GetPayeeName() const { return m_payee.GetName(); }
  // The name that the payment is shown under. A payment names its payee by reference, so one whose payee was
  // deleted since, as a change of provider deletes those that only the bank knows, names none here: a host
  // that keeps the name says it.
  virtual std::string PayeeName() const { return GetPayeeName().Str(); }
  const OEString& GetAddress1() const { return m_payee.GetAddress1(); }
  const OEString& GetAddress2() const { return m_payee.GetAddress2(); }
  const OEString& GetAddress3() const { return m_payee.GetAddress3(); }
  const OEString& GetCity() const { return m_payee.GetCity(); }
  const OEString& GetState() const { return m_payee.GetState(); }
  const OEString& GetPostalCode() const { return m_payee.GetPostalCode(); }
  const OEString& GetCountry() const { return m_payee.GetCountry(); }
  const OEString& GetPhone() const { return m_payee.GetPhone(); }
  const OEString& GetStandardName() const { return m_payee.GetStandardName(); }
  // The payee's account number, its RPX merchant number, and its id in the payee file.
  const OEString& GetAccount() const { return m_payee.GetAccount(); }
  const OEString12& GetPayeeID() const { return m_payee.GetMerchantNumber(); }
  int32_t GetClientUID() const { return m_payee.GetClientUID(); }

  // The user's account at the payee, as the bank gave it.
  const OEString& GetPayAccount() const { return m_payment.pay_account; }
  void SetAccount(std::string_view pay_account) { m_payment.pay_account = pay_account; }

  int32_t GetCheckNumber() const { return m_payment.check_number; }
  void SetCheckNumber(int32_t number) { m_payment.check_number = number; }
  const OEString& GetCheckNumString() const { return m_payment.check_number_text; }
  // Drops leading zeros.
  void SetCheckNumString(std::string_view text);
  const OEPrecisionInteger& GetPaymentAmount() const { return m_payment.amount; }
  void SetPaymentAmount(const OEPrecisionInteger& amount) { m_payment.amount = amount; }
  const OEDateTime& GetPaymentDate() const { return m_payment.date; }
  void SetPaymentDate(const OEDateTime& date) { m_payment.date = date; }

  const OEDateTime& GetInqPaymentSendDate() const { return m_payment.inquiry_send_date; }
  void SetInqPaymentSendDate(const OEDateTime& date) { m_payment.inquiry_send_date = date; }
  const OEDateTime& GetInqPaymentDate() const { return m_payment.inquiry_date; }
  void SetInqPaymentDate(const OEDateTime& date) { m_payment.inquiry_date = date; }
  const OEPrecisionInteger& GetInqPaymentAmount() const { return m_payment.inquiry_amount; }
  void SetInqPaymentAmount(const OEPrecisionInteger& amount) { m_payment.inquiry_amount = amount; }
  int32_t GetInqChkNum() const { return m_payment.inquiry_check_number; }
  void SetInqChkNum(int32_t number) { m_payment.inquiry_check_number = number; }

  OEProcCode GetPaymentPrcCode() const { return m_payment.processing_code; }
  void SetPaymentPrcCode(OEProcCode code) { m_payment.processing_code = code; }
  const OEDateTime& GetPaymentPrcDate() const { return m_payment.processing_date; }
  void SetPaymentPrcDate(const OEDateTime& date) { m_payment.processing_date = date; }
  bool IsLastPayment() const { return m_payment.is_last; }
  void SetLastPayment(bool is_last) { m_payment.is_last = is_last; }
  OEFrequency GetFrequency() const { return m_payment.frequency; }
  void SetFrequency(OEFrequency frequency) { m_payment.frequency = frequency; }
  const OEString& GetMemo() const { return m_payment.memo; }
  void SetMemo(std::string_view memo) { m_payment.memo = memo; }
  const OEDateTime& GetWithdrawalDate() const { return m_payment.withdrawal_date; }
  void SetWithdrawalDate(const OEDateTime& date) { m_payment.withdrawal_date = date; }
  const OEString& GetBillRef() const { return m_payment.bill_ref; }
  void SetBillRef(std::string_view bill_ref) { m_payment.bill_ref = bill_ref; }

  // The extended payment is stored once, with the first event that has it.
  const std::optional<ExtendedPayment>& GetExtendedPayment() const { return m_extended; }
  void SetExtendedPayment(ExtendedPayment extended) { m_extended = std::move(extended); }
  bool IsExtendedPmtLoaded() const { return m_extended_loaded; }

  // The rest is the caller's to set, and is not stored.
  const OEDateTime& GetEarliestDate() const { return m_earliest_date; }
  void SetEarliestDate(const OEDateTime& date) { m_earliest_date = date; }
  const OEDateTime& GetLatestDate() const { return m_latest_date; }
  void SetLatestDate(const OEDateTime& date) { m_latest_date = date; }
  bool IsNewPayment() const { return m_is_new; }
  void SetNewPayment(bool is_new) { m_is_new = is_new; }

  // False when there are kMaxRPXLines already, or the text is too long.
  [[nodiscard]] bool AddRPXLine(RpxExtensionLine line);
  std::span<const RpxExtensionLine> GetRPXLines() const { return m_rpx_lines; }
  size_t GetNumRPXLines() const { return m_rpx_lines.size(); }
  bool HasExtendPmt() const { return !m_rpx_lines.empty(); }

 protected:
  bool IsEventTag(uint16_t tag) const override;
  bool IsSupersededTag(uint16_t tag) const override;

  // The bill-pay bank of the account from, which need not be the bank that holds the account.
  BankUser GetBidAndUserID() const;

 private:
  struct PaymentFields {
    OEString pay_account;
    int32_t check_number = 0;
    OEString check_number_text;
    OEPrecisionInteger amount;
    OEDateTime date;
    OEDateTime inquiry_send_date;
    OEDateTime inquiry_date;
    OEPrecisionInteger inquiry_amount;
    int32_t inquiry_check_number = 0;
    OEProcCode processing_code = OEProcCode::kNone;
    OEDateTime processing_date;
    bool is_last = false;
    OEFrequency frequency = OEFrequency::kNone;
    OEString memo;
    OEDateTime withdrawal_date;
    OEString bill_ref;
    OEString currency;
  };

  template <typename Visitor>
  static void ForEachStoredField(Visitor& visit);

  static OEProcCode InquiryLetterToProcCode(char letter);

  template <typename Matches>
  bool LoadListedPayee(Matches matches);
  void Initialize();
  void CopyPaymentFields(const BpPayment& other);
  bool NeedsExtendedPaymentWritten(const BpPayment* previous) const;
  void ReadExtendedPayment(const TagItem& item);

  void TakePaymentInfo(const OEPaymentInfo& info, std::string_view list_id, InfoSource source);
  void TakePayee(const OEPaymentInfo& info, std::string_view list_id, InfoSource source);
  void UpdatePayeeFromResponse(const OEPaymentRs& response);
  void TakeProcessingStatus(const OEPaymentProcessingStatus* status);
  void SetProcessingStatus(OEProcCode code, const OEDateTime& date);
  void SwitchToOFX();

  BpPayee m_payee;
  PaymentFields m_payment;
  std::optional<ExtendedPayment> m_extended;
  bool m_extended_loaded = false;
  bool m_extended_written = false;
  bool m_extended_open = false;  // Its items are being read.
  OEDateTime m_earliest_date;
  OEDateTime m_latest_date;
  bool m_is_new = false;
  bool m_named_account_not_here = false;
  std::vector<RpxExtensionLine> m_rpx_lines;
};

}  // namespace zentor
