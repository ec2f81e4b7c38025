// Turns each kind of queue item into its OFX request.
#include <optional>
#include <utility>

#include "engine/core/dates.h"
#include "engine/directory/branding/ol_bid_request_list.h"
#include "engine/directory/branding/ol_brand_info.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/branding/ol_tier_def_list.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/oe_send_buff.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/ofx/ofx_server_id.h"
#include "engine/queue/items/online_q_item_acct_info.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_brand.h"
#include "engine/queue/items/online_q_item_closing.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_payee.h"
#include "engine/queue/items/online_q_item_pi_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/items/online_q_item_profile.h"
#include "engine/queue/items/online_q_item_tier_def.h"
#include "engine/queue/items/online_q_item_xfer.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/queue/payees/payee_file.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/objects/oe_objects.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Only payment mail is held to these limits: AddPIEmail cuts both names and the subject to them,
// while AddHBEmail passes its fields on uncut.
constexpr size_t kMaxMailNameLength = 32;
constexpr size_t kMaxMailSubjectLength = 60;

// Items about payees and payments fill their requests themselves.
template <typename Item, typename Request>
std::unique_ptr<Request> FilledBy(Item& item, std::unique_ptr<Request> request) {
  // The types of the item and the request select which operator>> runs here, so the fields that
  // get set are decided there. The request must be filled before it is handed on, because
  // AddTransRq takes ownership of it. MakePaymentInfo also uses this to write out a payee.
  item >> *request;
  return request;
}

// The date of an update that never happened, which asks for everything.
OEDateTime OrNever(const OEDateTime& update) {
  // The text reads as year, month, day and time, so it is midnight on 1 January 1901. A valid date
  // passes through unchanged.
  return update.IsValidDate() ? update : OEDateTime::Parse("19010101000000");
}

// Works for any message type with these field names; both EbHBMessage and EbPIMessage go through
// it. Images and HTML follow the settings of the application, not the message.
template <typename Message>
std::unique_ptr<OEMail> MakeMail(const OEDataObjFactory& factory, const Message& message) {
  std::unique_ptr<OEMail> mail = factory.NewMail();
  mail->SetUserId(message.user_id);
  mail->SetDateTimeCreated(OEDateTime::FromTimeT(message.creation_time));
  mail->SetFrom(message.from);
  mail->SetTo(message.to);
  mail->SetSubject(message.subject);
  mail->SetMessageBody(message.body);
  mail->SetIncludeImages(TheAppUtil().MailIncludeImages());
  mail->SetUseHTML(TheAppUtil().MailUseHTML());
  return mail;
}

// Finds the server's ID for the payment that a mail is about, trying the stored ID first and a
// derived one second. The result is empty when neither source applies.
std::string ServerIDOf(const EbPIMessage& message, BID bill_pay_bid) {
  const std::optional<OEString> stored = ZEBBillPay().GetServerIDByZuid(message.register_id);
  // A stored but empty ID counts as no ID, so the search goes on to the derived one.
  if (stored && !stored->IsEmpty()) return stored->Str();
  // Only for a bank that EBCache reports as RPXOFX is the ID worked out from the transaction ID
  // and check number. For other banks the caller gets an empty string.
  if (!EBCache::IsBankRPXOFX(EBCache::MapBIDToHandle(bill_pay_bid))) return {};
  return ServerIDFromRpxTransUID(message.trans_id, message.check_number);
}

// All but the account that pays.
std::unique_ptr<OEPaymentInfo> MakePaymentInfo(const OEDataObjFactory& factory, const EbPIMessage& message,
                                               BID bill_pay_bid) {
  std::unique_ptr<OEPaymentInfo> info = factory.NewPaymentInfo();
  info->SetTransactionAmount({message.amount, kCentDecimals});
  // Trim serves only the test. An account of nothing but blanks is sent as "0", while any other is
  // sent as it stands, with its outer blanks.
  info->SetPayAcct(Trim(message.pay_account).empty() ? "0" : message.pay_account);
  info->SetDateDue(ONLINE_DATE_TYPEToOEDateTime(message.due_date));

  // A payee that cannot be found is replaced by a default BpPayee, so the code below always has an
  // object to ask.
  const BpPayee payee = GetPayeeById(message.payee_id).value_or(BpPayee());
  // The payee is described in one of two ways, never both: in full when it has no merchant number,
  // otherwise by that number alone. The payee list ID below is set in either case.
  if (payee.GetMerchantNumber().IsEmpty()) {
    info->SetPayee(FilledBy(payee, factory.NewPayee()));
  } else {
    info->SetPayeeId(payee.GetMerchantNumber());
  }
  info->SetPayeeListId(payee.GetPayeeListID(bill_pay_bid, message.user_id));
  return info;
}

