#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/dates.h"
#include "engine/core/eb_status.h"
#include "engine/core/eb_types.h"
#include "engine/core/tag_item.h"
#include "engine/store/instructions/instruction_types.h"
#include "engine/store/instructions/zeb_online_instruction.h"
#include "platform/ofx/objects/oe_enums.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/ofx/values/oe_string.h"

namespace zentor {

class AppIO;
class BpPayment;
class OlXfer;
class TagBuff;

enum class INSTRUCTION_TYPE : int32_t {
  kUser = 0,
  kRepeating = 1,  // Made by the bank from a repeating model.
  kBillingDebit = 2,
  kSPChangeDelete = 3,  // A delete made for a change of service provider.
};

enum class INSTRUCTION_ACTION : int32_t { kAdd = 'A', kChange = 'C', kDelete = 'D', kInquiry = 'I' };

enum class INSTRUCTION_STATE : int32_t { kPrepared = 0, kMarked = 1, kSent = 2, kReceived = 3 };

// One order that the user gives an institution: a bill payment or a transfer.
//
// It is stored as a history. Each time it is stored, one event is appended that holds what changed, so the
// state after any event can be rebuilt. The host derives from BpPayment and OlXfer to complete
// RecordInstruction.
class OnlineInstruction {
 public:
  using Instruction_Cache = zentor::Instruction_Cache;
  using INSTRUCTION_EVENT_TYPE = zentor::INSTRUCTION_EVENT_TYPE;

  // Whether a load starts from the defaults or from what the object holds.
  enum class Start { kAsItIs, kCleared };
  static constexpr size_t kAllEvents = SIZE_MAX;

  virtual ~OnlineInstruction() = default;

  // Equal when the transaction UIDs are.
  virtual bool operator==(const OnlineInstruction& other) const;

  // Writes one event's items: all of them, or those that differ from `previous`.
  virtual void WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous);
  // Applies one event's items. Unknown ones are skipped.
  virtual void LoadFromTagBuff(TagItems event, Start start);
  // Each takes an item, of the current or of the previous data version. False for one that it does not know.
  virtual bool ProcessTag(const TagItem& item);
  virtual bool ProcessOldTag(const TagItem& item);

  // Rebuild the state after the last event, or after event `index`. False when no event was applied.
  [[nodiscard]] virtual bool GetLatestEvent(TagItems history);
  [[nodiscard]] virtual bool GetEvent(TagItems history, size_t index, Start start);
  // Appends `count` items of `source`, after the first `skip`, to `target`.
  [[nodiscard]] virtual bool CopyEvents(TagItems source, TagBuff& target, size_t skip, size_t count) const;
  // Copies the history, saving up to `excess` bytes by merging events into their successors. The first
  // event, the last acknowledged one and the ends of each run of one action stay, and the states that they
  // give do not change.
  [[nodiscard]] virtual bool CompressEvents(TagItems source, TagBuff& target, size_t excess) const;
  // The index of the last event that brought a response date.
  virtual std::optional<size_t> GetLastAckEvent(TagItems history) const;
  // Brings the local state up to date and appends the present state as an event.
  [[nodiscard]] virtual bool PutLatestEvent(TagBuff& history, const OnlineInstruction* previous);
  size_t GetEventCount(TagItems history) const;

  virtual void ClearObject();

  // Applies a user's event to the STORED instruction, not to this object. See ZEBOnlineInstruction::Modify.
  [[nodiscard]] virtual bool Modify(INSTRUCTION_EVENT_TYPE event, OEPrecisionInteger& amount) = 0;

  // Enters the state, dates a sending or a response with `time`, and has the host store the instruction.
  [[nodiscard]] virtual bool Record(INSTRUCTION_STATE state, TimeValue time);

  virtual void FillInstructionCacheInfo(Instruction_Cache& header) const;
  // The local state of the STORED instruction; 0 when it is not stored.
  virtual LocalState GetElectronicType() const = 0;

