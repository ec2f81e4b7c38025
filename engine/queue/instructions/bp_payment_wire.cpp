// A payment's OFX requests, and the OFX and RPX answers that are merged into it.
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/core/conversions.h"
#include "engine/host/app_date.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/protocol/ofx/ofx_server_id.h"
#include "engine/protocol/rpx/rpx_records.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/objects/oe_payments.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The aggregate filled with the account; null when the cache does not know that.
template <typename Aggregate>
std::unique_ptr<Aggregate> WithAccount(std::unique_ptr<Aggregate> aggregate, AcctRef account) {
  if (!aggregate || !OEAccountFromAcctRef(account, *aggregate)) return nullptr;
  return aggregate;
}

void GivePaymentInfo(BpPayment& payment, OEPaymentBase& request) {
  std::unique_ptr<OEPaymentInfo> info = TheOEDataObjFactory().NewPaymentInfo();
  if (info) payment.GetPaymentInfo(*info);
  request.SetPaymentInfo(std::move(info));
}

OEProcCode ReplyLetterToProcCode(char letter) {
  switch (letter) {
    case ToNumber(INSTRUCTION_ACTION::kAdd):
    case ToNumber(INSTRUCTION_ACTION::kChange): return OEProcCode::kWillProcessOn;
    case ToNumber(INSTRUCTION_ACTION::kDelete): return OEProcCode::kCanceledOn;
    default: return OEProcCode::kNone;
  }
}

// What the hub did, by the letter of a reply that did not refuse; nothing for a letter that names no action.
std::optional<INSTRUCTION_ACTION> ReplyLetterToAction(char letter) {
  for (const INSTRUCTION_ACTION action :
       {INSTRUCTION_ACTION::kAdd, INSTRUCTION_ACTION::kChange, INSTRUCTION_ACTION::kDelete}) {
    if (letter == ToNumber(action)) return action;
  }
  return std::nullopt;
}

// A rejection is a failure even when its code has no status of its own.
EBStatus StatusOf(const RPX_PMTRQST_RESP& reply) {
  const EBStatus status = RpxStatusToEBStatus(reply.error_code);
  const bool names_error = status != EBStatus::kOk && status != EBStatus::kNotSet;
  return reply.status == RPX_PMTRQST_RESP::kRejected && !names_error ? EBStatus::kBankGeneralError : status;
}

}  // namespace

BpPayment::BpPayment(const OEPaymentRq& request) {
  SetPaymentInfo(request.GetPaymentInfo(), InfoSource::kOther);
}

BpPayment::BpPayment(const OEPaymentModifyRq& request) {
  SetPaymentInfo(request.GetPaymentInfo(), InfoSource::kOther);
  SetServerID(request.GetServerTransactionID());
}

BpPayment::BpPayment(const OEPaymentCancelRq& request) {
  SetServerID(request.GetServerTransactionID());
}

void BpPayment::operator>>(OEPaymentRq& request) {
  GivePaymentInfo(*this, request);
}

void BpPayment::operator>>(OEPaymentModifyRq& request) {
  SwitchToOFX();
  GivePaymentInfo(*this, request);
  request.SetServerTransactionID(GetServerID());
}

void BpPayment::operator>>(OEPaymentCancelRq& request) {
  SwitchToOFX();
  request.SetServerTransactionID(GetServerID());
}

void BpPayment::operator>>(OEPaymentInquiryRq& request) {
  SwitchToOFX();
  request.SetServerTransactionID(GetServerID());
}

void BpPayment::SwitchToOFX() {
  if (GetRPXTransUID() == 0 || !EBCache::IsBankRPXOFX(EBCache::MapBIDToHandle(GetBidAndUserID().bid))) return;
  SetServerID(GetOfxServerIDForPayment(*this));
  SetRPXTransUID(0);
}

void BpPayment::GetPaymentInfo(OEPaymentInfo& info) {
  const OEDataObjFactory& factory = TheOEDataObjFactory();
  info.SetBankAcctFrom(WithAccount(factory.NewBankAccount(), GetAccountFrom()));

  LoadPayeeInfo(GetClientUID());
  const auto [bank, user] = GetBidAndUserID();
  if (const OEString payee_id = m_payee.GetPayeeID(bank, user); !payee_id.IsEmpty()) {
    info.SetPayeeId(payee_id);
  } else if (std::unique_ptr<OEPayee> payee = factory.NewPayee()) {
    m_payee.FillOEPayeeForBank(*payee, bank, user);
    info.SetPayee(std::move(payee));
  }
  info.SetPayeeListId(m_payee.GetPayeeListID(bank, user));

  info.SetBankAcctTo(WithAccount(factory.NewPaymentBankAcctTo(), GetAccountTo()));
  if (m_extended) info.SetExtendedPayment(m_extended->ToOFX());
  info.SetTransactionAmount(GetAmount());
  info.SetPayAcct(GetAccount());
  info.SetDateDue(GetDueDate());
  info.SetMemo(GetMemo());
  info.SetBillRefInfo(GetBillRef());
}

