/*
 * Takes the card statements that come as files out of a bank's queue and reads each in a local
 * session. Errors, notices and counts of new transactions go to the caller's summary. The other
 * items stay queued, while a card's item is removed whether or not its file can be read.
 */
#include "app/host/online/card_files.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/host/accounts/host_accounts.h"
#include "engine/core/conversions.h"
#include "engine/host/host_text.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/send_q.h"
#include "engine/session/error_text.h"
#include "engine/session/session_error.h"
#include "engine/session/session_mgr.h"

namespace zentor {
namespace {

bool ComesAsFile(const OnlineQItem& item) {
  // The cast gives null for other kinds of item, which then stay in the queue.
  const auto* card = dynamic_cast<const OnlineQItemZacAcctStmt*>(&item);
  return card != nullptr && card->IsFloppyAccount();
}

// One file session serves one card, so each gets a queue of its own.
void ReadFileOf(Host& host, BID bank, std::unique_ptr<OnlineQItem> card, OnlineSummary& summary) {
  // Taken now, because the card is moved into the queue below.
  const AcctRef account = card->GetAcctRef();
  const std::optional<size_t> stored_before = HostAccounts::CountTransactions(host, account);
  SendQ queue(bank);
  queue.Add(std::move(card));

  SessionMgr manager;
  // Otherwise the detail added to an error could stem from an earlier session.
  SessionError::TheSessionError().ClearLastOnlineErrorString();
  const std::string on_the_usual_drive[] = {""};
  // The session is kept from adding to a summary, since this function fills it in itself.
  const bool read = manager.StartLocalSessions(bank, on_the_usual_drive, &queue, /*add_to_summary=*/false);
  EBStatus status = manager.GetLastOnlineError();
  // A failure without a status of its own would otherwise pass for success.
  if (!read && status == EBStatus::kOk) status = EBStatus::kNoSession;

  // These two outcomes are listed as notices, not as errors.
  if (status == EBStatus::kCardFileAlreadyReceived || status == EBStatus::kCardFileAccountClosed) {
    summary.List(SummaryCategory::kNotices).AddEntry(BuildOnlineErrorText(status, account));
  } else if (status != EBStatus::kOk) {
    const std::string detail = manager.GetLastOnlineErrorString();
    summary.Errors().AddEntry(BuildOnlineErrorText(status, account) + (detail.empty() ? "" : " " + detail));
  }
  const std::optional<size_t> stored_after = HostAccounts::CountTransactions(host, account);
  // New transactions are found by comparing counts: 40 before and 52 after means 12 added. If
  // either count is unavailable, nothing is reported. This runs after errors too, so a file that
  // was read in part still has its transactions counted.
  if (stored_before && stored_after && *stored_after > *stored_before) {
    const size_t added = *stored_after - *stored_before;
    summary.AddNewTransactions(static_cast<int>(added));
    summary.List(SummaryCategory::kStatements).AddToCount();
    summary.TellNewTransactions(account, static_cast<int>(added));
  }
}

}  // namespace

void ReadCardStatementFiles(Host& host, SendQ& queue, OnlineSummary& summary) {
  // Going backwards, a removal shifts only items already looked at, so none is skipped. An empty
  // queue ends the loop at once.
  for (int index = queue.NumItems(); index-- > 0;) {
    if (ComesAsFile(*queue.GetItem(index)))
      ReadFileOf(host, queue.GetBID(), queue.RemoveItem(index), summary);
  }
}

}  // namespace zentor
