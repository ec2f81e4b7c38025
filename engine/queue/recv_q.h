#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/queue/online_q.h"

namespace zentor {

class OESignOnRs;
class OlAccessInfo;
class OnlineInstruction;
struct RPX_PMTRQST_RESP;
class SendQ;

// The items of a run that wait for a response, or were made for one.
//
// The OFX reader looks up, or has made, the item for each response and feeds it itself. An RPX answer is
// walked from here, one pass for each type of record.
class RecvQ : public OnlineQ {
 public:
  // Two records of one answer that say different things of one instruction, as the hub wrote them. Neither
  // is believed: the instruction stays as it was, for the next run to settle.
  struct Disagreement {
    std::string first;
    std::string other;
    bool told = false;
  };
  // By the instruction's id.
  using Disagreements = std::map<int32_t, Disagreement>;

  RecvQ();
  ~RecvQ() override;

  // Takes over the bank and the session of `sent`, and the items that this session wrote.
  RecvQ& operator<<(SendQ& sent);

  // The credentials for an unrequested PIN-change response. Borrowed; may be null.
  void SetAccessInfo(const OlAccessInfo* access_info) { m_access_info = access_info; }
  // Sets the source of the queue and of every item in it.
  void SetDataSrcForQ(SessionDataSrc source);
  SessionDataSrc GetDataSrcForQ() const { return m_data_src; }

  // Each gives the item that an OFX response is for, or null.

  // These two take only unanswered items of the session that the queue speaks for; the sessions of a run
  // share the queue. `account` is null for a response that names none.
  OnlineQItem* MatchSignOnResponse(const OESignOnRs& response) const;
  OnlineQItem* MatchSyncResponse(OETagID tag, const OEAccount* account) const;
  // Finds processed items too, so that a repeated response is recognised. "0" and "" match nothing.
  OnlineQItem* MatchTransResponse(std::string_view uid) const;
  // The TRNUIDs under which the session that the queue speaks for asked about payments and transfers.
  std::vector<std::string> InstructionTransUIDs() const;
  // Make and add an item for a response that matched none.
  OnlineQItem* NewTranItem(OETagID tag, std::string_view uid);
  OnlineQItem* NewSyncItem(OETagID tag);

  // The RPX sign-on, payments and transfers. A pass whose failure is not the result reports it in the run's
  // summary, here and in ProcessResponse.
  [[nodiscard]] EBStatus ProcessCritical(RpxRecvBuff& reader);
  // All other RPX records.
  [[nodiscard]] EBStatus ProcessResponse(RpxRecvBuff& reader);
  // Gives the answer to the host's own hub requests.
  [[nodiscard]] EBStatus ProcessHubResponse(RpxRecvBuff& reader);

  // Lets each item of the session that has a result report it, once.
  void BuildSummary(uint16_t session, OnlineSummary& summary);
  void NotifyClients() const;

 private:
  std::unique_ptr<OnlineQItem> MakeTranItem(OETagID tag) const;
  // Adds an item, which may be null, as part of the current session.
  OnlineQItem* AddToSession(std::unique_ptr<OnlineQItem> item);
  OnlineQItem* JoinSession(OnlineQItem* item) const;
  OnlineQItem* FirstUnansweredSignon() const;
  std::string GetUserID(uint16_t session) const;

  EBStatus ProcessSignon(RpxRecvBuff& reader);
  EBStatus ProcessPayments(RpxRecvBuff& reader);
  // `taken` holds the ids of the payments whose replies the answer has given so far.
  EBStatus ProcessPaymentBlock(RpxRecvBuff& reader, AcctRef account, Disagreements& disagreeing,
                               std::set<int32_t>& taken);
  EBStatus ProcessTransfers(RpxRecvBuff& reader);
  EBStatus ProcessStatements(RpxRecvBuff& reader);
  EBStatus HandleEmail(RpxRecvBuff& reader, OLQUEUE_ITEM_TYPE type);
  EBStatus ProcessHBMail(RpxRecvBuff& reader) { return HandleEmail(reader, OLQUEUE_ITEM_TYPE::kBankEmail); }
  EBStatus ProcessPIMail(RpxRecvBuff& reader) {
    return HandleEmail(reader, OLQUEUE_ITEM_TYPE::kPaymentEmail);
  }
  EBStatus ProcessBroadcasts(RpxRecvBuff& reader);
  // Lets a new item, which may be null, read the message, and keeps the item if it succeeds.
  EBStatus TakeMessage(std::unique_ptr<OnlineQItem> item, RpxRecvBuff& reader);
  EBStatus ProcessInitCheckNumbers(RpxRecvBuff& reader);
  EBStatus ProcessStatusInquiries(RpxRecvBuff& reader);
  EBStatus ProcessBillingDebits(RpxRecvBuff& reader);
  EBStatus ProcessMerchants(RpxRecvBuff& reader);

  // Ends the download of the account that `asked` names, whose answer named another.
  void RefuseStatement(const RPX_STMTHDR_RESP_TAG& asked, const RPX_STMTHDR_RESP_TAG& answered);
  // At the bank whose answer is being read; kNoAccount when it is not set up.
  AcctRef StatementAccount(std::string_view number, std::string_view routing) const;
  OnlineQItem* AddStmtResponseItem(std::string_view number, std::string_view routing, EBAccountType type);
  OnlineQItem* AddBankStmtResponseItem(const RPX_STMTHDR_RESP_TAG& header);
  OnlineQItem* AddBadStmtResponseItem(std::string_view number, std::string_view routing, EBAccountType type);
  OnlineQItem* AddCheckNumResponseItem(const RPX_INITIAL_CHECK_NUM& reply);
  // A reply that no item of this run waits for is about the instruction that this folder sent under its id
  // before, of the same user at the same bank: that one takes it, if it is not stored already. A reply that
  // names none, or another payment's check number, changes nothing and is reported.
  EBStatus TakeForStoredPayment(RpxRecvBuff& reader, const RPX_PMTRQST_RESP& reply, AcctRef account);
  EBStatus TakeForStoredTransfer(RpxRecvBuff& reader, const OlXfer& reply);
  // The item that takes a reply for a stored transfer, which the queue then keeps.
  OnlineQItem* AddFundsTransferResponseItem(std::unique_ptr<OlXfer> transfer);

  uint16_t m_session_handle = 0;
  SessionDataSrc m_data_src = SessionDataSrc::eDataSrcUnknown;
  const OlAccessInfo* m_access_info = nullptr;
  // The instructions of replies that no item of this run waited for. Borrowed by their items.
  std::vector<std::unique_ptr<OnlineInstruction>> m_unrequested;
};

}  // namespace zentor