void BpPayment::SetPaymentInfo(const OEPaymentInfo* info, InfoSource source) {
  if (info != nullptr) TakePaymentInfo(*info, info->GetPayeeListId(), source);
}

void BpPayment::TakeNamedAccount(AcctRef named) {
  m_named_account_not_here = named == kNoAccount;
  if (!m_named_account_not_here) SetAccountFrom(named);
}

void BpPayment::TakePaymentInfo(const OEPaymentInfo& info, std::string_view list_id, InfoSource source) {
  m_named_account_not_here = false;
  if (const OEBankAccount* from = info.GetBankAcctFrom()) {
    TakeNamedAccount(AcctRefFromOEAccount(from, kNoBID));
  }
  TakePayee(info, list_id, source);
  if (info.ValidateTag(OETagID::kTrnAmt)) {
    SetAmount(info.GetTransactionAmount());
    SetPaymentAmount(info.GetTransactionAmount());
  }
  if (info.ValidateTag(OETagID::kDtDue)) {
    SetDueDate(info.GetDateDue());
    SetPaymentDate(info.GetDateDue());
  }
  if (info.ValidateTag(OETagID::kPayAcct)) SetAccount(info.GetPayAcct());
  if (info.ValidateTag(OETagID::kMemo)) SetMemo(info.GetMemo());
  if (info.ValidateTag(OETagID::kBillRefInfo)) SetBillRef(info.GetBillRefInfo());
}

void BpPayment::TakePayee(const OEPaymentInfo& info, std::string_view list_id, InfoSource source) {
  // Two accounts at one standard payee share its payee id; only the list id tells them apart. A bank that
  // has reset its list hands a list id out again, so where the answer names another payee of ours than the
  // one that holds the id, the name says which it is.
  const OEPayee* named = info.GetPayee();
  const std::string_view name = named != nullptr ? named->GetName().View() : "";
  if (!list_id.empty() && LoadPayeeInfoByPayeeListID(list_id, name)) return;
  const bool is_other_payee = !name.empty() && GetPayeeInfo(name).has_value();
  if (!list_id.empty() && !is_other_payee && LoadPayeeInfoByPayeeListID(list_id)) return;
  if (!info.GetPayeeId().IsEmpty()) {
    LoadPayeeInfoByPayeeID(info.GetPayeeId());
    return;
  }
  if (list_id.empty() && info.GetPayee() == nullptr) return;

  m_payee.FillFromOEPayee(info.GetPayee());
  const auto [bank, user] = GetBidAndUserID();
  const std::string_view account = info.ValidateTag(OETagID::kPayAcct) ? info.GetPayAcct().View() : "";
  if (LoadPayeeInfo(OEString(GetPayeeName())) && !account.empty() &&
      !EqualsIgnoreCase(Trim(m_payee.GetAccount(bank, user).View()), Trim(account))) {
    // A payee of the same name at another account is another payee, which takes nothing from ours: the one
    // of ours at that account, else the bank's alone.
    std::optional<BpPayee> namesake = GetPayeeByNameAndAccount(name, Trim(account));
    m_payee = namesake ? std::move(*namesake) : BpPayee();
    if (!namesake) {
      m_payee.FillFromOEPayee(info.GetPayee());
      m_payee.SetAccount(Trim(account));
      m_payee.MakeNameUnique();
    }
  }
  if (list_id.empty()) return;
  if (source == InfoSource::kOther || m_payee.GetPayeeListID(bank, user).IsEmpty()) {
    m_payee.SetPayeeListID(bank, user, list_id);
  }
}

void BpPayment::TakeProcessingStatus(const OEPaymentProcessingStatus* status) {
  if (status != nullptr) SetProcessingStatus(status->GetPaymentPrcCode(), status->GetDtPaymentProc());
}

void BpPayment::SetProcessingStatus(OEProcCode code, const OEDateTime& date) {
  SetPaymentPrcCode(code);
  SetPaymentPrcDate(date);
  SetProcessingState(code);
}

void BpPayment::operator<<(const OEPaymentRs& response) {
  SetServerID(response.GetServerTransactionID());
  SetRPXTransUID(0);
  if (const OEPaymentInfo* info = response.GetPaymentInfo()) {
    const OEString& list_id = info->GetPayeeListId();
    TakePaymentInfo(*info, list_id.IsEmpty() ? response.GetPayeeListId() : list_id,
                    InfoSource::kPaymentResponse);
  }
  UpdatePayeeFromResponse(response);
  if (response.ValidateTag(OETagID::kCurDef)) m_payment.currency = response.GetCurrencyDefault();
  TakeProcessingStatus(response.GetPaymentProcessingStatus());
  SetCheckNumber(kOFXCheckNumber);
  SetCheckNumString(response.GetCheckNum());
  if (response.ValidateTag(OETagID::kRecSrvrTid)) {
    SetModelID(response.GetRecServerTransactionID());
    SetTxType(INSTRUCTION_TYPE::kRepeating);
  }
}

