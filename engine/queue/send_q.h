#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/queue/online_q.h"
#include "engine/store/instructions/instruction_types.h"

namespace zentor {

class BpPayee;
class OnlineInstructionList;
class RPXBillPay;

// The kinds of stored work that a send queue can be filled with. Combine them with `|`.
enum class QueueWork : uint16_t {
  kNone = 0,
  kNewPayments = 0x0001,  // Together with kPaymentInquiries: changes and cancellations too.
  kPaymentInquiries = 0x0004,
  kPaymentEmail = 0x0008,
  kBankEmail = 0x0010,
  kInvestmentEmail = 0x0020,  // For AddEmailItems only, which fails when such mail waits.
  kTransfers = 0x0040,
  kStatements = 0x0080,
  kUpdateRequest = 0x0100,
  kBillPayUpdateRequests = 0x0200,
  kStopPaymentsOnly = 0x0400,
  kProviderChangePayments = 0x4000,

  // All of the user's instructions and mail, and a statement of each account.
  kEverything = kNewPayments | kPaymentInquiries | kPaymentEmail | kBankEmail | kTransfers | kStatements,
};

constexpr QueueWork operator|(QueueWork a, QueueWork b) {
  return static_cast<QueueWork>(ToNumber(a) | ToNumber(b));
}
constexpr QueueWork operator&(QueueWork a, QueueWork b) {
  return static_cast<QueueWork>(ToNumber(a) & ToNumber(b));
}

// The work to be sent to one institution in one run.
//
// The host populates and validates it. Each session then takes the marked items of its user and service,
// and moves those that it sent to the receive queue. Payment and transfer items borrow their instructions
// from this queue, so it must outlive the processing of their responses.
class SendQ : public OnlineQ {
 public:
  enum class Check { kBeforeRun, kStillValid };
  enum class Recording { kSending, kRecovering };
  enum class Among { kAllItems, kMarkedItems };

  // Which of the payees' pending requests to queue.
  struct PayeeRequests {
    bool adds = false;
    bool modifies = false;
    bool deletes = false;
  };

  explicit SendQ(BID bid);
  explicit SendQ(std::string_view bank_name);
  ~SendQ() override;

  // The session that is being built or sent from this queue.
  uint16_t GetSessionHandle() const { return m_session_handle; }
  void SetSessionHandle(uint16_t handle) { m_session_handle = handle; }

  // The payment lists; null until they have been created.
  RPXBillPay* GetRPXBpObject() const { return m_bill_pay.get(); }
  // Replaces the payment lists with an empty set.
  RPXBillPay& CreateRPXBpObject();

  // Adds an item for each piece of stored work of those kinds. After a failure the items added so far stay.
  // A bank without bill pay is no failure.
  [[nodiscard]] bool Populate(QueueWork work);
  // Adds an item for the inquiry of each of those payments that was stored after the queue was filled, as
  // one that a synchronisation asks, and that the queue lacks. False when the payments cannot be read.
  [[nodiscard]] bool AddInquiries(std::span<const RegisterID> payments);
  // Populates afresh. With `replace`, and on success, the new items take the place of the old ones and keep
  // their marks; otherwise the queue stays as it was.
  [[nodiscard]] bool Rebuild(QueueWork work, bool replace);
  // Asks the user about each marked item that is not valid, and unmarks the skipped. Anything but kOk means
  // that the run must not go on. `multi_fi` says that other institutions follow in the same run.
  [[nodiscard]] EBStatus Validate(Check check, bool multi_fi);
  // Stores as sent what the current session wrote into its request; false when that fails, and the request
  // must then not be posted. When recovering, written items only get the status "recorded, not sent".
  [[nodiscard]] bool RecordBeforeSend(std::time_t time, Recording recording);
  // Unmarks the items of other users.
  void RestrictToUser(std::string_view user_id);

  // The steps of Populate. `mask` is made of OnlineInstructionList's constants.
  [[nodiscard]] bool AddPmtItems(uint16_t mask);
  [[nodiscard]] bool CreateBillPayLists(uint16_t mask);
  [[nodiscard]] bool AddBillPayItem(OnlineInstructionList& list, int index);
  [[nodiscard]] bool AddEmailItems(QueueWork kinds);
  [[nodiscard]] bool AddEmailItem(OLQUEUE_ITEM_TYPE type, uint32_t message_id);
  [[nodiscard]] bool AddXferItems();
  // `kind` is kStatements or kUpdateRequest.
  [[nodiscard]] bool AddStmtItems(QueueWork kind);
  [[nodiscard]] bool AddUpdateItem(std::string_view bank_name);
  // Neither protocol has such a request, so nothing is queued.
  void AddBillPayUpdateReqItems() {}

  // Only OFX banks keep a payee list.
  void AddPayeeItems(PayeeRequests requests);
  [[nodiscard]] bool AddPayeeItem(const BpPayee& payee, std::string_view user_id);

  // The index of the user's n-th item, counting from 0.
  std::optional<int> GetUserItemIndex(std::string_view user_id, int n) const;
  ServiceSet IdentifyServices(Among among) const;
  ServiceSet IdentifyServicesForSSN(std::string_view user_id, Among among) const;

 private:
  bool CreateTransferList();
  bool AddPaymentsThenInquiries(OnlineInstructionList& list);
  bool AddPaymentEmailItems();
  bool AddBankEmailItems();

  std::unique_ptr<OnlineInstructionList> m_transfers;
  std::unique_ptr<RPXBillPay> m_bill_pay;
  // Lists of earlier populations, which items may still point into.
  std::vector<std::unique_ptr<OnlineInstructionList>> m_replaced_transfers;
  std::vector<std::unique_ptr<RPXBillPay>> m_replaced_bill_pay;
  uint16_t m_session_handle = 0;
};

// The bank's online banking and investment accounts, in the cache's order.
std::vector<AcctRef> AccountsWithStatements(std::string_view bank_name);

}  // namespace zentor
