#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/host/record_type.h"
#include "engine/store/instructions/instruction_types.h"
#include "engine/store/zeb.h"
#include "platform/ofx/values/oe_precision_integer.h"

namespace zentor {

class OnlineInstruction;

// The store of payments or of transfers. One record holds one instruction's whole history, under its
// register id.
//
// The lookups answer from a process-wide cache of headers, one for each record type, in register-id order.
// It is read on first use and kept current by the writes; the host calls CleanupOnFileClose before it
// changes data files.
class ZEBOnlineInstruction : public ZEB {
 public:
  // Which state of its history an instruction is read in. kLastSent is the state in which an instruction made
  // here last went out as new, under a TRNUID that names its request: its terms as it sent them. A payment's
  // acknowledgement leaves in the TRNUID's place a blank-padded 0, which names no request.
  enum class AsOf { kLatest, kLastAcknowledged, kLastSent };

  struct IdPair {
    RegisterID register_id;
    uint32_t rpx_id;  // 0 unless the transaction UID is an RPX number.
  };
  struct TypeAndId {
    LocalState local_state;
    uint32_t rpx_id;
  };
  struct Description {
    std::string head;
    std::string tail;
    bool was_split;
  };

  virtual RecordType GetStorageType() const = 0;
  // What a counter gave, when it is an identifier: payments and transfers alike count from 1, and a request
  // takes 0 for an item that has none yet.
  static std::optional<int32_t> AsRPXTransUID(int32_t taken) {
    return taken > 0 ? std::optional(taken) : std::nullopt;
  }
  // The bank that answers for instructions from that account.
  virtual BID BankOfAccount(AcctRef account) const = 0;
  // An empty instruction of the store's kind, made by the host. Null when the host makes none.
  virtual std::unique_ptr<OnlineInstruction> NewOnlineInstruction() const = 0;

  // Each is false when there is no such record. With nothing acknowledged, kLastAcknowledged gives the
  // latest state; with nothing sent so, kLastSent is false.
  [[nodiscard]] virtual bool Get(RegisterID id, OnlineInstruction& target, AsOf as_of = AsOf::kLatest);
  [[nodiscard]] virtual bool Get(OnlineInstruction& target, Position position);
  [[nodiscard]] virtual bool GetByIndex(size_t index, OnlineInstruction& target);
  [[nodiscard]] virtual bool GetByTxId(uint32_t rpx_id, OnlineInstruction& target);

  // Appends the instruction's present state to its history, and brings its local state up to date. False
  // without a register id, or when the write fails.
  [[nodiscard]] virtual bool Put(OnlineInstruction& instruction);

  // Drops whatever follows the last acknowledged event, then appends `event` unless it is kNone. The two
  // change events take `amount`. On success `amount`, and `account` when given, are the instruction's own.
  [[nodiscard]] virtual bool Modify(RegisterID id, INSTRUCTION_EVENT_TYPE event, OEPrecisionInteger& amount,
                                    AcctRef* account = nullptr);

  [[nodiscard]] virtual bool Delete(RegisterID id);
  [[nodiscard]] virtual bool Delete(const OnlineInstruction& instruction);

  // Which of a bank's instructions stay with its old provider when it moves.
  enum class LeftBehind {
    kAll,
    kSent,  // Those that never went out move with the bank, and go to the new provider.
  };
  // Leaves those instructions of `bank` with the local state of a new obsolete one: the old provider's server
  // ids that they hold then name nothing that the new one answers about (FindAnswered). Given `only`, that
  // one instruction alone. False when one could not be rewritten; the others still are.
  [[nodiscard]] bool MarkObsolete(BID bank, LeftBehind which, RegisterID only = kNoRegisterID);
  // Whether one of `bank`'s instructions that no earlier provider was left with went out under a hub id, and
  // was answered or may have been made.
  bool HoldsSentUnderHubId(BID bank);

  // Moves a record to another key. The register id inside its events stays as it was.
  [[nodiscard]] virtual bool ChangeTxUID(RegisterID old_id, RegisterID new_id);

  // 0 when there is no such record.
  virtual size_t GetEventCount(RegisterID id);

  // Every header, in register-id order. Valid until the next write or lookup.
  std::span<const Instruction_Cache> GetHeaders();

  // An empty text and the number 0 find nothing. Identifiers are unique only within one bank: given a
  // `bank`, instructions of accounts at other banks are passed over. A bank may number each of its customers'
  // instructions on its own, so a server id given with a `user` also passes over other users' instructions.
  std::optional<RegisterID> GetZuidByServerID(std::string_view server_id, BID bank = kNoBID,
                                              std::string_view user = {});
  std::optional<RegisterID> GetZuidByTransUID(std::string_view trans_uid, BID bank = kNoBID);
  // The instructions from `account` that the server at `address` has acknowledged under a server id, and of
  // which nothing waits to be sent or answered, in register-id order.
  std::vector<RegisterID> GetSettledAt(AcctRef account, std::string_view address);

