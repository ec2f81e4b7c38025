#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/dates.h"
#include "engine/queue/answer_checks.h"
#include "engine/queue/online_q_item.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

class OETransferRs;
class OEXferInfo;
class OlXfer;

// Sends one funds transfer, and merges the bank's answer into it.
//
// A transfer that is handed in is borrowed. Without one the item has the host make one, for a response to
// fill. An item that ends up without a transfer is invalid and neither writes nor processes anything.
class OnlineQItemXfer : public OnlineQItem {
 public:
  explicit OnlineQItemXfer(OlXfer* transfer);

  std::string GetWindowItemText() const override = 0;
  bool Zoom() override = 0;
  void Delete() override = 0;

  bool MatchesSSN(std::string_view user_id) const override;
  // Sets the transfer's too.
  void SetTransUID(std::string_view uid) override;
  EBStatus ProcessResponse(RpxRecvBuff& reader) override;
  EBStatus ProcessResponse(OEDataObj& response) override;
  bool RecordBeforeSend(std::time_t time) override;
  using OnlineQItem::AddUniqueID;
  bool AddUniqueID(std::string_view uid) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;
  bool WantsResponse(const OnlineInstruction& reply) const override;
  bool IsValidItem() override;
  UserSkipItemRetCode UserSkipItem() override;

  // A transfer has two accounts, so GetAcctRef names neither.
  virtual AcctRef AcctRefFrom() const;
  virtual AcctRef AcctRefTo() const;

  OlXfer* GetTransfer() const { return m_transfer; }
  // Gives the transfer a new RPX id.
  void GenerateRPXXferID();

  // For the request writers, which only see items that have a transfer.
  ONLINE_DATE_TYPE GetDateDue() const;
  OEPrecisionInteger GetTranAmount() const;
  uint32_t GetUniqueID() const;

 protected:
  // Whether both accounts are set up here.
  virtual bool ValidateAccounts(const OEXferInfo* info) const;

  bool TransfersThroughOFX() const;

 private:
  void RecordRefusal(EBStatus status);
  EBStatus TakeAnswer(const OETransferRs& answer);
  std::string FailureText() const;

  OlXfer* m_transfer;
  std::shared_ptr<OlXfer> m_own_transfer;  // Shared with copies of the item.
  // What the bank's acknowledgement changed of the request; the transfer holds what the bank says.
  std::vector<std::string> m_differences;
  // False when the acknowledgement names an account that is not set up here, which the transfer cannot take.
  bool m_kept = true;
  // What an answer said that is another transfer's, in the bank's words, and the record here that it names.
  std::string m_anothers;
  NamedRecord m_named;
  // What the summary says of a record that gave way to the bank's true answer (ZEBOnlineInstruction::Found).
  std::string m_given_way;
};

// A transfer between two accounts at one bank, which is the kind that both protocols carry.
class OnlineQItemIntraXfer : public OnlineQItemXfer {
 public:
  explicit OnlineQItemIntraXfer(OlXfer* transfer);

  std::string GetWindowItemText() const override { return {}; }
  bool Zoom() override { return true; }
  void Delete() override {}

  // Whether this run's synchronisation has already brought the answer, so that nothing must be sent. It
  // deletes what is left of a transfer that the bank turns out to have dropped.
  bool IsProcessedInSync();
};

}  // namespace zentor
