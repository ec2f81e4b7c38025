// The receive queue's passes over an RPX answer.
//
// A pass reads a record to find its item, and the item then reads it again, so records are kept held
// (RpxKeep::kYes); moving on to the next record of the type lets go of them.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/directory/today.h"
#include "engine/host/app_class.h"
#include "engine/host/app_date.h"
#include "engine/host/app_session.h"
#include "engine/host/app_test.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/rpx/rpx_layout.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/items/bill_pay_service_items.h"
#include "engine/queue/items/online_q_item_acct_stmt.h"
#include "engine/queue/items/online_q_item_broadcast.h"
#include "engine/queue/items/online_q_item_hb_email.h"
#include "engine/queue/items/online_q_item_pi_email.h"
#include "engine/queue/items/online_q_item_pmt.h"
#include "engine/queue/online_summary.h"
#include "engine/queue/payees/merchant_file.h"
#include "engine/queue/recv_q.h"
#include "engine/session/error_text.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/instructions/zeb_xfer.h"

namespace zentor {
namespace {

// Calls `handle` with the reader at each record of the type. A failure that it returns ends the pass.
template <typename Handler>
EBStatus ForEachRecord(RpxRecvBuff& reader, RpxRecordType type, Handler handle) {
  RPX_RETCD found = reader.FindRecordType(type);
  for (; found == RPX_RETCD::kOk; found = reader.SkipToRecordType(type)) {
    if (const EBStatus status = handle(); status != EBStatus::kOk) return status;
  }
  return found == RPX_RETCD::kEndOfBuffer ? EBStatus::kOk : RPXToEB(found);
}

// A failure that does not end the processing must still reach the user.
void ReportFailure(EBStatus status) {
  OnlineSummary* summary = TheAppSession().GetOnlineSummary();
  if (status != EBStatus::kOk && summary != nullptr) {
    summary->SetSessionErrorText(BuildOnlineErrorText(status));
  }
}

// The same for records that `parse` reads. One that cannot be read is passed over, and reported: what it
// told stays unknown.
template <typename Record, typename Handler>
EBStatus ForEachParsed(RpxRecvBuff& reader, RpxRecordType type,
                       RPX_RETCD (RpxRecvBuff::*parse)(Record&, RpxKeep), Handler handle) {
  return ForEachRecord(reader, type, [&] {
    Record record;
    const RPX_RETCD read = (reader.*parse)(record, RpxKeep::kYes);
    if (read == RPX_RETCD::kOk) handle(record);
    ReportFailure(RPXToEB(read));
    return EBStatus::kOk;
  });
}

// Quotes both, as the bank wrote them. `text` says what was kept of them.
void ReportContradiction(std::string_view first, std::string_view second,
                         TextId text = TextId::kStatusAnswerContradicts) {
  OnlineSummary* summary = TheAppSession().GetOnlineSummary();
  if (summary == nullptr) return;
  const std::string replies = fmt::format("\"{}\", then \"{}\"", TrimString(first), TrimString(second));
  summary->SetSessionErrorText(
      FillText(text, std::to_string(ToNumber(EBStatus::kAnswerContradicts)), "", "", "", replies));
}

// Quotes the reply, as the bank wrote it, of an instruction that is not here.
void ReportAnotherInstruction(std::string_view reply) {
  if (OnlineSummary* summary = TheAppSession().GetOnlineSummary()) {
    summary->SetSessionErrorText(AnotherInstructionText(TrimString(reply)));
  }
}

// The record that the reader holds, without its line end, which it then lets go of or keeps.
std::string HeldRecord(RpxRecvBuff& reader, RpxKeep keep) {
  std::string_view record;
  std::ignore = reader.GetRawRecord(record, keep);
  if (record.ends_with(rpx::kRecordEnd)) record.remove_suffix(rpx::kRecordEnd.size());
  return std::string(record);
}

// The instructions of which two records of the type say different things. `id_of` gives the id of the held
// record, and nothing for one that cannot be read, which names no instruction.
template <typename IdOf>
RecvQ::Disagreements FindDisagreements(RpxRecvBuff& reader, RpxRecordType type, IdOf id_of) {
  std::map<int32_t, std::string> first;
  RecvQ::Disagreements disagreeing;
  std::ignore = ForEachRecord(reader, type, [&] {
    if (const std::optional<int32_t> id = id_of()) {
      std::string record = HeldRecord(reader, RpxKeep::kYes);
      const auto [earlier, is_first] = first.try_emplace(*id, record);
      if (!is_first && earlier->second != record) {
        disagreeing.try_emplace(*id, RecvQ::Disagreement{earlier->second, std::move(record)});
      }
    }
    return EBStatus::kOk;
  });
  return disagreeing;
}

// Whether the answer says two things of the instruction: the run tells of that once.
bool IsInDispute(RecvQ::Disagreements& disagreeing, int32_t id) {
  const auto found = disagreeing.find(id);
  if (found == disagreeing.end()) return false;
  if (!std::exchange(found->second.told, true)) {
    ConnLog(LogLevel::kError, "Took neither of two replies under {} that disagree", id);
    ReportContradiction(found->second.first, found->second.other, TextId::kStatusRepliesDisagree);
  }
  return true;
}

// Marks the item processed when it succeeds.
EBStatus LetProcess(OnlineQItem& item, RpxRecvBuff& reader) {
  const EBStatus status = item.ProcessResponse(reader);
  if (status == EBStatus::kOk) item.MarkProcessed(true);
  return status;
}

// Offers the held record to the waiting items of the type until one succeeds. Gives the last result, and
// nothing when no item wanted the reply.
template <typename Reply>
std::optional<EBStatus> Offer(const OnlineQ& queue, OLQUEUE_ITEM_TYPE type, const Reply& reply,
                              RpxRecvBuff& reader) {
  std::optional<EBStatus> result;
  for (const auto& item : queue) {
    if (item->IsProcessed() || !item->IsA(type) || !item->WantsResponse(reply)) continue;
    result = LetProcess(*item, reader);
    if (result == EBStatus::kOk) break;
  }
  return result;
}

bool IsSameAccount(const RPX_STMTHDR_RESP_TAG& asked, const RPX_STMTHDR_RESP_TAG& named) {
  return asked.account_type == named.account_type &&
         NamesSameAccount(asked.account_number, named.account_number);
}

// The statement request that a header answers: the first still open for its account, else the first still
// open at all, which it then does not answer. Nothing when no request is known or every one is answered.
std::optional<RPX_STMTHDR_RESP_TAG> TakeRequestAnswered(const RpxRecvBuff& reader,
                                                        const RPX_STMTHDR_RESP_TAG& header,
                                                        std::vector<bool>& answered) {
  std::optional<size_t> first_open;
  for (size_t index = 0; const std::optional<RPX_STMTHDR_RESP_TAG> asked = reader.GetStatementAsked(index);
       ++index) {
    if (index >= answered.size()) answered.resize(index + 1);
    if (answered[index]) continue;
    if (IsSameAccount(*asked, header)) {
      answered[index] = true;
      return asked;
    }
    if (!first_open) first_open = index;
  }
  if (!first_open) return std::nullopt;
  answered[*first_open] = true;
  return reader.GetStatementAsked(*first_open);
}

// Whether the result is the bank's last word on the statement, even if it holds no transactions.
bool IsStatementAnswered(EBStatus status) {
  using enum EBStatus;
  return status == kOk || status == kRpxStatementNothingNew || status == kRpxStatementAccountClosed ||
         status == kRpxStatementUnavailable || status == kRpxStatementAccountNotFound;
}

// The queue holds the items of all of a run's sessions, each of which signs on by itself.
bool SignonFailed(const OnlineQ& queue, uint16_t session) {
  return std::ranges::any_of(queue, [session](const auto& item) {
    return item->IsA(OLQUEUE_ITEM_TYPE::kSignon) && item->MatchesSession(session) &&
           item->GetDownloadStatus() != EBStatus::kOk;
  });
}

// An item that stands for an account that is not set up has nothing to process.
bool IsPlaceholder(const OnlineQItem& item) {
  return item.GetDownloadStatus() == EBStatus::kAccountNotSetUp;
}

}  // namespace

EBStatus RecvQ::ProcessCritical(RpxRecvBuff& reader) {
  if (const EBStatus signon = ProcessSignon(reader); signon != EBStatus::kRpxSignonAccepted) {
    if (signon == EBStatus::kNoUsableResponse || signon == EBStatus::kAnswerForAnotherUser ||
        !TheAppTest().ContinueCallOnSignonError()) {
      return signon;
    }
  }

  // Nothing is taken from such an answer, so that all that it held is asked for again.
  if (const std::string& misplaced = reader.GetRecordOutOfOrder(); !misplaced.empty()) {
    ConnLog(LogLevel::kError,
            "Refused the hub's answer: a record of type {} stands out of the layout's order", misplaced);
    return EBStatus::kMalformedRecord;
  }

  const CachedTransactions together;
  ReportFailure(ProcessPayments(reader));
  return ProcessTransfers(reader);
}

EBStatus RecvQ::ProcessResponse(RpxRecvBuff& reader) {
  const CachedTransactions together;
  for (const auto pass : {&RecvQ::ProcessStatements, &RecvQ::ProcessHBMail, &RecvQ::ProcessBroadcasts,
                          &RecvQ::ProcessInitCheckNumbers, &RecvQ::ProcessStatusInquiries,
                          &RecvQ::ProcessPIMail, &RecvQ::ProcessBillingDebits}) {
    ReportFailure((this->*pass)(reader));
  }
  return ProcessMerchants(reader);
}

EBStatus RecvQ::ProcessHubResponse(RpxRecvBuff& reader) {
  using enum OLQUEUE_ITEM_TYPE;
  EBStatus status = EBStatus::kOk;
  bool exclusive_answered = false;
  for (const auto& item : *this) {
    const OLQUEUE_ITEM_TYPE type = item->GetItemType();
    if (item->IsProcessed() || type < kHubRequestA || type > kHubRequestC) continue;
    if (type == kHubRequestExclusive && exclusive_answered) continue;
    status = LetProcess(*item, reader);
    exclusive_answered |= type == kHubRequestExclusive && status == EBStatus::kOk;
  }
  return status;
}

EBStatus RecvQ::ProcessSignon(RpxRecvBuff& reader) {
  OnlineQItem* signon = FirstUnansweredSignon();
  if (signon == nullptr) return EBStatus::kNoUsableResponse;
  signon->MarkProcessed(true);
  if (reader.FindRecordType(RpxRecordType::kSignon) != RPX_RETCD::kOk) return EBStatus::kNoUsableResponse;
  return signon->ProcessResponse(reader);
}

EBStatus RecvQ::ProcessPayments(RpxRecvBuff& reader) {
  Disagreements disagreeing = FindDisagreements(reader, RpxRecordType::kPayment, [&] {
    RPX_PMTRQST_RESP reply;
    const RPX_RETCD read = reader.GetPaymentResponse(reply, RpxKeep::kYes);
    return read == RPX_RETCD::kOk ? std::optional(reply.trans_uid) : std::nullopt;
  });
  std::set<int32_t> taken;
  return ForEachRecord(reader, RpxRecordType::kPaymentBlockHeader, [&] {
    // A block that lacks its summary ends on the next one's header, which the search would then pass over.
    RPX_PMTHDR_INFO header;
    while (reader.GetPaymentBlockHeader(header, RpxKeep::kYes) == RPX_RETCD::kOk) {
      std::ignore = reader.GetPaymentBlockHeader(header, RpxKeep::kNo);  // Only lets go of it.
      const AcctRef account = PaymentAccountNamed(header.block_id);
      ReportFailure(ProcessPaymentBlock(reader, account, disagreeing, taken));
      TheAppUI().PaymentBlockProcessed(account);
    }
    return EBStatus::kOk;
  });
}

EBStatus RecvQ::ProcessPaymentBlock(RpxRecvBuff& reader, AcctRef account, Disagreements& disagreeing,
                                    std::set<int32_t>& taken) {
  const std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
  if (!payment) return EBStatus::kOutOfResources;

  bool all_accepted = true;
  std::optional<std::string> last_reply;
  RpxRecordType type = RpxRecordType::kNone;
  while (reader.PeekRecordType(type) == RPX_RETCD::kOk && type == RpxRecordType::kPayment) {
    RPX_PMTRQST_RESP reply;
    if (const RPX_RETCD read = reader.GetPaymentResponse(reply, RpxKeep::kYes); read != RPX_RETCD::kOk) {
      return RPXToEB(read);
    }
    // The very same reply again is the same word.
    if (IsInDispute(disagreeing, reply.trans_uid) || !taken.insert(reply.trans_uid).second) {
      std::ignore = HeldRecord(reader, RpxKeep::kNo);
      continue;
    }
    last_reply = HeldRecord(reader, RpxKeep::kYes);
    all_accepted &= reply.status != RPX_PMTRQST_RESP::kRejected;
    *payment << reply;
    const std::optional<EBStatus> offered = Offer(*this, OLQUEUE_ITEM_TYPE::kPayment, *payment, reader);
    const EBStatus status = offered ? *offered : TakeForStoredPayment(reader, reply, account);
    if (status != EBStatus::kOk) return status;
  }
  if (type != RpxRecordType::kPaymentBlockSummary) return EBStatus::kUnreadableRecord;

  RPX_PMTSUM_INFO summary;
  if (const RPX_RETCD read = reader.GetPaymentBlockSummary(summary, RpxKeep::kYes); read != RPX_RETCD::kOk) {
    return RPXToEB(read);
  }
  const std::string summary_record = HeldRecord(reader, RpxKeep::kNo);
  // A block whose every payment was accepted cannot have failed as a whole.
  if (last_reply && all_accepted && summary.status != OnlineQItemPmtAcct::kAccepted) {
    ReportContradiction(*last_reply, summary_record);
  }
  if (summary.status == OnlineQItemPmtAcct::kInvalid || summary.status == OnlineQItemPmtAcct::kRejected) {
    AddToSession(std::make_unique<OnlineQItemPmtAcct>(account, summary.status))
        ->SetDownloadStatus(EBStatus::kOk);
  }
  return EBStatus::kOk;
}

EBStatus RecvQ::TakeForStoredPayment(RpxRecvBuff& reader, const RPX_PMTRQST_RESP& reply, AcctRef account) {
  const std::string record = HeldRecord(reader, RpxKeep::kYes);
  std::unique_ptr<OnlineQItemPmt> item = TheAppClass().NewOnlineQItemPmt(nullptr, 0);
  const std::unique_ptr<BpPayment> answered = TheAppClass().NewBpPayment();
  BpPayment* stored = item ? item->GetPayment() : nullptr;
  if (stored == nullptr || !answered) return EBStatus::kOutOfResources;
  const auto load = [&](BpPayment& payment) {
    payment.SetAccountFrom(account);
    payment.SetRPXTransUID(reply.trans_uid);
    ZEBBillPay store;
    return account != kNoAccount &&
           payment.LoadAnswered(store, payment.GetTransUID(), {}, /*is_news=*/false).match ==
               ZEBOnlineInstruction::Match::kOwn;
  };
  // A payment that the hub has numbered is known by its check number as well, and one whose change or
  // cancellation waits to be sent has not been answered yet.
  const bool found = load(*stored) && load(*answered);
  const bool waits_to_be_sent = found && !stored->WasSent() && !stored->WasAcked();
  if (!found || waits_to_be_sent ||
      (stored->GetCheckNumber() > 0 && stored->GetCheckNumber() != reply.check_number)) {
    ConnLog(LogLevel::kError,
            "Passed over a payment reply under {}, which is no payment here that waits for it",
            reply.trans_uid);
    ReportAnotherInstruction(record);
    return EBStatus::kOk;
  }
  // The hub repeats the reply of a payment whenever it is asked under its id again, which adds nothing.
  *answered << reply;
  if (stored->WasAcked() && RequestedTerms(*stored).DifferencesIn(*answered).empty()) return EBStatus::kOk;
  // What the reply changed is reported as any acknowledgement's differences are.
  LetProcess(*AddToSession(std::move(item)), reader);
  return EBStatus::kOk;
}

EBStatus RecvQ::ProcessTransfers(RpxRecvBuff& reader) {
  Disagreements disagreeing = FindDisagreements(reader, RpxRecordType::kTransfer, [&] {
    const std::unique_ptr<OlXfer> reply = TheAppClass().NewOlXfer();
    const bool read = reply && reader.GetTransferResponse(*reply, RpxKeep::kYes) == RPX_RETCD::kOk;
    return read ? std::optional(static_cast<int32_t>(reply->GetRPXTransUID())) : std::nullopt;
  });
  return ForEachRecord(reader, RpxRecordType::kTransfer, [&] {
    const std::unique_ptr<OlXfer> reply = TheAppClass().NewOlXfer();
    if (!reply) return EBStatus::kOutOfResources;
    // The transfer stays as it was, sent and unsettled, until a reply that can be read tells of it.
    if (const RPX_RETCD read = reader.GetTransferResponse(*reply, RpxKeep::kYes); read != RPX_RETCD::kOk) {
      ReportFailure(RPXToEB(read));
      return EBStatus::kOk;
    }
    if (IsInDispute(disagreeing, static_cast<int32_t>(reply->GetRPXTransUID()))) return EBStatus::kOk;

    for (const auto& item : *this) {
      if (item->WantsResponse(*reply) && LetProcess(*item, reader) == EBStatus::kOk) return EBStatus::kOk;
    }
    return TakeForStoredTransfer(reader, *reply);
  });
}

EBStatus RecvQ::TakeForStoredTransfer(RpxRecvBuff& reader, const OlXfer& reply) {
  const std::string record = HeldRecord(reader, RpxKeep::kYes);
  std::unique_ptr<OlXfer> stored = TheAppClass().NewOlXfer();
  if (!stored) return EBStatus::kOutOfResources;
  stored->SetAccountFrom(reply.GetAccountFrom());
  ZEBXfer store;
  const bool found = reply.GetAccountFrom() != kNoAccount &&
                     stored->LoadAnswered(store, reply.GetTransUID(), {}, /*is_news=*/false).match ==
                         ZEBOnlineInstruction::Match::kOwn;
  if (!found) {
    ConnLog(LogLevel::kError, "Passed over a transfer reply under {}, which no transfer here was sent under",
            reply.GetTransUID());
    ReportAnotherInstruction(record);
    return EBStatus::kOk;
  }
  // The hub repeats the reply of a transfer that it has carried out whenever it is asked under its id again,
  // which adds nothing to what is stored; one that now says otherwise is reported.
  if (stored->WasAcked()) {
    if (!RequestedTerms(*stored).DifferencesIn(reply).empty()) ReportAnotherInstruction(record);
    return EBStatus::kOk;
  }
  if (OnlineQItem* item = AddFundsTransferResponseItem(std::move(stored))) LetProcess(*item, reader);
  return EBStatus::kOk;
}

OnlineQItem* RecvQ::AddFundsTransferResponseItem(std::unique_ptr<OlXfer> transfer) {
  OlXfer* kept = transfer.get();
  m_unrequested.push_back(std::move(transfer));
  return JoinSession(AddIntraXferItem(kept));
}

EBStatus RecvQ::ProcessStatements(RpxRecvBuff& reader) {
  std::vector<bool> answered;  // By the position of the request.
  const auto process = [&](const RPX_STMTHDR_RESP_TAG& header) {
    // A header that names an account that no open request asked for is stored in neither.
    const std::optional<RPX_STMTHDR_RESP_TAG> asked = TakeRequestAnswered(reader, header, answered);
    if (asked && !IsSameAccount(*asked, header)) return RefuseStatement(*asked, header);
    for (const auto& item : *this) {
      if (item->IsProcessed() || !item->IsA(OLQUEUE_ITEM_TYPE::kAccountStatement)) continue;
      if (!item->WantsResponse(header)) continue;
      // The item reads past the header even when it fails, so no other item can be given this statement.
      item->MarkProcessed(IsStatementAnswered(item->ProcessResponse(reader)));
      return;
    }
    OnlineQItem* item = AddBankStmtResponseItem(header);
    if (item == nullptr) return;
    item->MarkProcessed(IsPlaceholder(*item) || item->ProcessResponse(reader) == EBStatus::kOk);
  };
  return ForEachParsed(reader, RpxRecordType::kStatementHeader, &RpxRecvBuff::GetStatementHeader, process);
}

void RecvQ::RefuseStatement(const RPX_STMTHDR_RESP_TAG& asked, const RPX_STMTHDR_RESP_TAG& answered) {
  for (const auto& item : *this) {
    if (!item->IsProcessed() && item->IsA(OLQUEUE_ITEM_TYPE::kAccountStatement) &&
        item->WantsResponse(asked)) {
      return item->RefuseAnswerFor(answered.account_number);
    }
  }
  // The request was recovered, and its item is no longer in the queue.
  if (OnlineSummary* summary = TheAppSession().GetOnlineSummary()) {
    const AcctRef account = StatementAccount(asked.account_number, asked.routing_number);
    summary->SetSessionErrorText(AnotherAccountText(account, answered.account_number));
  }
}

OnlineQItem* RecvQ::AddBankStmtResponseItem(const RPX_STMTHDR_RESP_TAG& header) {
  return AddStmtResponseItem(header.account_number, header.routing_number, header.account_type);
}

AcctRef RecvQ::StatementAccount(std::string_view number, std::string_view routing) const {
  // Only OFX sessions set the context; without one it is this queue's bank whose answer is being read.
  const BID context = EBCache::GetBIDcontextForProcessingOFX();
  return EBCache::GetFirstAcctRef(context != kNoBID ? context : GetBID(), routing, number, std::nullopt);
}

OnlineQItem* RecvQ::AddStmtResponseItem(std::string_view number, std::string_view routing,
                                        EBAccountType type) {
  const AcctRef account = StatementAccount(number, routing);
  if (account == kNoAccount) return AddBadStmtResponseItem(number, routing, type);
  return JoinSession(AddOneStmtItem(account));
}

OnlineQItem* RecvQ::AddBadStmtResponseItem(std::string_view number, std::string_view routing,
                                           EBAccountType type) {
  if (type == EBAccountType::kInvestment) return nullptr;
  std::unique_ptr<OnlineQItemAcctStmt> item = TheAppClass().NewOnlineQItemAcctStmt(kNoAccount);
  if (!item) return nullptr;
  item->SetAccountInfo(number, routing, type);
  item->SetDownloadStatus(EBStatus::kAccountNotSetUp);
  return AddToSession(std::move(item));
}

EBStatus RecvQ::HandleEmail(RpxRecvBuff& reader, OLQUEUE_ITEM_TYPE type) {
  // Mail gets no answer of its own: it has arrived when the sign-on that it travelled behind was accepted.
  const bool signon_failed = SignonFailed(*this, m_session_handle);
  for (const auto& item : *this) {
    if (signon_failed || !item->IsA(type) || !item->MatchesSession(m_session_handle) || item->IsProcessed()) {
      continue;
    }
    // The item keeps the result as its download status.
    if (item->GetDownloadStatus() != EBStatus::kRecordedNotSent) std::ignore = item->ProcessWithoutReply();
  }

  return ForEachRecord(reader, RpxRecordType::kEmail, [&] {
    const EBStatus status = type == OLQUEUE_ITEM_TYPE::kPaymentEmail
                                ? TakeMessage(TheAppClass().NewOnlineQItemPIEmail(kNoItemID), reader)
                                : TakeMessage(TheAppClass().NewOnlineQItemHBEmail(kNoItemID), reader);
    // Both kinds of mail share one record type, and each pass meets the other's.
    return status == EBStatus::kNoUsableResponse ? EBStatus::kOk : status;
  });
}

EBStatus RecvQ::ProcessBroadcasts(RpxRecvBuff& reader) {
  return ForEachRecord(reader, RpxRecordType::kBroadcast, [&] {
    return TakeMessage(TheAppClass().NewOnlineQItemBroadcast(kNoItemID, GetBID()), reader);
  });
}

EBStatus RecvQ::TakeMessage(std::unique_ptr<OnlineQItem> item, RpxRecvBuff& reader) {
  if (!item) return EBStatus::kOk;
  const EBStatus status = LetProcess(*item, reader);
  if (status == EBStatus::kOk) AddToSession(std::move(item));
  return status;
}

EBStatus RecvQ::ProcessInitCheckNumbers(RpxRecvBuff& reader) {
  const auto process = [&](const RPX_INITIAL_CHECK_NUM& reply) {
    if (Offer(*this, OLQUEUE_ITEM_TYPE::kInitialCheckNum, reply, reader) == EBStatus::kOk) return;
    if (OnlineQItem* item = AddCheckNumResponseItem(reply); !IsPlaceholder(*item)) LetProcess(*item, reader);
  };
  return ForEachParsed(reader, RpxRecordType::kInitialCheckNum, &RpxRecvBuff::GetInitCheckNum, process);
}

OnlineQItem* RecvQ::AddCheckNumResponseItem(const RPX_INITIAL_CHECK_NUM& reply) {
  const AcctRef account = PaymentAccountNamed(reply.account_number);
  OnlineQItem* item = AddCheckNumItem(account, reply.check_number, nullptr);
  if (account == kNoAccount) item->SetDownloadStatus(EBStatus::kAccountNotSetUp);
  return JoinSession(item);
}

EBStatus RecvQ::ProcessStatusInquiries(RpxRecvBuff& reader) {
  const std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
  if (!payment) return EBStatus::kOk;
  const auto process = [&](const RPX_PMTINQY_INFO& reply) {
    *payment << reply;
    Offer(*this, OLQUEUE_ITEM_TYPE::kPaymentInquiry, *payment, reader);
  };
  return ForEachParsed(reader, RpxRecordType::kInquiry, &RpxRecvBuff::GetInquiryResponse, process);
}

EBStatus RecvQ::ProcessBillingDebits(RpxRecvBuff& reader) {
  const auto process = [&](const RPX_DEBIT_RESP& /*debit*/) {
    OnlineQItem* item = AddToSession(std::make_unique<OnlineQItemBillingDebit>());
    std::ignore = item->ProcessResponse(reader);  // The item reports its own failure.
    item->MarkProcessed(true);
  };
  return ForEachParsed(reader, RpxRecordType::kBillingDebit, &RpxRecvBuff::GetBillingDebit, process);
}

EBStatus RecvQ::ProcessMerchants(RpxRecvBuff& reader) {
  bool any = false;
  const auto process = [&](const _RawMerchantRPX& change) {
    epProcessMerchantRec(change, GetBID());
    any = true;
  };
  const EBStatus status =
      ForEachParsed(reader, RpxRecordType::kMerchant, &RpxRecvBuff::GetMerchantRecord, process);
  if (!any) return status;

  ZEBBillPay store;
  if (STD_MERCHANT_INFO info = store.GetStdMerchantInfo(); info.has_merchant_list == 0) {
    info.has_merchant_list = 1;
    if (!store.SetStdMerchantInfo(info)) ReportFailure(EBStatus::kCannotStore);
  }
  return EBStatus::kOk;
}

}  // namespace zentor