  // What a bank's answer says of the instruction that it is about.
  struct Answer {
    BID bank = kNoBID;           // The bank that answers.
    std::string user;            // The user whose answer it is; empty when that is not known.
    std::string_view trans_uid;  // The TRNUID, or the RPX id as text, that it came under.
    std::string_view server_id;  // Empty when the answer names none.
    // The address that the answer comes from; empty when that is not known.
    std::string_view server_address;
    // Brought by a synchronisation, or marked by the bank as sent unasked. Only such news makes a record.
    bool is_news = false;
    // The terms that news of a new instruction gives, or null: only a record that had them is its copy, and
    // only one that had its payee is the record whose TRNUID it came under.
    const OnlineInstruction* reported = nullptr;
    // The TRNUIDs under which this session asked for new instructions that the response holding the news
    // does not answer.
    std::span<const std::string> unanswered;
  };
  enum class Match {
    kOwn,         // The record that sent the request under the answer's identifier.
    kByServerID,  // The record that the bank knows under the answer's server id; for an answer under a
                  // record's identifier, the copy of that record that a synchronisation brought (IsCopyOf).
    kNew,         // News of an instruction that no record holds: the caller makes one.
    kForeign,     // An answer under an identifier that no record here sent: it makes no record.
    kClash,       // It would give a second record of the user the server id of another, news included, or
                  // it gives the record of its identifier another server id. `id` is the record of its
                  // identifier.
    kBeside,      // News of a new instruction under the server id of a record that never had its terms:
                  // another instruction, which the caller lists beside that record, `id`, as a clash.
  };
  struct Found {
    Match match;
    RegisterID id = kNoRegisterID;  // Of kOwn, kByServerID and kClash.
    // Of an answer under a record's identifier (kOwn, kByServerID, kClash): a record that holds the answer's
    // server id, and that only the bank's earlier answer under another instruction's TRNUID made, news of
    // this one misnumbered. It gives way, even where the answer clashes with another record: the caller
    // deletes it, and says so. Of kOwn, it may also be an instruction made here of exactly this one's terms
    // that took the id from the bank's answer under its own TRNUID (HoldsTwinsServerId): the caller leaves it
    // unanswered, so that the next run asks the bank again under its TRNUID, and says so.
    RegisterID gives_way = kNoRegisterID;
    // Of kNew and kBeside: it came under the TRNUID of another instruction made here, so the bank
    // misnumbered it; the caller keeps that TRNUID in the record (OnlineInstruction::SetAnsweredUnder).
    bool is_misnumbered = false;
    // Of kNew and kBeside: it came under a TRNUID of none here, in a response that left this request of
    // ours, from the account that it names, unanswered; it may be that one's answer misnumbered, and the
    // caller keeps the request's TRNUID in the record (OnlineInstruction::SetMayAnswer). Empty otherwise.
    std::string may_answer;
  };
  // The one rule by which every answer, of either road, finds its record, only ever among the records of the
  // answer's own user at its own bank: first by the identifier that this folder sent it under, then by the
  // server id, and only as news as a new record. News by server id alone is folded only into a copy. Whatever
  // the caller holds of the request, a kClash and a kForeign change no record and delete none: the caller
  // reports a clash (EBStatus::kAnswerForAnother- Instruction) and leaves the instruction to the next run.
  //
  // The RPX road gives its id as text in `trans_uid`, as OnlineInstruction::GetTransUID holds it, and the
  // server id that the hub's reply names (empty when it names none); a reply is never news.
  Found FindAnswered(const Answer& answer);
  // Of a record that only the bank's news made, what keeps that news from vouching for it: it gives the
  // record the server id that an earlier record of its user holds at that server, beside which it is listed
  // as a clash; or it came under the TRNUID of another instruction made here, or may be the answer to a
  // request of ours that still waits for its own, misnumbered. Such a record may stand for another
  // instruction, or for none: it is shown as one that may have been made, and nothing is asked of the bank
  // under its server id, until the bank's true answer settles it. Nothing for any other record.
  struct Unproven {
    RegisterID beside = kNoRegisterID;  // The earlier record that holds its server id, if that is why.
  };
  std::optional<Unproven> FindUnproven(const OnlineInstruction& record);
  // These two search from `index` on and move it past the match, so that repeated calls walk all matches.
  std::optional<RegisterID> GetZuidByRecServerTID(std::string_view model_id, size_t& index,
                                                  BID bank = kNoBID);
  std::optional<RegisterID> GetRegisterIDByRpxID(uint32_t rpx_id, size_t& index, BID bank = kNoBID);

  std::optional<IdPair> GetZuidAndId(size_t index);
  std::optional<OEString36> GetServerIDByZuid(RegisterID id);
  // 0 when there is no such instruction.
  LocalState GetTxType(RegisterID id);
  std::optional<TypeAndId> GetTxTypeAndId(RegisterID id);

  // Lets go of the cached headers of this store's record type.
  void CleanupOnFileClose();
  // Has the headers of the record type that was used last read again at the next lookup.
  static void SetCacheDirty();

