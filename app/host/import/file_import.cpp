/*
 * Answers the engine while it imports one OFX file, and gathers the report. In the first pass
 * NoteSignOn records the bank, and BeginMessageSet strips each set down to statements whose
 * accounts are set up, queueing one bank for each. In the second pass BankOfNextStatement reads
 * the front of that queue and NoteStored removes it, so both passes must keep the same order. The
 * first failure stays in m_failure and turns away every later set.
 */
#include "app/host/import/file_import.h"

#include <algorithm>
#include <string_view>

#include <fmt/core.h>

#include "engine/host/host_text.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/session/z_import_ofx_rs.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_trans_list.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/ofx/objects/oe_statements.h"
#include "platform/ofx/oe_utility.h"

namespace zentor {
namespace {

// Of a sign-on or of a transaction.
Outcome CheckStatus(const OEDataObj& response) {
  // A response without a <STATUS> passes. One whose <STATUS> is incomplete is refused before its
  // code is used.
  const auto* verdict = response.ChildOf<OEStatus>(OETagID::kStatus);
  if (verdict == nullptr) return kDone;
  if (!OEUtility::AllRequiredPresent(*verdict)) {
    return Failure{"A <STATUS> in it lacks its <CODE>. Download it again.", EBStatus::kMissingElements};
  }
  const EBStatus status = MapOFXStatus(*verdict);
  if (status == EBStatus::kOk) return kDone;
  // The message shows the bank's own code, while the Failure carries the engine's status that it
  // maps to.
  std::string message =
      fmt::format("The bank wrote error {} into the file in place of a statement.", verdict->GetCode());
  if (!verdict->GetMessage().IsEmpty()) {
    message += fmt::format("\n{} {}", DODGS(TextId::kMessageFromBank), verdict->GetShownMessage());
  }
  return Failure{message, status};
}

Outcome CheckStatement(const OEGenericStatementRs& statement, const FileAccount& account) {
  if (const std::optional<OEMissingElement> missing = OEUtility::FindMissingElement(statement)) {
    return Failure{fmt::format("In the statement of {}, a {} lacks its <{}>. Download the file again.",
                               account.Describe(), OEUtility::ObjectToString(*missing->object),
                               OEUtility::TagToString(missing->tag)),
                   EBStatus::kMissingElements};
  }
  const OEBankTransactionList* list = statement.GetBankTransactionList();
  // A statement without a transaction list is acceptable.
  if (list == nullptr || !BankTransList::HoldsTooMany(*list)) return kDone;
  return Failure{
      fmt::format(
          "The statement of {} holds {} transactions, and the limit is {}. Download a shorter period.",
          account.Describe(), list->GetNumTransactions(), BankTransList::kMaxTransactions),
      EBStatus::kStatementTooLong};
}

// Without its account a statement could be stored under the wrong one.
Outcome CheckComplete(const OEGenericStatementRs& statement) {
  // AccountOf and DescribeUntyped use the account without a test for null, so this check has to
  // come before them.
  if (statement.GetAccountFrom() == nullptr) {
    return Failure{"One of its statements names no account. Download it again.", EBStatus::kMissingElements};
  }
  return kDone;
}

std::string DescribeUntyped(const OEGenericStatementRs& statement) {
  const OEBankOrCCAccount* account = statement.GetAccountFrom();
  if (account->GetAccountID().IsEmpty()) return "a statement that names no account";
  return fmt::format("a statement for an unknown type of account ({})", account->GetAccountID().View());
}

Failure CannotTellApart(const FileAccount& account, const FileAccount& other) {
  return {fmt::format("The {} cannot be told apart from another, the {}. Ask your bank for distinct numbers.",
                      account.Describe(), other.Describe())};
}

Failure CannotSetUp(const FileAccount& account) {
  // The engine gives no reason for a refusal, so a full account list is looked for here. If it is
  // not full, the message names no cause.
  const bool full = EBCache::GetAcctInfoList().size() >= EBCache::kMaxAccounts;
  return {fmt::format(
      "The {} was not set up{}.", account.Describe(),
      full ? fmt::format(", since there can be {} accounts at most", EBCache::kMaxAccounts) : "")};
}

}  // namespace

void FileImport::NoteSignOn(const OESignOnRs& signon) {
  const OEFI* fi = signon.GetFI();
  // The whole identity is replaced, so a bank id that ChooseBank took from statements under an
  // earlier sign-on does not carry over.
  m_source = fi != nullptr ? BankIdentity{fi->GetOrg().Str(), fi->GetFId().Str()} : BankIdentity{};
  // Nothing is returned here: a refused sign-on takes effect when BeginMessageSet finds m_failure
  // set.
  if (const Outcome accepted = CheckStatus(signon); !accepted && !m_failure) m_failure = accepted.Error();
}

bool FileImport::BeginMessageSet(OEMessageSetRs& set) {
  if (m_failure) return false;
  // Only bank and card sets go on. Investment and unknown sets are reported as skipped, the rest
  // are passed over in silence, and none of them makes the import fail.
  switch (set.GetType()) {
    case OETagID::kBankMsgsRsV1:
    case OETagID::kCreditCardMsgsRsV1: break;
    case OETagID::kInvStmtMsgsRsV1: m_report.skipped.emplace_back("an investment statement"); return false;
    case OETagID::kUnknownMsgsRs:
      m_report.skipped.emplace_back("a message set of an unknown kind");
      return false;
    default: return false;
  }
  if (const Outcome prepared = Prepare(set); !prepared) m_failure = prepared.Error();
  // The engine is asked about the set as Prepare left it, not as it came from the file.
  return !m_failure && ImportOFXRs(kNoBID, set).IsStatementData();
}

Outcome FileImport::Prepare(OEMessageSetRs& set) {
  // Gives one account for each transaction left in the set, in the same order, which is why
  // (*accounts)[i] belongs to statements[i] below.
  const Result<std::vector<FileAccount>> accounts = KeepOnlyStatements(set);
  if (!accounts) return accounts.Error();

  // Each statement is prepared alone, since the accounts of one set can be at several banks.
  const std::vector<OETransRs*> statements = set.Transactions();
  for (size_t i = 0; i < statements.size(); ++i) {
    const FileAccount& account = (*accounts)[i];
    const Result<BID> bank = ChooseBank(account);
    if (!bank) return bank.Error();
    if (Outcome apart = CheckApart(account, *bank); !apart) return apart;

    OEMessageSetRs alone(set.GetType());
    // Each statement leaves the set and, if accepted, goes back at the end. Of A, B and C with B
    // declined, the set becomes B C A, then C A, then A C, so the order of the file survives.
    alone.AppendTrans(set.DisconnectChild(statements[i]));
    // NoteDeclined can set this during PrepareForSession, and an answer about the account before
    // must not count for this one. m_unanswered is not reset, since it ends the whole import.
    m_declined = false;
    // No user ID: a file must not change the one under which an account signs on.
    const bool prepared = ZImportOFXRs(*bank, alone).PrepareForSession("");
    if (m_unanswered) {
      return Failure{fmt::format("No answer came to whether to set up the {}, so nothing was changed.",
                                 account.Describe()),
                     EBStatus::kCancelled};
    }
    // A "no" leaves out that account's statement only.
    if (!prepared && m_declined) {
      // The statement stays in `alone` and does not return to the set, and no bank is queued for
      // it.
      m_report.declined.push_back(account.Describe());
      continue;
    }
    set.AppendTrans(alone.DisconnectChild(statements[i]));
    // Not prepared, though the user did not decline: this refuses the whole file, not just the one
    // statement.
    if (!prepared) return CannotSetUp(account);
    // Queued only for a statement that is back in the set, so that the queue and the set stay in
    // step.
    m_statement_banks.push_back(*bank);
  }
  return kDone;
}

// Nothing else may reach the engine from a file: it would take transfers, mail and tokens for the bank's own.
Result<std::vector<FileAccount>> FileImport::KeepOnlyStatements(OEMessageSetRs& set) {
  for (OESyncRs* sync : set.Syncs()) set.DisconnectChild(sync);

  std::vector<FileAccount> accounts;
  for (OETransRs* transaction : set.Transactions()) {
    // An error status refuses the file even when it stands in a transaction that is not a
    // statement and would be dropped below.
    if (const Outcome accepted = CheckStatus(*transaction); !accepted) return accepted.Error();
    auto* statement = transaction->ChildOfClass<OEGenericStatementRs>();
    if (statement != nullptr) {
      if (const Outcome complete = CheckComplete(*statement); !complete) return complete.Error();
    }
    OEBankOrCCAccount* aggregate = statement != nullptr ? AccountOf(*statement) : nullptr;
    if (aggregate == nullptr) {
      if (statement != nullptr) m_report.skipped.push_back(DescribeUntyped(*statement));
      // A statement without a usable account is reported before it goes. Any other kind of
      // transaction goes without a word.
      set.DisconnectChild(transaction);
      continue;
    }
    // Comes after AccountOf, so that the type filled in there is part of the account.
    accounts.push_back(FileAccount::Fit(*aggregate));
    if (const Outcome sound = CheckStatement(*statement, accounts.back()); !sound) return sound.Error();
  }
  return accounts;
}

// Null unless it is of a type that fits the statement. Some banks leave a bank account's type out, and mean
// a checking account.
OEBankOrCCAccount* FileImport::AccountOf(OEGenericStatementRs& statement) {
  OEBankOrCCAccount* account = statement.GetAccountFrom();
  // In a card statement the account is made a card account, whatever it was read as.
  if (statement.GetType() == OETagID::kCcStmtRs) {
    account->SetType(OETagID::kCcAcctFrom);
    return account;
  }
  if (account->GetAccountType() == OEBankAccountType::kNone) {
    account->SetAccountType(OEBankAccountType::kChecking);
    m_report.notes.push_back(fmt::format(
        "The statement of account {} does not say what type of account it is, so it was taken for a checking "
        "account.",
        account->GetAccountID().View()));
  }
  const EBAccountType type = MapOEToEBAcctType(account->GetAccountType());
  // A type that maps to kAny, or a card inside a bank statement, gives null, and the caller then
  // skips the statement.
  return type != EBAccountType::kAny && type != EBAccountType::kCreditCard ? account : nullptr;
}

Result<BID> FileImport::ChooseBank(const FileAccount& account) {
  // A card has no bank id, and in a file that names no bank it goes with the account before it.
  if (!account.IsCard() && account.has_routing) m_source.bank_id = account.routing;
  // A bank that already holds the account comes first. Only without one is a bank found by its
  // identity or created.
  if (const std::optional<BID> holding = FindBankHolding(account, m_source)) return *holding;
  if (const std::optional<Bank> bank = FindOrCreateBank(m_source)) return bank->bid;
  return Failure{"Its bank could not be stored.", EBStatus::kCannotStore};
}

Outcome FileImport::CheckApart(const FileAccount& account, BID bank) {
  // The first check uses FindClash, the loop below the accounts met earlier in this file.
  if (const std::optional<FileAccount> other = FindClash(account, bank)) {
    return CannotTellApart(account, *other);
  }

  // The engine overlooks branches, dashes and blanks, so it would take 123-45 and 1234-5 for one account.
  for (const auto& [earlier_bank, earlier] : m_accounts_seen) {
    if (earlier_bank != bank || !earlier.IsTakenFor(account)) continue;
    // 123-45 followed by 1234-5 at one bank is refused. 123-45 twice is a second statement of one
    // account, which passes and is not listed again.
    if (!earlier.IsWrittenAs(account)) return CannotTellApart(account, earlier);
    return kDone;
  }
  m_accounts_seen.emplace_back(bank, account);
  return kDone;
}

BID FileImport::BankOfNextStatement() const {
  // Only reads the front, so asking twice gives the same bank. kNoBID means that no accepted
  // statement is waiting.
  return m_statement_banks.empty() ? kNoBID : m_statement_banks.front();
}

void FileImport::NoteStored(AcctRef account, const ImportReport::Account& counts) {
  // Moves the queue on to the next statement; HasUnstoredStatements relies on this. The test is
  // needed because pop_front on an empty deque is undefined.
  if (!m_statement_banks.empty()) m_statement_banks.pop_front();
  std::vector<ImportReport::Account>& accounts = m_report.accounts;
  auto entry = std::ranges::find(accounts, account, &ImportReport::Account::account);
  // Inserting at the end keeps the order of the file. The insertion may move the vector's
  // elements, so `entry` is taken anew from its result.
  if (entry == accounts.end()) entry = accounts.insert(entry, {.account = account});
  // Two statements of one account share an entry: 3 added and then 2 added are reported as 5.
  entry->added += counts.added;
  entry->duplicates += counts.duplicates;
  entry->replaced += counts.replaced;
  entry->deleted += counts.deleted;
}

}  // namespace zentor