  virtual void SetCurrentRsStatus(EBStatus status) { m_fields.current_rs_status = status; }
  virtual EBStatus GetCurrentRsStatus() const { return m_fields.current_rs_status; }
  virtual bool NoCurrentRsErrors() const;

  // Also true for a zero amount that is still to be sent, unless it is an inquiry.
  virtual bool IsAmountNegative() const;
  // Whether the due date of an add is past, or about a year or more away.
  virtual bool IsTooLate() const;
  virtual bool IsTooFarInFuture() const;
  virtual bool HasRecordFailed() const;
  virtual bool HasNoMatchingModel() const;
  virtual bool HasNoMatchingAccount() const;
  virtual bool HasResponseValidationErrors() const;
  virtual bool HasRequestValidationErrors() const;
  virtual bool IsSPChangePending() const;

  // The object as that kind of instruction, or null. The last four are for the host's own classes.
  virtual const OnlineInstruction* ReserveForOnlineInstruction() const { return this; }
  virtual const OlXfer* ReserveForOnlineTransfer() const { return nullptr; }
  virtual const BpPayment* ReserveForOnlinePayment() const { return nullptr; }
  virtual const BpPayment* ReserveForZOnlinePayment() const { return nullptr; }
  virtual const OlXfer* ReserveForZOnlineTransfer() const { return nullptr; }
  virtual const OnlineInstruction* Reserve1() const { return nullptr; }
  virtual const OnlineInstruction* Reserve2() const { return nullptr; }
  static const OnlineInstruction* DynamicCast(const OnlineInstruction& instruction);

  virtual void DumpRec(AppIO& out) const;

  // The event that the type and action amount to in that state, and its inverse.
  virtual INSTRUCTION_EVENT_TYPE MapEventType(INSTRUCTION_STATE state) const;
  void SetEventInfo(INSTRUCTION_EVENT_TYPE event);

  INSTRUCTION_TYPE GetTxType() const { return m_fields.type; }
  void SetTxType(INSTRUCTION_TYPE type) { m_fields.type = type; }
  AcctRef GetAccountFrom() const { return m_fields.account_from; }
  void SetAccountFrom(AcctRef account) { m_fields.account_from = account; }
  AcctRef GetAccountTo() const { return m_fields.account_to; }
  void SetAccountTo(AcctRef account) { m_fields.account_to = account; }
  RegisterID GetTxRegisterIDFrom() const { return m_fields.register_id; }
  void SetTxRegisterIDFrom(RegisterID id) { m_fields.register_id = id; }
  INSTRUCTION_ACTION GetTxAction() const { return m_fields.action; }
  void SetTxAction(INSTRUCTION_ACTION action) { m_fields.action = action; }
  INSTRUCTION_STATE GetTxState() const { return m_fields.state; }
  void SetTxState(INSTRUCTION_STATE state) { m_fields.state = state; }
  LocalState GetTxLocalState() const { return m_fields.local_state; }
  void SetTxLocalState(LocalState bits) { m_fields.local_state = bits; }
  OEProcCode GetProcessingState() const { return m_fields.processing_state; }
  void SetProcessingState(OEProcCode code) { m_fields.processing_state = code; }

  const OEPrecisionInteger& GetAmount() const { return m_fields.amount; }
  void SetAmount(const OEPrecisionInteger& amount) { m_fields.amount = amount; }
  void SetAmount(int32_t hundredths);

  const OEDateTime& GetCreationDate() const { return m_fields.creation_date; }
  void SetCreationDate(const OEDateTime& date) { m_fields.creation_date = date; }
  const OEDateTime& GetDueDate() const { return m_fields.due_date; }
  void SetDueDate(const OEDateTime& date) { m_fields.due_date = date; }
  const OEDateTime& GetSendDate() const { return m_fields.send_date; }
  void SetSendDate(const OEDateTime& date) { m_fields.send_date = date; }
  const OEDateTime& GetPostingDate() const { return m_fields.posting_date; }
  void SetPostingDate(const OEDateTime& date) { m_fields.posting_date = date; }
  void SetPostingDate(ONLINE_DATE_TYPE date);
  const OEDateTime& GetCurrentRsDate() const { return m_fields.current_rs_date; }
  void SetCurrentRsDate(const OEDateTime& date) { m_fields.current_rs_date = date; }

