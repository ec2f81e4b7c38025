/*
 * Asks an OFX bank for the statement closings of one account and stores the latest that the answer
 * holds. The account's kind, bank or card, picks the request at construction and again when it is
 * written, while the response's own tag picks the branch that reads the answer. Each branch checks
 * the account, takes the newest closing out of the response, copies it into a new record and
 * stores that. The download status keeps the outcome for the summary.
 */
#include "engine/queue/items/online_q_item_closing.h"

#include <algorithm>
#include <utility>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/transactions/bank_statement_closing.h"
#include "engine/store/transactions/cc_statement_closing.h"

namespace zentor {
namespace {

// Takes the closing with the latest date, the first among equals, out of the response. Null without any.
template <typename Closing>
std::unique_ptr<Closing> TakeLatest(OEDataObj& response) {
  // These pointers still belong to the response, so the chosen closing is disconnected before a
  // unique_ptr owns it. Of closings dated 31 January, 28 February and 28 February, the second is
  // taken. With none, max_element returns end(), which must not be dereferenced.
  const std::vector<Closing*> closings = response.ChildrenOfClass<Closing>();
  const auto latest = std::ranges::max_element(closings, {}, &Closing::GetDateTimeClose);
  return latest != closings.end() ? response.DisconnectChild(*latest) : nullptr;
}

template <typename Record>
EBStatus Store(const Record& record) {
  // A host factory that gives no store counts as a failure to store, like a refused write.
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  return store && record.Store(*store) ? EBStatus::kOk : EBStatus::kCannotStore;
}

}  // namespace

OnlineQItemClosing::OnlineQItemClosing(AcctRef account)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kClosing, ServiceLetter::kBanking,
                  EBCache::IsAcctCreditCard(account) ? OETagID::kCcStmtEndRq : OETagID::kStmtEndRq,
                  Sync::kNotNeeded),
      m_account(account) {
  if (EBCache::IsAcctCreditCard(account)) {
    m_closings.card = std::make_shared<CCStatementClosing>(account);
  } else {
    m_closings.bank = std::make_shared<BankStatementClosing>(account);
  }
}

bool OnlineQItemClosing::MatchesSSN(std::string_view user_id) const {
  return IsSameUser(user_id, EBCache::SSNFromAcctRef(m_account));
}

EBStatus OnlineQItemClosing::PrepareSendData(SendBuff& writer) {
  return NoteWritten(EBCache::IsAcctCreditCard(m_account) ? writer.AddCCStatementClosing(*this)
                                                          : writer.AddStatementClosing(*this));
}

EBStatus OnlineQItemClosing::ProcessResponse(OEDataObj& response) {
  if (const EBStatus status = MapStatusOf(response); status != EBStatus::kOk) {
    // A bank's refusal is kept on the item while the caller gets kOk. The error at the end is for
    // a response that holds neither kind of answer.
    FinishWith(status);
    return EBStatus::kOk;
  }
  if (auto* bank = response.ChildOf<OEStatementEndRs>(OETagID::kStmtEndRs)) return TakeBankClosing(*bank);
  if (auto* card = response.ChildOf<OECCStatementEndRs>(OETagID::kCcStmtEndRs)) return TakeCardClosing(*card);
  return EBStatus::kUnexpectedResponse;
}

EBStatus OnlineQItemClosing::TakeBankClosing(OEStatementEndRs& response) {
  // Marked before the checks, so that an answer that is refused or brings no closing counts as
  // processed too.
  MarkProcessed(true);
  const OEAccount* account = response.GetAccountFrom();
  if (RefusesAnotherAccount(account)) return EBStatus::kOk;
  if (!ValidateAccount(account, kNoBID)) return EBStatus::kStatementAccountUnknown;
  const std::unique_ptr<OEClosing> latest = TakeLatest<OEClosing>(response);
  if (!latest) return EBStatus::kOk;

  SetMsgID(OETagID::kStmtEndRq);
  // An item without an account takes the one that the bank names. A new object is made here, so
  // copies of the item that share the earlier closing keep it unchanged.
  m_closings.bank = std::make_shared<BankStatementClosing>(
      m_account != kNoAccount ? m_account : AcctRefFromOEAccount(account, kNoBID));
  m_closings.bank->DeepCopyFrom(*latest);
  SetDownloadStatus(Store(*m_closings.bank));
  return EBStatus::kOk;
}

EBStatus OnlineQItemClosing::TakeCardClosing(OECCStatementEndRs& response) {
  MarkProcessed(true);
  const OEAccount* account = response.GetAccountFrom();
  if (RefusesAnotherAccount(account)) return EBStatus::kOk;
  if (!ValidateAccount(account, kNoBID)) return EBStatus::kResponseAccountInvalid;
  const std::unique_ptr<OECCClosing> latest = TakeLatest<OECCClosing>(response);
  if (!latest) return EBStatus::kOk;

  SetMsgID(OETagID::kCcStmtEndRq);
  m_closings.card = std::make_shared<CCStatementClosing>(AcctRefFromOEAccount(account, kNoBID));
  m_closings.card->DeepCopyFrom(*latest);
  // Must come between the copy and Store, so that the closing is stored as not yet paid.
  m_closings.card->SetPaymentMade(false);
  SetDownloadStatus(Store(*m_closings.card));
  return EBStatus::kOk;
}

void OnlineQItemClosing::AddToSummary(OnlineSummary& summary) {
  if (AddAnotherAccountToSummary(summary)) return;
  // Two statuses are reported here, a failed store and a general error of the bank; others add
  // nothing.
  const EBStatus status = GetDownloadStatus();
  if (status == EBStatus::kCannotStore) summary.Errors().AddEntry(BuildOnlineErrorText(status, m_account));
  if (status != EBStatus::kBankGeneralError) return;
  summary.Errors().AddToCount();
  summary.Errors().AddBody("");
  AddFIErrorToSummary(summary.Errors(), NameOfAccountBank(m_account));
}

void OnlineQItemClosing::SetClosingAcctRef(AcctRef account) {
  if (!EBCache::IsAcctBankOnline(account)) return;
  // Either pointer may be null, and after ResetForAccount both are. Copies of the item see the new
  // account too, since they share these objects.
  if (m_closings.bank) m_closings.bank->SetAcctRef(account);
  if (m_closings.card) m_closings.card->SetAcctRef(account);
}

OnlineQItemClosing::Closings OnlineQItemClosing::ResetForAccount(AcctRef account) {
  m_account = account;
  SetNeedsSync(false);
  return std::exchange(m_closings, {});
}

}  // namespace zentor
