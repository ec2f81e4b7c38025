#pragma once

#include <memory>
#include <string_view>

#include "engine/queue/online_q_item.h"

namespace zentor {

class BankStatementClosing;
class CCStatementClosing;
class OECCStatementEndRs;
class OEStatementEndRs;

// Downloads the statement closings of a bank or card account over OFX, and stores the latest.
class OnlineQItemClosing : public OnlineQItem {
 public:
  // Either may be null. Copies of the item share them.
  struct Closings {
    std::shared_ptr<BankStatementClosing> bank;
    std::shared_ptr<CCStatementClosing> card;
  };

  // kNoAccount for an item that is made for a response.
  explicit OnlineQItemClosing(AcctRef account);

  AcctRef GetAcctRef() const override { return m_account; }
  bool MatchesSSN(std::string_view user_id) const override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  // For hosts. Moves the closings, not the item, to another account, if that one banks online.
  virtual void SetClosingAcctRef(AcctRef account);
  // For hosts. Makes the item that of another account, and hands over the closings that it held.
  virtual Closings ResetForAccount(AcctRef account);

 private:
  EBStatus TakeBankClosing(OEStatementEndRs& response);
  EBStatus TakeCardClosing(OECCStatementEndRs& response);

  AcctRef m_account;
  Closings m_closings;
};

}  // namespace zentor