  const OEString& GetTransUID() const { return m_fields.trans_uid; }
  void SetTransUID(std::string_view uid) { m_fields.trans_uid = uid; }
  const OEString36& GetServerID() const { return m_fields.server_id; }
  void SetServerID(std::string_view id) { m_fields.server_id = id; }
  // The address that the instruction last went to, or whose answer about it was taken last: the server whose
  // ids it holds. Empty for one stored before it was kept, and for one that never went out.
  const OEString& GetServerAddress() const { return m_fields.server_address; }
  void SetServerAddress(std::string_view url) { m_fields.server_address = url; }
  const OEString36& GetModelID() const { return m_fields.model_id; }
  void SetModelID(std::string_view id) { m_fields.model_id = id; }
  // Of a record that the bank's news made: the TRNUID of another instruction made here that the news came
  // under, which shows that the bank misnumbered it (ZEBOnlineInstruction::FindAnswered). Empty otherwise.
  const OEString& GetAnsweredUnder() const { return m_fields.answered_under; }
  void SetAnsweredUnder(std::string_view trans_uid) { m_fields.answered_under = trans_uid; }
  // Of a record that news under a TRNUID of none here made, in a response that left a request of ours from
  // the same account unanswered: that request's TRNUID, whose true answer it gives way to. Empty otherwise.
  const OEString& GetMayAnswer() const { return m_fields.may_answer; }
  void SetMayAnswer(std::string_view trans_uid) { m_fields.may_answer = trans_uid; }

  // RPX keeps a number in the transaction UID, right-aligned in five characters. A longer UID reads as 0.
  void SetRPXTransUID(int32_t id);
  // Whether it is an RPX identifier, as SetRPXTransUID makes them.
  static bool IsRPXTransUID(std::string_view uid);
  uint32_t GetRPXTransUID() const { return ToRPXTransUID(m_fields.trans_uid); }
  static uint32_t ToRPXTransUID(std::string_view uid);

  // Gives an add its transaction UID. False for any other action, and when it has one already.
  bool AddUniqueID(std::string_view uid);

  // Whether the instruction gets lines in the run's summary. Neither stored nor copied.
  bool GetDoSummary() const { return m_do_summary; }
  void SetDoSummary(bool do_summary) { m_do_summary = do_summary; }

  BankUser GetBidAndUserID() const;
  // Of an instruction whose account is not set up here, the bank and user whose session reported it: its
  // identifiers are theirs alone. Empty where that is not known.
  const BankUser& GetReportedBy() const { return m_fields.reported_by; }
  // Takes the bank and user whose answers are being read as the ones that report it.
  void TakeReporter();

  // The record that a bank's answer about this instruction is about (ZEBOnlineInstruction::FindAnswered). The
  // answer is that of the user whose response is being processed, or else of the owner of this instruction's
  // account, and of the responding bank. For news of a new instruction, `gives_terms` says that this object
  // holds the terms that the news gives, which its copy alone has. An answer to this folder's request may
  // give its terms as `answered`, which only the record of the same payee is answered by.
  ZEBOnlineInstruction::Found FindAnswered(ZEBOnlineInstruction& store, std::string_view trans_uid,
                                           std::string_view server_id, bool is_news, bool gives_terms = false,
                                           const OnlineInstruction* answered = nullptr) const;
  // The same, and reads a kOwn or kByServerID record into this object; otherwise the object is unchanged.
  ZEBOnlineInstruction::Found LoadAnswered(ZEBOnlineInstruction& store, std::string_view trans_uid,
                                           std::string_view server_id, bool is_news,
                                           bool gives_terms = false);

