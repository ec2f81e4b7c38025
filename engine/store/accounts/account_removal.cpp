// The steps of removing an account.
#include <algorithm>

#include <fmt/printf.h>

#include "engine/core/conversions.h"
#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/text_id.h"
#include "engine/queue/instructions/online_instruction_list.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/account_setup.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/setup_cache.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/messages/zeb_message.h"
#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// Decides only which question the user is asked before the removal.
constexpr FID kOwnBillPayFID = 1001;

constexpr LocalState kUnsentPayment = local_state::kAddPending | local_state::kInquiryPending |
                                      local_state::kChangePending | local_state::kDeletePending;
constexpr LocalState kUnansweredTransfer = local_state::kAwaitingAnswer;

// Each has a token record of its own per account. Clearing goes by this list alone, so a request
// that is not in it keeps its token.
constexpr OETagID kSyncRequests[] = {OETagID::kBankMailSyncRq, OETagID::kIntraSyncRq, OETagID::kInvMailSyncRq,
                                     OETagID::kMailSyncRq,     OETagID::kPayeeSyncRq, OETagID::kPmtMailSyncRq,
                                     OETagID::kPmtSyncRq,      OETagID::kRecPmtSyncRq};

// Tells the user when the list has such instructions.
bool HasWaiting(const std::unique_ptr<OnlineInstructionList>& list, AcctRef account, LocalState states,
                TextId message) {
  // A list that could not be made counts as having nothing waiting.
  if (!list || !list->HasTransmittable(account, states)) return false;
  TheAppUI().ShowMessageByID(message);
  return true;
}

// Decodes every record of the type, since whose message it is shows only in the content. The first
// failed deletion ends the run, and messages deleted before it stay deleted.
template <typename Message, typename Belongs>
bool DeleteMessages(RecordType type, Belongs belongs) {
  ZEBMessage store;
  for (const StoredRecord& record : store.LoadAll({type})) {
    Message message;
    message << record.Items();
    if (!belongs(message)) continue;
    if (!store.DeleteEMMessage(type, StringToUID(record.name.key))) return false;
  }
  return true;
}

bool HasNumber(const AcctInfoListItem& account, std::string_view number) {
  // The account's number is cut to the width that messages have, so a long number still equals the
  // shortened copy in a message.
  return EBCache::BankAcctNumbersAreEqual(number, Cut(account.account_number, kMessageAccountWidth));
}

// Another bank may hold an account of the same number, so a message is the account's only at its own bank.
bool IsAbout(const EbAcctMessage& message, const AcctInfoListItem& account) {
  return message.bid == account.bid && HasNumber(account, message.account_number);
}

// A payment's message names no bank, but it names its payment: by register id, or by RPX id, which is unique
// only within one bank. The payment's account is the message's; failing a payment of that number, the only
// account here of that number. Unknown when neither tells one account.
std::optional<AcctRef> AccountOf(const EbPIMessage& message) {
  std::optional<AcctRef> found;
  bool several = false;
  const auto take = [&](const std::optional<AcctInfoListItem>& account) {
    if (!account || !HasNumber(*account, message.account_number)) return;
    // Finding the same account twice is no conflict. If two banks each have a payment with RPX id
    // 7, from accounts of the same number, two references turn up and the answer is unknown.
    several |= found && *found != account->acct_ref;
    found = account->acct_ref;
  };
  // Register ids start at 1.
  const bool by_register = message.register_id != 0 && message.register_id != kNoRegisterID;
  // Used only when the message has no register id. With register id 12, a payment that shares just
  // the RPX id is not considered.
  const auto rpx_id = static_cast<uint32_t>(message.trans_id);
  for (const Instruction_Cache& header : ZEBBillPay().GetHeaders()) {
    const bool names_it = by_register
                              ? header.register_id == message.register_id
                              : rpx_id != 0 && OnlineInstruction::ToRPXTransUID(header.trans_uid) == rpx_id;
    if (names_it) take(EBCache::AcctRefToAcctItem(header.account));
  }
  if (!found) {
    for (const AcctInfoListItem& account : EtGetAcctInfoCache()) take(account);
  }
  return several ? std::nullopt : found;
}