// A bank may add the payee to the user's list along with a payment.
void BpPayment::UpdatePayeeFromResponse(const OEPaymentRs& response) {
  const bool has_list_id = !response.GetPayeeListId().IsEmpty();
  if (response.GetExtendedPayee() == nullptr && !has_list_id) return;

  const auto [bank, user] = GetBidAndUserID();
  m_payee.SetExtendedPayee(response.GetExtendedPayee(), bank, user);
  if (!m_payee.NeedToAddAtBank(bank, user) || has_list_id) {
    m_payee.ClearSendStatus(bank, user);
  } else {
    m_payee.SetAddPending(bank, user);
  }
  const ScopedPayeeFile file;
  // The payment stands either way, and its payee need not be in the file at all.
  if (!UpdatePayeeRecById(GetClientUID(), m_payee)) return;
  std::ignore = m_payee.TakeListIDFromOthers(bank, user);
  TheAppUtil().RefreshPayeeList();
}

void BpPayment::operator<<(const OEPaymentModifyRs& response) {
  SetServerID(response.GetServerTransactionID());
  SetPaymentInfo(response.GetPaymentInfo(), InfoSource::kOther);
  SetCheckNumber(kOFXCheckNumber);
  TakeProcessingStatus(response.GetPaymentProcessingStatus());
}

void BpPayment::operator<<(const OEPaymentCancelRs& response) {
  SetServerID(response.GetServerTransactionID());
  SetProcessingStatus(OEProcCode::kCanceledOn, TheAppDate().GetToday());
}

void BpPayment::operator<<(const OEPaymentInquiryRs& response) {
  SetServerID(response.GetServerTransactionID());
  if (response.GetPaymentProcessingStatus() == nullptr) return;
  TakeProcessingStatus(response.GetPaymentProcessingStatus());
  SetInqPaymentDate(GetPaymentPrcDate());
  if (GetPaymentPrcCode() >= OEProcCode::kNoFundsOn && GetPaymentPrcCode() <= OEProcCode::kCanceledOn) {
    SetTxAction(INSTRUCTION_ACTION::kDelete);
  }
}

// The reply says what the hub did, which need not be what was asked, and the day that it took: the payment
// holds both.
void BpPayment::operator<<(const RPX_PMTRQST_RESP& reply) {
  SetRPXTransUID(reply.trans_uid);
  if (const std::optional<INSTRUCTION_ACTION> action = ReplyLetterToAction(reply.status))
    SetTxAction(*action);
  SetCheckNumber(reply.check_number);
  SetPaymentDate(ONLINE_DATE_TYPEToOEDateTime(reply.date));
  if (reply.date != kNoDate) SetDueDate(ONLINE_DATE_TYPEToOEDateTime(reply.date));
  SetAmount(reply.amount);
  SetProcessingState(ReplyLetterToProcCode(reply.status));
  SetCurrentRsStatus(StatusOf(reply));
}

void BpPayment::operator<<(const RPX_PMTINQY_INFO& reply) {
  SetRPXTransUID(reply.trans_uid);
  SetInqChkNum(reply.check_number);
  SetCheckNumber(reply.check_number);
  SetInqPaymentSendDate(OEDateTime::FromLocalTimeT(reply.response_time));
  SetInqPaymentDate(ONLINE_DATE_TYPEToOEDateTime(reply.payment_date));
  SetPostingDate(reply.posting_date);
  SetInqPaymentAmount({reply.amount, kCentDecimals});
  SetProcessingState(InquiryLetterToProcCode(reply.status));
  SetCurrentRsStatus(RpxStatusToEBStatus(reply.error_code));
}

void BpPayment::operator<<(const RPX_DEBIT_RESP& debit) {
  Clear();
  SetTxState(INSTRUCTION_STATE::kReceived);
  SetTxType(INSTRUCTION_TYPE::kBillingDebit);
  SetRPXTransUID(0);
  // The service's own id of the debit, under which it may tell of it again.
  SetServerID(debit.debit_id);
  SetAmount(debit.amount);
  SetCheckNumber(debit.check_number);
  SetDueDate(ONLINE_DATE_TYPEToOEDateTime(debit.date));
  SetPostingDate(debit.date);
  SetCurrentRsStatus(EBStatus::kOk);
  const AcctRef account = EBCache::GetFirstPOLAcctWithAcctNum(debit.bank_account_id);
  if (TheAppFileClass().IsValidAcctRef(account)) SetAccountFrom(account);
  LoadPayeeInfo(debit.payee_name);
  SetMemo(debit.memo);
}

}  // namespace zentor