  bool IsPending() const { return m_fields.state == INSTRUCTION_STATE::kPrepared; }
  bool IsReceived() const { return m_fields.state == INSTRUCTION_STATE::kReceived; }
  bool IsVisible() const { return m_fields.type == INSTRUCTION_TYPE::kUser; }
  bool IsUnsolicited() const { return !IsVisible(); }
  bool IsValid() const { return !HasRequestValidationErrors(); }
  bool HasDataValidationErrors() const;
  bool ReceivedResponse() const { return m_fields.current_rs_status != EBStatus::kNotSet; }
  bool WasSent() const { return m_fields.send_date.IsValidDate(); }
  bool WasAcked() const { return m_fields.current_rs_date.IsValidDate(); }
  // A new request that waits in the queue.
  bool WasNeverSent() const { return GetTxAction() == INSTRUCTION_ACTION::kAdd && !WasSent() && !WasAcked(); }
  // The TRNUID to send it under is the stored one: it is new and waits in the queue, or it went out and has
  // no answer yet.
  bool KeepsTransUID(LocalState stored_state) const {
    return WasNeverSent() || (stored_state & local_state::kAwaitingAnswer) != 0;
  }
  // As KeepsTransUID, for a request that goes out on the OFX road. A new one that was queued while its bank
  // was on RPX holds an RPX id, which is no identifier there: that is dropped, and the request gets an OFX
  // one when it is sent, as a record stored without one does.
  bool KeepsTransUIDOnOFX(LocalState stored_state);
  void MarkObsolete() { m_fields.local_state |= local_state::kObsolete; }

 protected:
  OnlineInstruction() = default;
  OnlineInstruction(const OnlineInstruction& other) : m_fields(other.m_fields) {}
  OnlineInstruction& operator=(const OnlineInstruction& other);

  // The host stores the instruction here, and gives a register id to one that has none. For kSent it must
  // be on disk when this returns: the request leaves next.
  [[nodiscard]] virtual bool RecordInstruction(INSTRUCTION_STATE state, TimeValue time) = 0;

  virtual bool IsEventTag(uint16_t tag) const;
  // Whether a later item of that tag makes an earlier one needless.
  virtual bool IsSupersededTag(uint16_t tag) const;

  void Clear();
  LocalState UpdateLocalState(LocalState bits) const;
  // The local state that an event was stored with; 0 when it holds none.
  static LocalState ExtractLocalState(TagItems event);
  // Whether an event brought a response date.
  static bool ExtractAckState(TagItems event);

  // The RPX id and check number inside a server id that an RPX-OFX bank made of them. Nothing for any other
  // server id, and when the account from is known to be at another kind of bank.
  struct RpxIdentity {
    uint32_t trans_uid;
    int32_t check_number;
  };
  std::optional<RpxIdentity> RpxIdentityOf(std::string_view server_id, BID account_bank) const;
  // The bank whose answer is being read; outside a run, `account_bank`.
  static BID RespondingBank(BID account_bank);

 private:
  struct Fields {
    INSTRUCTION_TYPE type = INSTRUCTION_TYPE::kUser;
    AcctRef account_from = kNoAccount;
    AcctRef account_to = kNoAccount;
    RegisterID register_id = kNoRegisterID;
    OEDateTime creation_date;
    OEDateTime due_date;
    OEPrecisionInteger amount;
    INSTRUCTION_ACTION action = INSTRUCTION_ACTION::kAdd;
    OEDateTime send_date;
    INSTRUCTION_STATE state = INSTRUCTION_STATE::kPrepared;
    LocalState local_state = 0;
    OEDateTime posting_date;
    OEDateTime current_rs_date;
    EBStatus current_rs_status = EBStatus::kNotSet;
    OEProcCode processing_state{};
    OEString trans_uid;
    OEString36 server_id;
    OEString36 model_id;
    // The TRNUID of another instruction here under which the bank's answer, misnumbered, made this record.
    OEString answered_under;
    // The TRNUID of a request of ours whose answer the news that made this record may be, misnumbered.
    OEString may_answer;
    BankUser reported_by;
    OEString server_address;
  };

  template <typename Visitor>
  static void ForEachStoredField(Visitor& visit);

  std::vector<TagItem> EventsOf(TagItems history) const;

  Fields m_fields;
  bool m_do_summary = true;
};

}  // namespace zentor
