#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/host/banks/banks.h"
#include "app/host/import/imported_accounts.h"
#include "app/host/result.h"

namespace zentor {

class OEBankOrCCAccount;
class OEGenericStatementRs;
class OEMessageSetRs;
class OESignOnRs;

struct ImportReport {
  struct Account {
    AcctRef account = kNoAccount;
    int added = 0;
    int duplicates = 0;
    // Of those stored before, by the bank's corrections.
    int replaced = 0;
    int deleted = 0;
  };

  std::vector<Account> accounts;      // In the order of the file.
  std::vector<std::string> skipped;   // The statements that the engine has no place for, in words.
  std::vector<std::string> notes;     // What was made of what the file left unsaid.
  std::vector<std::string> declined;  // The new accounts that the user chose not to set up, in words.
};

// One file while it is being imported: the host's answers to the engine, and what they have found.
class FileImport {
 public:
  // The engine first shows the whole file, part by part. True when the set is to be processed; it then holds
  // only statements, and their accounts exist.
  void NoteSignOn(const OESignOnRs& signon);
  bool BeginMessageSet(OEMessageSetRs& set);

  // It then processes the accepted statements in that order, and for each asks the one and tells the other.
  BID BankOfNextStatement() const;
  void NoteStored(AcctRef account, const ImportReport::Account& counts);
  // The user said no to setting up the account of the statement that is being prepared, or gave no answer,
  // which stops the import.
  enum class Answer { kNo, kNone };
  void NoteDeclined(Answer answer) {
    m_declined = true;
    m_unanswered |= answer == Answer::kNone;
  }
  bool WasUnanswered() const { return m_unanswered; }

  // The first reason found for refusing the file.
  const std::optional<Failure>& GetFailure() const { return m_failure; }
  const ImportReport& GetReport() const { return m_report; }
  bool HasUnstoredStatements() const { return !m_statement_banks.empty(); }

 private:
  Outcome Prepare(OEMessageSetRs& set);
  Result<std::vector<FileAccount>> KeepOnlyStatements(OEMessageSetRs& set);
  OEBankOrCCAccount* AccountOf(OEGenericStatementRs& statement);
  Outcome CheckApart(const FileAccount& account, BID bank);
  Result<BID> ChooseBank(const FileAccount& account);

  BankIdentity m_source;
  std::vector<std::pair<BID, FileAccount>> m_accounts_seen;
  std::deque<BID> m_statement_banks;  // Of the statements that are accepted and not yet stored.
  std::optional<Failure> m_failure;
  bool m_declined = false;
  bool m_unanswered = false;
  ImportReport m_report;
};

}  // namespace zentor
