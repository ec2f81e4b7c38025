// Setting up, checking and removing an account from the host's description of it.
#include "engine/store/accounts/account_setup.h"

#include <algorithm>

#include "engine/core/account_fields.h"
#include "engine/core/conversions.h"
#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/queue/payees/bp_payee.h"
#include "engine/store/accounts/et_setup.h"
#include "engine/store/accounts/setup_record.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/payees/zeb_epay.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The name lives in memory for as long as the process runs. EbSetupAccount sets it after a
// successful save and EbGetLastBankName reads it, with the empty string standing for "none yet".
std::string& LastBankName() {
  static std::string name;
  return name;
}

// Only an OFX bank's user IDs are free text. The others are social security numbers, stored without dashes.
std::string UserIDToStore(std::string_view user_id, std::string_view bank_name) {
  return EBCache::IsBankOFX(bank_name) ? std::string(user_id) : RemoveDashesFromSSN(user_id);
}

// The reverse of UserIDToStore, for filling a description from a stored entry or putting an ID in
// a question. Both choose by the bank's name, so an ID must be converted with the name of the bank
// it belongs to.
std::string UserIDToShow(std::string_view user_id, std::string_view bank_name) {
  return EBCache::IsBankOFX(bank_name) ? std::string(user_id) : AddDashesToSSN(user_id);
}

// Serves for a description and for a set-up entry.
template <typename Account>
bool HasOnlineCashAccount(const Account& account) {
  // A linked account alone is not enough: an investment account with both online flags off gives
  // false, and its cash account is then neither set up nor retrieved.
  return account.linked_cash_account != kAccountNotFound &&
         account.account_type == EBAccountType::kInvestment && (account.invest_online || account.bank_online);
}

// Without a list the answer is false, so a failure is not taken for an account with no
// transactions.
bool HasNoStoredTransactions(AcctRef account, CONNECTION_TYPE connection) {
  const auto list = TheAppClass().NewBankTransList(account);
  if (!list) return false;
  ZEB store;
  // For kExpressVelmora nothing is read from storage, and the count below is that of the list as
  // it was made.
  if (connection != CONNECTION_TYPE::kExpressVelmora) {
    list->ReadTransactionsFromStorage(store, /*new_only=*/false);
  }
  return list->GetNumTrans() == 0;
}

// What an account's entry and that of its cash account both take from the description.
AcctSetupInfo CommonEntry(AcctRef account, const OLACCT_INFO& info) {
  // An added entry is saved only if `changed` is set, so it is set here for both kinds of entry.
  return {.changed = true,
          .acct_ref = account,
          .account_name = info.account_name,
          .registration_status = info.registration_status,
          .access_kind = info.modem ? AcctAccessKind::kModem : AcctAccessKind::kOther,
          .update_state = info.update_state,
          .tp_account_id = info.tp_account_id};
}

// A description with card_account set overrides its own routing number and account type: whatever
// account_type says, the entry gets kCreditCard and the card service's routing number.
// EbSetupAccount compares the two types afterwards to see whether this happened.
AcctSetupInfo EntryFor(AcctRef account, const OLACCT_INFO& info) {
  AcctSetupInfo entry = CommonEntry(account, info);
  entry.bank_name = info.bank_name;
  entry.bid = EBCache::MapBankNameToBID(info.bank_name);
  entry.ssn = UserIDToStore(info.ssn, info.bank_name);
  entry.bank_account = !info.card_account;
  entry.routing_number = info.card_account ? kCardServiceRoutingNumber : info.routing_number;
  entry.account_type = info.card_account ? EBAccountType::kCreditCard : info.account_type;
  entry.account_number = info.account_number;
  entry.card_field1 = info.card_field1;
  entry.card_field2 = info.card_field2;
  // The description's broker ID wins. Only when it is empty is the bank's profile asked, and a
  // profile without one leaves the field empty.
  entry.broker_id =
      info.broker_id.empty() ? EBCache::GetBrokerIDFromProfile(info.bank_name).value_or("") : info.broker_id;
  entry.linked_cash_account = info.linked_cash_account;
  entry.connection_type = info.connection_type;

  entry.bank_online = info.bank_online;
  // Online banking on an investment account counts as online investing too. With account_type
  // kInvestment, bank_online true and invest_online false, the entry gets both flags true.
  entry.invest_online =
      info.invest_online || (info.account_type == EBAccountType::kInvestment && info.bank_online);
  // The own service is tested second, so it replaces the bank's BID when both flags are set. It
  // needs the invest_online worked out just above, and it is left out for an account with a linked
  // cash account, whose own entry carries that BID instead.
  if (info.bill_pay_at_bank) entry.bill_pay_bid = entry.bid;
  if (info.own_bill_pay && !entry.invest_online && info.linked_cash_account == kAccountNotFound) {
    entry.bill_pay_bid = kOwnBillPayBID;
  }
  // The flag is tested first, so stored transactions are looked up only when the description asks
  // for it.
  entry.no_cash_tx_download =
      info.check_cash_download && HasNoStoredTransactions(account, info.connection_type);
  return FitToFields(std::move(entry));
}

