// The reference host's payments and transfers. It keeps no register beside the engine's records, so what it
// has to remember of an instruction goes into the instruction's own history.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/instructions/ol_xfer.h"
#include "engine/queue/instructions/online_instruction_list.h"

namespace zentor {

enum class InstructionStanding { kQueued, kSent, kAccepted, kProcessed, kFailed, kCancelled };

// "queued", "sent" and so on.
std::string_view StandingName(InstructionStanding standing);

// The engine's words for a refusal, and the bank's own, with its status code, where it gave any.
std::string DescribeRefusal(EBStatus status, AcctRef account, const OEString* bank_text = nullptr,
                            int32_t bank_code = 0);

// A bank's answer to a request that it did not carry out.
struct BankRefusal {
  EBStatus status = EBStatus::kOk;
  const OEString* bank_text = nullptr;
  int32_t bank_code = 0;
  bool by_synchronisation = false;  // The request went out in an earlier run.
};

// The host's items in an instruction's events.
struct InstructionNotes {
  void Write(TagBuff& event, const InstructionNotes* previous) const;
  // False for an item that is none of them.
  bool Read(const TagItem& item);

  std::string payee_name;  // Outlasts the payee.
  std::string refusal;     // Why the bank refused the latest request.
  // It refused the instruction as one that it had already. Shown as failed, that would be given again.
  bool was_duplicate = false;
};

// Whether the instruction went to the bank's old provider, which had not answered when the bank moved. The
// answer will never come, so only the bank can say whether it was made.
bool IsLeftUnanswered(const OnlineInstruction& instruction);

class HostPayment final : public BpPayment {
 public:
  // Null when there is no such payment.
  static std::unique_ptr<HostPayment> Load(RegisterID id);
  // In the order of their ids. kNoAccount stands for every account.
  static std::vector<std::unique_ptr<HostPayment>> LoadAll(AcctRef account = kNoAccount);

  // Gives the payment a register id when it has none.
  [[nodiscard]] bool Store();
  // Keeps the reason with the STORED payment. A refused change, cancel or inquiry is rolled back first.
  [[nodiscard]] bool StoreRefusal(const BankRefusal& refusal);

  InstructionStanding Standing() const;
  // The payment as the bank holds it while a change or cancellation of it waits to be answered; null when
  // none waits.
  std::unique_ptr<HostPayment> AsTheBankHasIt() const;
  // Whether only news of the bank's made the payment, which cannot vouch for it, such as news under the
  // server id of another payment here (ZEBOnlineInstruction::FindUnproven): it is listed as sent, and may
  // have been made. Its server id may be another's, so nothing is asked of the bank about it.
  bool IsUnproven() const;
  // Why such a payment is listed as it is, naming the other side of the clash; empty for any other.
  std::string WhyUnknown() const;
  // Whether some request about the payment has yet to be sent or answered.
  bool IsWaiting() const;
  // Empty unless the payment failed, or the latest request about it was refused.
  std::string Refusal() const;
  // A payee that the folder no longer holds is named as the payment was made to it, told apart from a payee
  // of that name that the folder holds now at another account as a payee of the bank's alone is.
  std::string PayeeName() const override;

  // The due date of such a payment moves on for as long as the payment waits to be sent.
  void SetDueAsSoonAsPossible() { m_as_soon_as_possible = true; }
  // Works out the due dates that the payment may have if it leaves now.
  void SetDateRange();
  // Says that the payment is filled from an answer that no request of this run is waiting for.
  void SetUnasked() { m_unasked = true; }

  void WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) override;
  bool ProcessTag(const TagItem& item) override;
  void ClearObject() override;

 private:
  bool RecordInstruction(INSTRUCTION_STATE state, TimeValue time) override;
  bool StoreNews();
  bool Settles(const HostPayment& request) const;
  bool StoreAnswer();

  InstructionNotes m_notes;
  bool m_as_soon_as_possible = false;
  bool m_unasked = false;
};

// It is made as soon as the bank has it, so it has no due date of its own.
class HostTransfer final : public OlXfer {
 public:
  static std::unique_ptr<HostTransfer> Load(RegisterID id);
  static std::vector<std::unique_ptr<HostTransfer>> LoadAll(AcctRef account_from = kNoAccount);

  [[nodiscard]] bool Store();
  [[nodiscard]] bool StoreRefusal(const BankRefusal& refusal);

  InstructionStanding Standing() const;
  std::string Refusal() const;

  void WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) override;
  bool ProcessTag(const TagItem& item) override;
  void ClearObject() override;
  bool IsTooLate() const override { return false; }

 private:
  bool RecordInstruction(INSTRUCTION_STATE, TimeValue) override { return Store(); }

  InstructionNotes m_notes;
};

class HostPaymentList final : public OnlineInstructionList {
 public:
  bool LoadInstructions(AcctRef account, uint16_t mask, std::optional<ONLINE_DATE_TYPE> cut_off) override;
  bool HasTransmittable(AcctRef account, LocalState bits) const override;

 private:
  static bool IsSelected(const HostPayment& payment, uint16_t mask, std::optional<ONLINE_DATE_TYPE> cut_off);
};

class HostTransferList final : public OnlineInstructionList {
 public:
  // By the account from only, or the queue would send each transfer twice.
  bool LoadInstructions(AcctRef account, uint16_t mask, std::optional<ONLINE_DATE_TYPE> cut_off) override;
  // True for any unanswered transfer from or to the account, whatever the bits.
  bool HasTransmittable(AcctRef account, LocalState bits) const override;
};

}  // namespace zentor
