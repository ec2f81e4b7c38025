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
#include "engine/store/messages/zeb_message.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {
namespace {

constexpr FID kOwnBillPayFID = 1001;

constexpr LocalState kUnsentPayment = local_state::kAddPending | local_state::kInquiryPending |
                                      local_state::kChangePending | local_state::kDeletePending;
constexpr LocalState kUnansweredTransfer = local_state::kAwaitingAnswer;

constexpr OETagID kSyncRequests[] = {OETagID::kBankMailSyncRq, OETagID::kIntraSyncRq, OETagID::kInvMailSyncRq,
                                     OETagID::kMailSyncRq,     OETagID::kPayeeSyncRq, OETagID::kPmtMailSyncRq,
                                     OETagID::kPmtSyncRq,      OETagID::kRecPmtSyncRq};

// Tells the user when the list has such instructions.
bool HasWaiting(const std::unique_ptr<OnlineInstructionList>& list, AcctRef account, LocalState states,
                TextId message) {
  if (!list || !list->HasTransmittable(account, states)) return false;
  TheAppUI().ShowMessageByID(message);
  return true;
}

template <typename Message>
bool DeleteMessages(RecordType type, AcctRef account) {
  ZEBMessage store;
  for (const StoredRecord& record : store.LoadAll({type})) {
    Message message;
    message << record.Items();
    if (EBCache::GetFirstPOLAcctWithAcctNum(message.account_number) != account) continue;
    if (!store.DeleteEMMessage(type, StringToUID(record.name.key))) return false;
  }
  return true;
}

bool DeleteAcctMessages(AcctRef account) {
  // That value is also the answer for every message whose account pays no bills.
  if (account == kAccountNotFound) return true;
  return DeleteMessages<EbPIMessage>(RecordType::kPaymentMessage, account) &&
         DeleteMessages<EbHBMessage>(RecordType::kBankMessage, account) &&
         DeleteMessages<EbINMessage>(RecordType::kInvestmentMessage, account);
}

}  // namespace

bool OlEbPreDeleteAccount(AcctRef account) {
  const auto cached = EtGetAcctInfoCache();
  const auto item = std::find_if(cached.begin(), cached.end(), [account](const AcctInfoListItem& other) {
    return other.acct_ref == account;
  });
  if (item == cached.end()) return true;

  AppClass& factory = TheAppClass();
  if (item->bill_pay_bid != kNoBID &&
      HasWaiting(factory.NewBillPayList(), account, kUnsentPayment, TextId::kAccountHasUnsentPayments)) {
    return false;
  }
  if (HasWaiting(factory.NewXferList(), account, kUnansweredTransfer, TextId::kAccountHasUnsentTransfers)) {
    return false;
  }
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
    const std::string key = store.EncryptPIIString(fmt::sprintf("%s %02u", *account_text, ToNumber(request)));
    return DeleteAllRecords(store, {RecordType::kSyncToken, kAnyId, key});
  });
}

bool OlEbDeleteAccount(AcctRef account) {
  EtSetup setup;
  if (!DeleteAcctMessages(account)) return false;
  const BID bid = EBCache::AcctRefToBID(account);
  const auto index = setup.FindAcctEntry(account);
  const bool removed = index && setup.RemoveAcctEntry(*index);
  const bool saved = setup.SaveAndRefresh();
  if (bid != kNoBID && OLAccountList(bid).GetCount() == 0) TheAppUtil().RemoveFI(bid, /*ask=*/false);
  return removed && saved;
}

}  // namespace zentor