// The entry belongs to the linked account but takes its name, registration and access from the
// main description. Its online flags keep their false defaults, since it exists for bill payment
// alone.
AcctSetupInfo CashEntryFor(const OLACCT_INFO& info) {
  AcctSetupInfo entry = CommonEntry(info.linked_cash_account, info);
  entry.bank_name = EBCache::kOwnBillPayBankName;
  // Both BIDs are the same because the paying service also stands as the entry's bank.
  entry.bid = entry.bill_pay_bid = kOwnBillPayBID;
  // The bank name must be set before this, as it decides how the user ID is stored.
  entry.ssn = UserIDToStore(info.linked_ssn, entry.bank_name);
  entry.bank_account = true;
  entry.routing_number = info.linked_routing_number;
  entry.account_number = info.linked_account_number;
  return FitToFields(std::move(entry));
}

// Changing needs an entry already in the list and gives false without one; adding cannot fail
// here. A new entry's update state is replaced by kNewAccount whatever the description said.
// Nothing is written until the caller saves.
bool PutEntry(EtSetup& setup, AcctSetupInfo entry, bool is_new, bool delete_record) {
  if (!is_new) return setup.ModifyAcctEntry(entry, delete_record);
  entry.update_state = EBUpdateRegState::kNewAccount;
  setup.AddAcctEntry(entry);
  return true;
}

// The cash account has an entry only while the product's own service pays bills from it.
bool PutCashEntry(EtSetup& setup, const OLACCT_INFO& info, bool delete_record) {
  // Without the own service, a missing entry is already the wanted result and gives true. An
  // existing one is removed from the store at once, before the caller's save.
  const auto index = setup.FindAcctEntry(info.linked_cash_account);
  if (info.own_bill_pay) return PutEntry(setup, CashEntryFor(info), /*is_new=*/!index, delete_record);
  return !index || setup.RemoveAcctEntry(*index).has_value();
}

// Runs after an account's set-up is saved, as its last step. A false result therefore does not
// mean that the set-up was undone.
bool PreparePayees() {
  const ScopedPayeeFile file;
  // A write puts the file's cursor back, so every payee is read first.
  std::vector<BpPayee> payees;
  while (auto payee = GetNextPayee()) {
    if (!payee->IsDeleted()) payees.push_back(std::move(*payee));
  }
  // One payee that cannot be written is no reason to leave the others unprepared.
  bool all_written = true;
  for (BpPayee& payee : payees) {
    payee.PrepareToAdd();
    if (!UpdatePayeeRecByIdFast(payee.GetClientUID(), payee)) all_written = false;
  }
  return all_written;
}

// Here own_bill_pay comes from the cash account's entry, replacing what the main entry gave. If
// the cash account has no entry, the flag becomes false and the linked fields stay empty.
void RetrieveCashAccount(OLACCT_INFO& info) {
  const auto cash = EbGetAccount(info.linked_cash_account);
  info.own_bill_pay = cash && cash->bill_pay_bid == kOwnBillPayBID;
  if (!cash) return;
  info.linked_routing_number = cash->routing_number;
  info.linked_account_number = cash->account_number;
  info.linked_ssn = UserIDToShow(cash->ssn, cash->bank_name);
}