// Adds one bank to the selection, with the date of the brand data already held. A bank that is not
// in the brand list is still added, with a default date that goes through OrNever.
void AddBIDInfo(OEVarnSelectByBID& selection, BID bid) {
  const OlBrandInfo* brand = OlBrandList::TheOlBrandList().GetBrandInfo(bid);
  std::unique_ptr<OEVarnBIDInfo> info = selection.GetFactory().NewVarnBIDInfo();
  info->SetBid(ToNumber(bid));
  info->SetDateTimeUpdate(OrNever(brand != nullptr ? brand->GetDateTimeBrandUp() : OEDateTime()));
  selection.AppendBIDInfo(std::move(info));
}

// Asks for every brand already held and then for the banks that are wanted but not yet held. With
// brands 10 and 20 and wanted banks 20 and 30, the selection gets 10, 20 and 30: the null test in
// the second loop keeps 20 from being added again.
void AddBrandBIDs(OEVarnSelectByBID& selection) {
  const OlBrandList& brands = OlBrandList::TheOlBrandList();
  for (int i = 0; i < brands.GetNumBrands(); ++i) AddBIDInfo(selection, brands.GetBrandInfo(i)->GetBID());

  const OlBIDRequestList& wanted = OlBIDRequestList::TheOlBIDRequestList();
  for (int i = 0; i < wanted.GetNumBIDs(); ++i) {
    if (brands.GetBrandInfo(wanted.GetBID(i)) == nullptr) AddBIDInfo(selection, wanted.GetBID(i));
  }
}

}  // namespace

