/*
 * Turns each transaction of an imported OFX response into an account that a download can be stored
 * under. Both entry points take a transaction's account details, fetch the bank's branding and
 * profile when needed, and build an AccountData that may then be enabled or created. The ordinary
 * path also checks what the bank serves and looks for an existing account before it asks the user,
 * while the card path leaves the choice to the host. Branding comes first because the service
 * check reads it. The bank's ID is passed from step to step, and the brand is looked up again at
 * each use.
 */
#include "engine/session/z_import_ofx_rs.h"

#include <optional>
#include <string>

#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/host/host_library.h"
#include "engine/host/host_text.h"
#include "engine/store/accounts/account_setup.h"
#include "engine/store/actrack/account_data.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/os/message_box.h"

namespace zentor {
namespace {

// Stands in when neither the caller nor the bank's first account supplies a user ID, so that the
// field is never left empty.
constexpr std::string_view kUnknownUserId = "000000000";

constexpr std::string_view kTypeConflictMessage =
    "Zentor has detected a difference in account types between the account you have downloaded, and an "
    "account with the same number which already exists in Zentor.  Either you have chosen the incorrect "
    "account type when selecting the account to be downloaded, or you hold more than 1 type of account with "
    "the same account number.  Zentor is not able to differentiate between 2 accounts with the same number.  "
    "If you wish to use 2 accounts which currently have the same number, you should contact your financial "
    "institution regarding changing the account number for one of your accounts.";

MessageBoxAnswer ShowImportError(std::string_view text) {
  return ShowMessageBox({text, DODGS(TextId::kImportErrorCaption), MessageBoxIcon::kError});
}

void ShowTypeUnsupported() {
  ShowImportError(DODGS(TextId::kImportAccountTypeUnsupported));
}

void ShowBankUnusable() {
  TheAppUI().ShowNoticeMessage(FillText(TextId::kImportBankUnusable, TheAppUI().GetApplicationName()));
}

// Not to be kept: any question to EBCache may reload the brands.
OlBrandInfo* BrandOf(BID bid) {
  return OlBrandList::TheOlBrandList().GetBrandInfo(bid);
}

// The brand is asked for again after the session, since the session may have replaced the list. A
// temporary profile is made only for a bank that has branding by then and no profile yet, so a
// failed branding session leaves the bank with neither.
void EnsureBrandAndProfile(BID bid) {
  if (BrandOf(bid) == nullptr || BrandOf(bid)->GetBrandStatus() != OlBrandStatus::kUpToDate) {
    OlStartVelmoraBrandingSession(bid);
  }
  OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
  if (BrandOf(bid) != nullptr && profiles.GetFIInfo(bid) == nullptr) profiles.CreateTempProfInfo(bid);
}

// A bank without branding gets the benefit of the doubt.
bool ServesAccountType(BID bid, EBAccountType type) {
  const OlBrandInfo* brand = BrandOf(bid);
  if (brand == nullptr) return true;
  const OlBrandDetails* details = brand->GetBrandDetails();
  const OEVarnServiceList* services = details != nullptr ? details->GetVarnServiceList() : nullptr;
  // Branding that lacks details or a service list counts as a refusal, unlike missing branding. A
  // credit card needs the card service, and any other type needs the banking service.
  return services != nullptr &&
         services->HasService(type == EBAccountType::kCreditCard ? OEVarnService::kCreditCard
                                                                 : OEVarnService::kBanking);
}

// The records of a bank's accounts are keyed by its branding's FID, so a bank that has any must stay.
void ForgetUnusedBank(BID bid) {
  for (const AcctInfoListItem& account : EBCache::GetAcctInfoList()) {
    if (account.bid == bid) return;
  }
  OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
  // Each list is refreshed only after a deletion from it succeeded, so a bank that was not listed
  // costs no reload.
  if (profiles.GetFIInfo(bid) != nullptr && profiles.DeleteFI(bid)) profiles.Refresh();
  OlBrandList& brands = OlBrandList::TheOlBrandList();
  if (BrandOf(bid) != nullptr && brands.DeleteBrand(bid)) brands.Refresh();
}

// The account as it would be set up. Without a user ID it takes that of the bank's first account. Nothing
// when it has that account's number but another type.
std::optional<AccountData> Describe(BID bid, const ImportedAccount& imported, std::string_view user_id,
                                    CONNECTION_TYPE connection) {
  std::string user(user_id);
  // A user ID from the caller skips this whole block, so neither the first account's ID nor its
  // type is looked at.
  if (user.empty()) {
    const AcctRef first = EBCache::GetNthAcctNumForEB(0, EBCache::MapBIDToBankName(bid).value_or(""));
    if (const std::optional<AcctInfoListItem> known = EBCache::AcctRefToAcctItem(first)) {
      if (known->account_type != imported.type &&
          EBCache::BankAcctNumbersAreEqual(known->account_number, imported.account_id)) {
        ShowMessageBox({kTypeConflictMessage, "Zentor", MessageBoxIcon::kWarning});
        return std::nullopt;
      }
      user = known->ssn;
    }
  }

  AccountData account;
  account.SetBID(bid);
  account.RoutingNum(imported.routing);
  account.AccountNum(imported.account_id);
  account.AccountType(imported.type);
  account.UserID(user.empty() ? kUnknownUserId : user);
  account.BOLEnabled(true);
  account.VelmoraPreferred(connection);
  return account;
}

bool KeepExistingAccount(const AccountData& account, std::string_view user_id) {
  // A card is known by its number alone, as its statement is stored: a converted one keeps its bank's routing
  // number, which a card statement does not name.
  const bool card = account.AccountType() == EBAccountType::kCreditCard;
  // Asks for the first match by bank and number, with no wish as to the account's type beyond card
  // or not.
  const AcctRef existing = EBCache::GetFirstAcctRef(account.GetBID(), account.RoutingNum(),
                                                    account.AccountNum(), card, std::nullopt);
  AppUtil& util = TheAppUtil();
  if (existing == kNoAccount || !util.IsValidAccount(existing)) return false;

  const std::optional<std::string> owner = EBCache::SSNFromAcctRef(existing);
  // The stored owner changes only when an ID was given and differs from a known one. An import
  // without an ID therefore leaves the owner as it was, and the account still counts as kept.
  if (!user_id.empty() && owner && util.CompareText(*owner, user_id) != 0) {
    util.UpdateAcctSSN(existing, user_id);
  }
  return true;
}

// Enables or creates the account, as the user chose. False when there is none afterwards.
bool CarryOut(const ImportAccountChoice& choice, AccountData& account) {
  if (choice.outcome == ImportOutcome::kAccepted) return account.EnableAccount(choice.account);
  // Cancelling, like any outcome other than the two handled here, leaves the store untouched.
  if (choice.outcome != ImportOutcome::kNewAccount) return false;

  OLACCT_INFO wanted;
  wanted.bank_online = true;
  wanted.bank_name = EBCache::MapBIDToBankName(account.GetBID()).value_or("");
  // The limit is checked first, so nothing is created once it is reached. A reference above
  // kAccountNotFound means that the account was made.
  return !ExceededMaxAccts(wanted) && account.CreateNewAccount() > kAccountNotFound;
}

// False, with the user told, when the bank cannot serve the response.
bool CheckBank(BID bid, EBAccountType type, std::string_view feature) {
  // Without a bank there is nothing to fetch, but the checks below still run. An unsupported type
  // ends the matter with the bank kept; only a missing feature makes the bank a candidate for
  // being forgotten.
  if (bid != kNoBID) EnsureBrandAndProfile(bid);
  if (!ServesAccountType(bid, type)) {
    ShowTypeUnsupported();
    return false;
  }
  if (EBCache::GetVelmoraInfoForFeature(bid, feature)) return true;
  ForgetUnusedBank(bid);
  ShowBankUnusable();
  return false;
}

}  // namespace

bool ConfirmImportAccount(const AccountData& account, ImportOutcome& outcome) {
  const EBAccountType type = account.AccountType();
  // The routing number is judged only for types that have one, so an empty one does not fail the
  // others. `outcome` is written only when the result is false, so callers must not read it after
  // true.
  if (!IsUnrecognisedAcctType(type) && OlValidateAccountNum(account.AccountNum(), "") &&
      (!AcctTypeHasRoutingNum(type) || OlValidateRoutingNum(account.RoutingNum()))) {
    return true;
  }
  const MessageBoxAnswer answer = ShowImportError(FormatText(
      TextId::kImportInvalidAccount, account.FormatType(), account.RoutingNum(), account.AccountNum()));
  // Here kAccepted means that the user agrees to go on to the next account, not that this one was
  // accepted.
  outcome = answer == MessageBoxAnswer::kCancel ? ImportOutcome::kCancelled : ImportOutcome::kAccepted;
  return false;
}

// Accounts are handled in the order of the response, and a response without transactions succeeds.
// An unsuitable bank or a type conflict ends the run at once, whatever was prepared before.
bool ZImportOFXRs::PrepareForSession(std::string_view user_id) {
  bool prepared = true;
  bool created = false;
  for (uint32_t index = 0, count = GetRS().GetNumTrans(); index < count; ++index) {
    ImportedAccount imported;
    if (!ExtractAcctInfo(index, imported)) {
      // Details that could not be read are passed over in silence if the type at least was
      // recognised, and the result so far stands. Only kAny is reported and counts as a failure.
      if (imported.type != EBAccountType::kAny) continue;
      ShowTypeUnsupported();
      prepared = false;
      continue;
    }
    if (!CheckBank(GetBID(), imported.type, GetRSFeatureName(index))) return false;

    std::optional<AccountData> account =
        Describe(GetBID(), imported, user_id, CONNECTION_TYPE::kVelmoraPreferred);
    if (!account) return false;
    // Overwrites the result of the account before. If the first is found and the second is
    // declined in the dialog, the result is false; the other way round it is true.
    prepared = KeepExistingAccount(*account, user_id);
    if (prepared) continue;

    if (ImportOutcome outcome{}; !ConfirmImportAccount(*account, outcome)) {
      // Cancelling here still gives true if this call created an account earlier. With one created
      // and the second cancelled, the host goes ahead; with the first merely found, it does not.
      if (outcome == ImportOutcome::kCancelled) return created;
      continue;
    }
    const ImportAccountChoice choice = TheHostLibraries().ShowNewAccountDialog(*account);
    prepared = CarryOut(choice, *account);
    created |= prepared && choice.outcome == ImportOutcome::kNewAccount;
    // The notice does not end the loop, so the next account gets a dialog of its own.
    if (choice.outcome == ImportOutcome::kCancelled) {
      ShowMessageBox({DODGS(TextId::kImportNoAccountChosen), DODGS(TextId::kImportNoAccountCaption)});
    }
  }
  return prepared;
}

// Existing accounts are not searched for here, and no service or feature is checked: every
// readable account goes to the host. Unreadable ones are skipped without a message.
bool ZImportOFXRs::PrepareForCCSession(std::string_view user_id, int32_t host_value,
                                       std::string_view tp_account_id) {
  bool prepared = true;
  for (uint32_t index = 0, count = GetRS().GetNumTrans(); index < count; ++index) {
    ImportedAccount imported;
    if (!ExtractAcctInfo(index, imported)) continue;
    if (GetBID() == kNoBID) {
      ShowBankUnusable();
    } else {
      EnsureBrandAndProfile(GetBID());
    }

    std::optional<AccountData> account =
        Describe(GetBID(), imported, user_id, CONNECTION_TYPE::kExpressVelmora);
    if (!account) return false;
    // Set before the host is called, because the host is handed this description of the account.
    account->TPAccountID(tp_account_id);
    prepared = CarryOut(TheHostLibraries().AddZTSelectedAccntToCCTrans(*account, host_value), *account);
  }
  return prepared;
}

}  // namespace zentor