// `changing` is an account that is already counted, and that the description is to replace.
bool ReachesLimit(const OLACCT_INFO& info, AcctRef changing) {
  // The account being changed is taken out of the counts, since it does not add to them. With 25
  // online accounts at the bank, changing one of them there compares 24 with the limit and passes,
  // while adding another compares 25 and is refused.
  int accounts = EBCache::GetNumAcctsEB();
  int at_bank = EBCache::GetNumAcctsBOL(info.bank_name);
  if (const auto item = EBCache::AcctRefToAcctItem(changing)) {
    --accounts;
    // It leaves the bank's count only if it is online at this same bank. An account that moves
    // here from another bank still needs a free place.
    if (item->bank_online && item->bid == EBCache::MapBankNameToBID(info.bank_name)) --at_bank;
  }

  if (accounts == EBCache::kMaxAccounts) {
    TheAppUI().ShowWarningMessage(DODGS(TextId::kTooManyOnlineAccounts));
    return true;
  }
  // The bank's limit matters only to a description that asks for online banking.
  if (info.bank_online && at_bank == kMaxBankOnlineAcctsPerBank) {
    TheAppUI().ShowWarningMessage(FillText(TextId::kTooManyAccountsAtBank, info.bank_name));
    return true;
  }
  return false;
}

bool SetSSNForBankAccts(const OLACCT_INFO& info) {
  EtSetup setup;
  // The walk goes by the cache's numbering, which these edits do not touch until SaveAndRefresh at
  // the end. An account without a set-up record is passed over. If an entry cannot be replaced,
  // the function returns before saving, so no account is changed.
  for (int n = 0;; ++n) {
    const AcctRef account = EBCache::GetNthAcctNumForEB(n, info.bank_name);
    if (account == kNoAccount) return setup.SaveAndRefresh();
    auto entry = EbGetAccount(account);
    if (!entry) continue;
    entry->ssn = info.ssn;
    if (!setup.ModifyAcctEntry(*entry, /*delete_record=*/false)) return false;
  }
}

// The list is loaded and saved only after a yes. A no and a failed save both give false, and the
// caller then refuses the account.
bool ConfirmSSNChange(const OLACCT_INFO& info) {
  const std::string user_id = UserIDToShow(Cut(info.ssn, kMaxUserIdLength), info.bank_name);
  return TheAppUI().AskYesNo(FillText(TextId::kAskChangeUserId, info.bank_name, user_id)) &&
         SetSSNForBankAccts(info);
}

// The tests run from left to right, and the question comes last because a yes writes to the bank's
// other accounts. An account type that supports several IDs, a card account or an ID valid for the
// bank is accepted without asking.
bool IsUserIDAccepted(const OLACCT_INFO& info) {
  return TheAppUtil().SupportsMultiSSN(info.account_type) || info.card_account ||
         EBCache::SSNValidForBank(info.ssn, info.bank_name) || ConfirmSSNChange(info);
}

// Warns the user when an account other than `self` has the description's services already.
bool DuplicatesAnother(const OLACCT_INFO& info, AcctRef bill_pay_account, AcctRef self) {
  const auto is_another = [self](AcctRef found) { return found != kAccountNotFound && found != self; };
  AppUI& ui = TheAppUI();
  if (info.bill_pay_at_bank && is_another(bill_pay_account)) {
    ui.ShowWarningMessage(
        FillText(TextId::kDuplicateBillPayAccount, info.account_number, "", ui.GetApplicationName()));
    return true;
  }
  if (info.bank_online && is_another(EBCache::GetFirstBOLAcctRef(info.routing_number, info.account_type,
                                                                 info.account_number, info.broker_id))) {
    ui.ShowWarningMessage(FillText(TextId::kDuplicateBankingAccount, ui.GetApplicationName()));
    return true;
  }
  return false;
}

// Downloads are stored under the account's bank, numbers and type.
bool WouldLeaveDownloadsBehind(AcctRef account, const OLACCT_INFO& info) {
  if (!info.bank_online || info.account_type == EBAccountType::kInvestment) return false;
  const auto store = TheAppClass().NewZEBBank();
  const auto state = store ? store->GetAcctInfo(account) : std::nullopt;
  const auto item = EBCache::AcctRefToAcctItem(account);
  if (!state || state->last_num_tx == 0 || !item) return false;
  AppUtil& util = TheAppUtil();
  return !SameBankName(item->bank_name, info.bank_name, kMaxBankNameLength, NameComparison::kByHost) ||
         !EBCache::BankAcctNumbersAreEqual(item->account_number, info.account_number) ||
         item->account_type != info.account_type ||
         util.CompareText(item->routing_number, info.routing_number) != 0;
}

}  // namespace