bool IsAbout(const EbPIMessage& message, const AcctInfoListItem& account) {
  // The number is compared first, which spares the walk through all payments for most messages. An
  // unknown account equals none, so such a message is kept.
  return HasNumber(account, message.account_number) && AccountOf(message) == account.acct_ref;
}

bool DeleteAcctMessages(AcctRef account) {
  // The messages are told apart by the cached bank and number, so for an account that the cache
  // lacks there is nothing to look for.
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(account);
  if (!item) return true;
  const auto is_about_it = [&item](const auto& message) { return IsAbout(message, *item); };
  return DeleteMessages<EbPIMessage>(RecordType::kPaymentMessage, is_about_it) &&
         DeleteMessages<EbHBMessage>(RecordType::kBankMessage, is_about_it) &&
         DeleteMessages<EbINMessage>(RecordType::kInvestmentMessage, is_about_it);
}

}  // namespace

// Decides whether the removal may go ahead, and deletes nothing itself. Waiting instructions
// refuse it outright, before the user is asked anything; an account that is not in the cache
// passes without a question.
bool OlEbPreDeleteAccount(AcctRef account) {
  const auto cached = EtGetAcctInfoCache();
  const auto item = std::find_if(cached.begin(), cached.end(), [account](const AcctInfoListItem& other) {
    return other.acct_ref == account;
  });
  if (item == cached.end()) return true;

  AppClass& factory = TheAppClass();
  // Payments are looked at only for an account with a bill payment bank, transfers for every
  // account.
  if (item->bill_pay_bid != kNoBID &&
      HasWaiting(factory.NewBillPayList(), account, kUnsentPayment, TextId::kAccountHasUnsentPayments)) {
    return false;
  }
  if (HasWaiting(factory.NewXferList(), account, kUnansweredTransfer, TextId::kAccountHasUnsentTransfers)) {
    return false;
  }
  // An account that was never set up needs no confirmation.
  if (!EtSetup().FindAcctEntry(account)) return true;

  const auto bank = EBCache::AcctRefToBank(account);
  const bool own_service = bank && bank->fid == kOwnBillPayFID;
  return TheAppUI().AskYesNoByID(own_service ? TextId::kAskRemoveOwnBillPayAccount
                                             : TextId::kAskRemoveAccount);
}

bool OlEbClearTokenOnAccountDeactivate(AcctRef account) {
  ZEB store;
  const auto account_text = AccountRecordKey(store, account, RecordType::kSyncToken);
  if (!account_text) return true;
  return std::all_of(std::begin(kSyncRequests), std::end(kSyncRequests), [&](OETagID request) {
    // The account's key, already protected, is joined to the request's number and encrypted again.
    // The number has at least two digits, so 7 would end the text in " 07". This must match the
    // form used when the token was stored, or nothing is found and the call still succeeds.
    const std::string key = store.EncryptPIIString(fmt::sprintf("%s %02u", *account_text, ToNumber(request)));
    return DeleteAllRecords(store, {RecordType::kSyncToken, kAnyId, key});
  });
}

// The order matters. Messages go first, while the cache can still tell whose they are, and a
// failure there leaves the account in place. The bank is noted before the entry goes, since it is
// needed afterwards.
bool OlEbDeleteAccount(AcctRef account) {
  EtSetup setup;
  if (!DeleteAcctMessages(account)) return false;
  const BID bid = EBCache::AcctRefToBID(account);
  const auto index = setup.FindAcctEntry(account);
  const bool removed = index && setup.RemoveAcctEntry(*index);
  // Runs even if no entry was removed; the result is true only when both steps succeeded.
  const bool saved = setup.SaveAndRefresh();
  // Counted after the refresh, so that the removed account no longer keeps its bank. The bank of
  // the last account goes without a further question.
  if (bid != kNoBID && OLAccountList(bid).GetCount() == 0) TheAppUtil().RemoveFI(bid, /*ask=*/false);
  return removed && saved;
}

}  // namespace zentor
