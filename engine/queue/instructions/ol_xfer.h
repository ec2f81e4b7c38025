#pragma once

#include <cstdint>
#include <string_view>

#include "engine/queue/instructions/online_instruction.h"

namespace zentor {

class OETransferRs;
class OEXferInfo;
class OEXferProcessingStatus;
struct RPX_FUNDSXFER_RESP;

// An instruction to move money between two of the user's accounts at one institution.
class OlXfer : public OnlineInstruction {
 public:
  OlXfer() = default;
  OlXfer(const OlXfer& other) = default;
  // The destination's register id stays the target's.
  OlXfer& operator=(const OlXfer& other);

  // Null for a payment.
  static OlXfer* DynamicCast(OnlineInstruction& instruction);
  static const OlXfer* DynamicCast(const OnlineInstruction& instruction);

  bool AccountsEqual(const OlXfer& other) const;
  // By transaction UID alone: two transfers may have the same terms.
  bool MatchesResponse(const OlXfer& response) const;

  void WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) override;
  bool ProcessTag(const TagItem& item) override;
  void ClearObject() override { Clear(); }
  // A transfer is only ever added: this changes nothing.
  [[nodiscard]] bool Modify(INSTRUCTION_EVENT_TYPE event, OEPrecisionInteger& amount) override;
  void FillInstructionCacheInfo(Instruction_Cache& header) const override;
  LocalState GetElectronicType() const override;
  // The status of an accepted transfer says when it is made, so only the refusal counts as an error.
  bool NoCurrentRsErrors() const override;
  const OlXfer* ReserveForOnlineTransfer() const override { return this; }

  // Takes a new RPX transaction id from the host.
  virtual void GenerateXferID();
  // Reads a record of the previous data version. False when it holds an unknown item; the rest is still
  // taken.
  [[nodiscard]] virtual bool ConvertV5_V6(TagItems record);

  void Clear();

  // Merge an answer into the transfer; the RPX reply replaces all of it. Storing it is left to the caller.
  void operator<<(const RPX_FUNDSXFER_RESP& reply);
  void operator<<(const OETransferRs& response);

  // Whether a processing code is one that the standard gives a transfer. Any other, or none, says nothing
  // that can be read of what became of it.
  static bool IsTransferProcessingCode(OEProcCode code);

  // Takes the accounts and amount that a bank's news of a transfer gives, which are the terms that its copy
  // has (ZEBOnlineInstruction::FindAnswered).
  void TakeReportedTerms(const OEXferInfo& info);

  // Fill this object from the stored transfer of the bank whose answer is being read. False when there is
  // none.
  [[nodiscard]] bool LoadTransferByServerID(std::string_view server_id);
  // Only the transfer whose RPX id an RPX-OFX bank's server id holds.
  [[nodiscard]] bool LoadTransferByRpxServerID(std::string_view server_id);
  [[nodiscard]] bool LoadTransferByTransUID(std::string_view trans_uid);

  // The balances that an RPX reply reports, in hundredths.
  int32_t GetBankBalanceFrom() const { return m_balance_from; }
  void SetBankBalanceFrom(int32_t balance) { m_balance_from = balance; }
  int32_t GetBankBalanceTo() const { return m_balance_to; }
  void SetBankBalanceTo(int32_t balance) { m_balance_to = balance; }

  // The host's identifier of the destination side. It reaches the header cache, but is not stored.
  void SetTxRegisterIDTo(RegisterID id) { m_register_id_to = id; }
  void SetClientID(int32_t rpx_id) { SetRPXTransUID(rpx_id); }

 private:
  void ProcessAccounts(const OEXferInfo& info);
  void ProcessDates(const OEXferProcessingStatus* status, const OEDateTime& posted,
                    const OEDateTime& projected);

  RegisterID m_register_id_to = kNoRegisterID;
  int32_t m_balance_to = 0;
  int32_t m_balance_from = 0;
};

}  // namespace zentor