bool EtSetup::EbSetupAccount(AcctRef account, bool is_new, bool delete_record, const OLACCT_INFO& info) {
  EtSetup setup;
  const AcctSetupInfo entry = EntryFor(account, info);
  // Making the account a card changes its key.
  if (info.account_type != entry.account_type) delete_record = true;
  // In this mode the list decides and is_new is ignored, so an account that already has an entry
  // is changed, not added twice.
  const bool add = EBCache::IsVelmoraMode() ? !setup.FindAcctEntry(account) : is_new;

  if (!PutEntry(setup, entry, add, delete_record)) return false;
  // Both entries go into the one list before it is saved, so a single save and cache refresh serve
  // them.
  if (HasOnlineCashAccount(info) && !PutCashEntry(setup, info, delete_record)) return false;
  if (!setup.SaveAndRefresh()) return false;
  // Remembered only once the save has succeeded, and by the caller's is_new, not by `add`.
  if (is_new) LastBankName() = entry.bank_name;
  return PreparePayees();
}

// Turns a stored entry back into a description, or gives nothing if the account has no record. An
// entry without a bill-pay BID is not taken as paying at its bank, even if its bank BID is kNoBID
// too.
std::optional<OLACCT_INFO> EtSetup::EbRetrieveAccount(AcctRef account) {
  const auto entry = EbGetAccount(account);
  if (!entry) return std::nullopt;
  OLACCT_INFO info{.acct_ref = account,
                   .card_account = !entry->bank_account,
                   .bill_pay_at_bank = entry->bill_pay_bid != kNoBID && entry->bill_pay_bid == entry->bid,
                   .bank_online = entry->bank_online,
                   .invest_online = entry->invest_online,
                   .registered = entry->registration_status == EBAcctStatus::kRegistered ||
                                 entry->registration_status == EBAcctStatus::kNeedsReregistration,
                   .modem = entry->access_kind == AcctAccessKind::kModem,
                   .account_name = entry->account_name,
                   .ssn = UserIDToShow(entry->ssn, entry->bank_name),
                   .card_field1 = entry->card_field1,
                   .card_field2 = entry->card_field2,
                   .routing_number = entry->routing_number,
                   .bank_name = entry->bank_name,
                   .account_number = entry->account_number,
                   .account_type = entry->account_type,
                   .registration_status = entry->registration_status,
                   .update_state = entry->update_state,
                   .linked_cash_account = entry->linked_cash_account,
                   .broker_id = entry->broker_id,
                   .own_bill_pay = entry->bill_pay_bid == kOwnBillPayBID,
                   .connection_type = entry->connection_type,
                   .tp_account_id = entry->tp_account_id};
  // Must follow the filling of `info`, because it reads linked_cash_account and overwrites
  // own_bill_pay.
  if (HasOnlineCashAccount(*entry)) RetrieveCashAccount(info);
  return info;
}

// The limits are tested first, so a full bank is refused before the user is asked about an ID or
// any account is rewritten.
bool EtSetup::EbIsAcctFree(const OLACCT_INFO& info) {
  return !ExceededMaxAccts(info) && IsUserIDAccepted(info) &&
         !DuplicatesAnother(info, EBCache::GetFirstPOLAcctWithAcctNum(info.account_number), kNoAccount);
}

bool EtSetup::EbChangeAcctOK(AcctRef account, const OLACCT_INFO& info) {
  if (ReachesLimit(info, account)) return false;
  // An account without a cached name is added to the count. With a count of 1, a named account
  // leaves 1 and the user ID is not checked; an unnamed one makes 2, and it is.
  const int at_bank = EBCache::GetNumAcctsEB(info.bank_name, /*from_account_list=*/true) +
                      (EBCache::AcctRefToAcctName(account) ? 0 : 1);
  if (at_bank > 1 && !IsUserIDAccepted(info)) return false;
  if (DuplicatesAnother(info, EBCache::GetFirstBankPOLAcctWithAcctNum(info.account_number), account)) {
    return false;
  }
  // Asked last, when no other check has refused the change, so the user's answer settles the
  // result.
  if (!WouldLeaveDownloadsBehind(account, info)) return true;
  const std::string warning = DODGS(TextId::kAccountHasDownloads);
  return TheAppUI().AskOkCancel(warning + DODGS(TextId::kAskChangeAccount));
}

bool ExceededMaxAccts(const OLACCT_INFO& info) {
  // kNoAccount means that no account is being replaced, so the description comes on top of those
  // already counted.
  return ReachesLimit(info, kNoAccount);
}

std::optional<std::string> EbGetLastBankName() {
  if (LastBankName().empty()) return std::nullopt;
  return LastBankName();
}

}  // namespace zentor
