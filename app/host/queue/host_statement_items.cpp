#include "app/host/queue/host_statement_items.h"

#include <tuple>

#include "app/host/import/file_import.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/zeb.h"
#include "platform/ofx/objects/oe_statements.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

namespace {

// The engine writes an account's interval afresh for each statement, but a file can be of any period. It must
// not put an older balance in place of a newer, nor move the next download past days that were never fetched.
bool KeepWhatAFileCannotKnow(AcctRef account, const BankStatementInterval& before) {
  ZEB store;
  BankStatementInterval interval(account);
  if (!interval.Restore(store)) return false;

  interval.SetNextRequestDate(before.GetNextRequestDate());
  if (before.GetLedgerBalanceDate() > interval.GetLedgerBalanceDate()) {
    interval.SetLedgerBalance(before.GetLedgerBalance());
    interval.SetLedgerBalanceDate(before.GetLedgerBalanceDate());
    interval.SetAvailBalance(before.GetAvailBalance());
    interval.SetAvailBalanceDate(before.GetAvailBalanceDate());
  }
  return interval.Store(store);
}

}  // namespace

EBStatus HostStatementItem::ProcessResponse(OEDataObj& response) {
  const auto* statement = response.ChildOfClass<OEGenericStatementRs>();
  if (m_import == nullptr || statement == nullptr) return Unlisted::ProcessResponse(response);

  const BID bank = m_import->BankOfNextStatement();
  ZEB store;
  BankStatementInterval before(AcctRefFromOEAccount(statement->GetAccountFrom(), bank));
  std::ignore = before.Restore(store);  // There is none before the first statement.

  // Left to itself the engine would look at the bank that the file claims, or else at every bank.
  const BID outer_context = EBCache::GetBIDcontextForProcessingOFX();
  EBCache::SetBIDcontextForProcessingOFX(bank);
  const EBStatus status = Unlisted::ProcessResponse(response);
  EBCache::SetBIDcontextForProcessingOFX(outer_context);
  if (status != EBStatus::kOk) return status;

  if (!KeepWhatAFileCannotKnow(GetAcctRef(), before)) return FinishWith(EBStatus::kCannotStore);
  m_import->NoteStored(GetAcctRef(), {.added = GetNumNew(),
                                      .duplicates = GetNumDuplicates(),
                                      .replaced = GetNumReplaced(),
                                      .deleted = GetNumDeleted()});
  return EBStatus::kOk;
}

HostUpdateRequestItem::HostUpdateRequestItem(std::string_view bank_name)
    : Unlisted(bank_name, OETagID::kStmtRq) {}

}  // namespace zentor