  // Splits the text at its last blank; without one it is all tail. Nothing is encrypted.
  static Description EncryptDescription(std::string_view text);

 protected:
  // An empty file name is the host's current data file.
  ZEBOnlineInstruction(RecordType type, std::string_view file);

  // Takes the next free RPX identifier of the store's kind. Nothing when there is none.
  virtual std::optional<int32_t> TakeRPXTransUID() = 0;

  virtual std::string BuildRecDesc(RegisterID id) const;
  virtual void ReadHeaderEntries();

  // Stores a ready-made history under the instruction's register id.
  [[nodiscard]] bool PutTagBuffInRecord(const OnlineInstruction& instruction, const TagBuff& history);

  // Null when the cache holds no such instruction.
  const Instruction_Cache* GetHeaderByUid(RegisterID id);
  // GetTxType without a store object. Nothing when the headers have to be read first.
  static std::optional<LocalState> GetCachedTxType(RecordType type, RegisterID id);

  // Makes that type's cache the one that the static operations act on.
  static void InitializeCacheIndex(RecordType type);
  static bool IsCacheClean();
  static void FlushHeaderCache();

 private:
  std::optional<StoredRecord> LoadHistory(RegisterID id);
  [[nodiscard]] bool WriteHistory(RegisterID id, const TagBuff& history);
  [[nodiscard]] bool WriteWithinLimit(const OnlineInstruction& instruction, const TagBuff& history);
  void UpdateCacheEntry(const OnlineInstruction& instruction);
  void GiveTransUIDWhileQueued(OnlineInstruction& instruction);
  void LoadHeaderCache();
  void MarkOwnCacheDirty();

  // Whether the `reported` record, which a bank's news made, can be the copy of the `sender` record that a
  // synchronisation brought after the answer to it was lost: one of the same terms, stored after it. One
  // that cannot be read is not.
  bool IsCopyOf(RegisterID reported, RegisterID sender);
  // The copy rule: the same accounts and amount, a due date that both give, and for a payment the same payee
  // and the customer's account with it where both give that. News found by its server id alone compares
  // only the accounts that are set up here: the record that holds the id has its own.
  enum class Accounts { kAll, kOfThisFolderAlone };
  static bool HaveSameTerms(const OnlineInstruction& one, const OnlineInstruction& other, Accounts accounts);
  // Whether two payments surely go to other payees: by the customer's account with each where both give one,
  // else by their names where both give one. Instructions that are not payments have none.
  static bool PaysAnotherPayee(const OnlineInstruction& one, const OnlineInstruction& other);
  // Whether the record had those terms in any state of its history: a change since keeps them its own.
  bool HeldTerms(RegisterID id, const OnlineInstruction& terms);
  // Whether the record was made of news that came under the TRNUID of another instruction made here, or
  // that may be the answer to the request under `trans_uid`, misnumbered.
  bool IsMadeOfAnothersAnswer(RegisterID reported, std::string_view trans_uid);
  // Whether the record is an instruction made here that holds the server id from the bank's one answer under
  // its own TRNUID, which proved nothing of it, and has asked nothing since: the bank's answer under
  // `sender`'s TRNUID now names that id, so one of the two answers was the other's misnumbered. The holder's
  // answer proved nothing where it is of exactly the terms of `sender`'s, which no answer tells apart, or
  // where it gave the holder other terms than it went out with, and the bank now answers `sender` with the
  // terms that `sender` has. `sender` never held the id before: once it gave the id up, a bank that names it
  // for both is told as a clash. The holder's own TRNUID must be known (AsOf::kLastSent), since only a
  // request under it is answered once.
  bool HoldsTwinsServerId(RegisterID holder, RegisterID sender, std::string_view server_id,
                          const OnlineInstruction* reported);
  // Whether an instruction of the bank's that was made here ever went out under that TRNUID.
  bool WasSentHere(std::string_view trans_uid, BID bank);
  // The TRNUID of a request of the user's for a new instruction from the account that the news names, which
  // the response that holds the news leaves unanswered. Empty where there is none.
  std::string UnansweredRequestFrom(const Answer& answer);
  // Whether any state of the record's history holds; false for one that cannot be read.
  bool AnyStateOf(RegisterID id, const std::function<bool(const OnlineInstruction&)>& holds);
  // The places among GetHeaders() of the headers that hold the server id, in register-id order. Valid until
  // the next write or lookup.
  std::span<const size_t> HoldersOf(std::string_view server_id);
  // Whether the header's instruction may be of that bank; any is of kNoBID.
  bool IsAtBank(const Instruction_Cache& header, BID bank) const;
  template <typename Matches>
  std::optional<RegisterID> FindHeader(size_t& index, BID bank, Matches matches);
  std::optional<RegisterID> FindByText(OEString Instruction_Cache::*field, std::string_view text,
                                       size_t& index, BID bank);
};

}  // namespace zentor