RPX_RETCD OESendBuff::AddStatementRequest(OnlineQItemAcctStmt& item) {
  std::unique_ptr<OEBankOrCCAccount> account = MakeAccountFrom(item.GetAcctRef());
  const OEDateTime start = item.GetStartDateTime();
  // Both conditions are checked before anything is built for the request. An invalid start date is
  // refused here, whereas time 0 goes on and merely leaves the start date out.
  if (account == nullptr || !start.IsValidDate()) return RPX_RETCD::kCannotForm;

  std::unique_ptr<OEIncTransaction> include = m_factory.NewIncTransaction();
  include->SetInclude(true);
  // Time 0 says that nothing was ever downloaded, and no date asks for the whole history.
  if (start.GetTimeT() != 0) include->SetDtStart(start);

  // The bank request is the default and a card account replaces it. IsCard has to be asked before
  // the account is moved into the request, since the pointer is null afterwards.
  std::unique_ptr<OEGenericStatementRq> request = m_factory.NewBankStatementRq();
  if (account->IsCard()) request = m_factory.NewCCStatementRq();
  request->SetAccountFrom(std::move(account));
  request->SetIncTransaction(std::move(include));
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddStatementClosing(OnlineQItemClosing& item) {
  std::unique_ptr<OEBankAccount> account = m_factory.NewBankAccount();
  // The aggregate is filled from the cache, so an account that the cache does not know ends here
  // and nothing is queued.
  if (!OEAccountFromAcctRef(item.GetAcctRef(), *account)) return RPX_RETCD::kCannotForm;
  std::unique_ptr<OEStatementEndRq> request = m_factory.NewStatementEndRq();
  request->SetAccountFrom(std::move(account));
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddCCStatementClosing(OnlineQItemClosing& item) {
  std::unique_ptr<OECCAccount> account = m_factory.NewCCAccount();
  // For a card account OEAccountFromAcctRef sets the account number alone, without a routing
  // number or an account type.
  if (!OEAccountFromAcctRef(item.GetAcctRef(), *account)) return RPX_RETCD::kCannotForm;
  std::unique_ptr<OECCStatementEndRq> request = m_factory.NewCCStatementEndRq();
  request->SetCCAccountFrom(std::move(account));
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddTransfer(OnlineQItemXfer& item) {
  std::unique_ptr<OEXferInfo> info = m_factory.NewXferInfo();
  info->SetAccountFrom(MakeAccountFrom(item.AcctRefFrom()));
  info->SetAccountTo(MakeAccountFrom(item.AcctRefTo()));
  // MakeAccountFrom gives null for an account it cannot turn into an aggregate. Both ends are
  // tested together, after they have been stored in the transfer.
  if (info->GetAccountFrom() == nullptr || info->GetAccountTo() == nullptr) return RPX_RETCD::kCannotForm;
  // Intra transfers are the only kind formed here. Another kind returns kFailed, which differs
  // from the kCannotForm given for a missing account.
  if (!item.IsA(OLQUEUE_ITEM_TYPE::kIntraTransfer)) return RPX_RETCD::kFailed;

  info->SetTranAmount(item.GetTranAmount());
  // The due date is sent only to a bank that is enabled for scheduled transfers. For other banks
  // the request carries no date, even if the item has one.
  if (EBCache::IsBankEnabledForScheduledTransfers(m_bid)) {
    info->SetDateDue(ONLINE_DATE_TYPEToOEDateTime(item.GetDateDue()));
  }
  std::unique_ptr<OETransferRq> request = m_factory.NewIntraRq();
  request->SetXferInfo(std::move(info));
  return AddTransRq(item, std::move(request));
}

// This and the next five methods differ only in the request they create. The type of that request
// selects the operator>> with which the same item fills it.
RPX_RETCD OESendBuff::AddPayee(OnlineQItemPayee& item) {
  return AddTransRq(item, FilledBy(item, m_factory.NewPayeeRq()));
}

RPX_RETCD OESendBuff::ModifyPayee(OnlineQItemPayee& item) {
  return AddTransRq(item, FilledBy(item, m_factory.NewPayeeModifyRq()));
}

RPX_RETCD OESendBuff::DeletePayee(OnlineQItemPayee& item) {
  return AddTransRq(item, FilledBy(item, m_factory.NewPayeeDeleteRq()));
}

RPX_RETCD OESendBuff::AddPayment(OnlineQItemPmt& item) {
  return AddTransRq(item, FilledBy(item, m_factory.NewPaymentRq()));
}

RPX_RETCD OESendBuff::ModifyPayment(OnlineQItemPmt& item) {
  return AddTransRq(item, FilledBy(item, m_factory.NewPaymentModifyRq()));
}

RPX_RETCD OESendBuff::CancelPayment(OnlineQItemPmt& item) {
  return AddTransRq(item, FilledBy(item, m_factory.NewPaymentCancelRq()));
}

RPX_RETCD OESendBuff::AddPaymentInquiry(OnlineQItemPmtInq& item) {
  return AddTransRq(item, FilledBy(item, m_factory.NewPaymentInquiryRq()));
}

RPX_RETCD OESendBuff::AddHBEmail(OnlineQItemHBEmail& item) {
  const EbHBMessage* message = item.GetEmailMessage();
  if (message == nullptr) return RPX_RETCD::kCannotForm;
  // A message with any status but kUnsent is reported as done without adding a request, so it is
  // not sent a second time.
  if (message->status != MessageStatus::kUnsent) return RPX_RETCD::kOk;

  // Starts as a card account, which needs only a number. Any other type swaps in a bank account
  // with its routing number and type.
  std::unique_ptr<OEBankOrCCAccount> account = m_factory.NewCCAccount();
  if (message->account_type != EBAccountType::kCreditCard) {
    account = m_factory.NewBankAccount();
    account->SetBankID(message->routing_number);
    account->SetAccountType(MapEBToOEAcctType(message->account_type));
  }
  // Set after the choice above, because a number set earlier would be lost when the bank account
  // replaces the card account.
  account->SetAccountID(message->account_number);

  std::unique_ptr<OEBankMailRq> request = m_factory.NewBankMailRq();
  request->SetBankAccountFrom(std::move(account));
  request->SetMail(MakeMail(m_factory, *message));
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddPIEmail(OnlineQItemPIEmail& item) {
  const EbPIMessage* message = item.GetEmailMessage();
  // A missing message is kBadRecord here, while AddHBEmail answers kCannotForm for the same
  // condition.
  if (message == nullptr) return RPX_RETCD::kBadRecord;
  std::unique_ptr<OEBankAccount> account = m_factory.NewBankAccount();
  if (!OEAccountFromAcctRef(item.GetAcctRef(), *account)) return RPX_RETCD::kCannotForm;

  std::unique_ptr<OEMail> mail = MakeMail(m_factory, *message);
  // MakeMail has already stored the full texts, so these three calls must follow it to overwrite
  // them with the cut ones.
  mail->SetFrom(Cut(message->from, kMaxMailNameLength));
  mail->SetTo(Cut(message->to, kMaxMailNameLength));
  mail->SetSubject(Cut(message->subject, kMaxMailSubjectLength));

  // The bank that handles bill payment for the account, used both for the payee list ID and for
  // finding the server's transaction ID.
  const BID bill_pay_bid = EBCache::AcctRefToBPBID(item.GetAcctRef());
  std::unique_ptr<OEPaymentInfo> info = MakePaymentInfo(m_factory, *message, bill_pay_bid);
  // Supplies the paying account, the one part that MakePaymentInfo leaves out.
  info->SetBankAcctFrom(std::move(account));

  std::unique_ptr<OEPaymentMailRq> request = m_factory.NewPaymentMailRq();
  request->SetMail(std::move(mail));
  request->SetServerTransactionID(ServerIDOf(*message, bill_pay_bid));
  request->SetPaymentInfo(std::move(info));
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddAccountInfoRequest(OnlineQItemAcctInfo& item) {
  const OEDateTime known = item.GetDateTimeAcctUp();
  // There is no fallback to OrNever here: without a valid date the request is not formed.
  if (!known.IsValidDate()) return RPX_RETCD::kCannotForm;
  std::unique_ptr<OEAccountInfoRq> request = m_factory.NewAccountInfoRq();
  request->SetDateTimeAccountUp(known);
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddProfileRequest(OnlineQItemProfile& item) {
  const OEDateTime known = item.GetDateTimeProfileUp();
  // As with account information, an invalid date stops the request instead of asking for
  // everything.
  if (!known.IsValidDate()) return RPX_RETCD::kCannotForm;
  std::unique_ptr<OEProfileRq> request = m_factory.NewProfileRq();
  request->SetClientRouting(OEClientRouting::kMessageSet);
  request->SetDateTimeProfileUp(known);
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddBrandRequest(OnlineQItemBrand& item) {
  std::unique_ptr<OEVarnSoftware> software = m_factory.NewVarnSoftware();
  software->SetSoftwareProductCode(TheAppProfBrand().GetSoftwareProductCode());
  software->SetSoftwareVersion(TheAppProfBrand().GetSoftwareVersion());
  software->SetSoftwareOSCode(TheAppProfBrand().GetSoftwareOSCode());

  std::unique_ptr<OEVarnSelectByBID> selection = m_factory.NewVarnSelectByBID();
  // An item that names a bank asks for that bank alone. With kNoBID the request covers the brands
  // held and the banks still wanted.
  if (item.GetBID() != kNoBID) {
    AddBIDInfo(*selection, item.GetBID());
  } else {
    AddBrandBIDs(*selection);
  }

  std::unique_ptr<OEVarnBrandRq> request = m_factory.NewVarnBrandRq();
  request->SetVarnelSoftware(std::move(software));
  request->SetVarnSelectByBid(std::move(selection));
  return AddTransRq(item, std::move(request));
}

RPX_RETCD OESendBuff::AddTierDefRequest(OnlineQItemTierDef& item) {
  std::unique_ptr<OEVarnMktTierRq> request = m_factory.NewVarnMktTierRq();
  // One date stands for the whole tier list. An invalid one becomes the 1901 date, so this request
  // is formed even before any list has arrived.
  request->SetTierDTUpdate(OrNever(OlTierDefList::TheOlTierDefList().GetTierDTUpdate()));
  return AddTransRq(item, std::move(request));
}

}  // namespace zentor
