/*
 * Gives a transfer its own stored fields, fills it from older records and from bank answers, and
 * finds the stored transfer that an answer belongs to. An event is loaded item by item, with the
 * balances taken here and the rest passed to the base class. An RPX reply replaces the whole
 * transfer, while an OFX response is merged and its status worked out from the processing code and
 * dates. The lookups load the record they find into this same object, so they first copy the id
 * they were given.
 */
#include "engine/queue/instructions/ol_xfer.h"

#include <optional>
#include <string>

#include "engine/core/conversions.h"
#include "engine/host/app_date.h"
#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/rpx/rpx_records.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/queue/instructions/event_fields.h"
#include "engine/queue/queue_types.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_xfer.h"
#include "platform/ofx/objects/oe_transfers.h"

namespace zentor {
namespace {

// These share an event with the items of the base class and therefore need numbers that it does
// not use.
enum class TransferTag : uint16_t { kBalanceFrom = 200, kBalanceTo = 201 };

// Item numbers of the previous data version, needed only for the conversion. The two unused
// entries are listed so that they count as known items and do not make it report an unknown one.
enum class OldTransferTag : uint16_t {
  kTransUID = 0,
  kAmount = 1,
  kCreationTime = 2,
  kSendTime = 3,
  kUnusedTime = 4,
  kDueTime = 5,
  kState = 6,
  kTypeTo = 7,
  kNumberTo = 8,
  kRoutingTo = 9,
  kBalanceTo = 10,
  kTypeFrom = 11,
  kNumberFrom = 12,
  kRoutingFrom = 13,
  kBalanceFrom = 14,
  kBankName = 15,
  kStatusLetter = 16,
  kUnusedID = 17,
};

enum class OldState : int16_t { kMarked = 2, kSent = 3, kReceived = 4 };

INSTRUCTION_STATE StateOf(OldState state) {
  switch (state) {
    case OldState::kMarked: return INSTRUCTION_STATE::kMarked;
    case OldState::kSent: return INSTRUCTION_STATE::kSent;
    case OldState::kReceived: return INSTRUCTION_STATE::kReceived;
  }
  // A stored number outside the enumeration, such as 1, ends here and is taken as a transfer not
  // yet sent.
  return INSTRUCTION_STATE::kPrepared;
}

// HasNoMatchingAccount compares the source account with kNoAccount, so a failed search has to be
// turned into that value for the check to notice it.
AcctRef OrNoAccount(AcctRef found) {
  return found != kAccountNotFound ? found : kNoAccount;
}

struct OldAccount {
  // With the bank known, routing and account number are looked up within it and the type plays no
  // part. Without it, the type has to help tell accounts apart.
  AcctRef Find(BID bank) const {
    return bank != kNoBID
               ? EBCache::GetFirstAcctRef(bank, routing, number, std::nullopt)
               : EBCache::GetFirstAcctRef(routing, type, number, /*any_routing=*/false, std::nullopt);
  }

  EBAccountType type = EBAccountType::kChecking;
  std::string number;
  std::string routing;
};

AcctRef FindRpxAccount(const RPX_FUNDSXFER_RESP::Account& account) {
  return EBCache::GetFirstBOLAcctRef(account.routing_number, MapRPXAcctTypeToEB(account.type),
                                     account.account_number, std::nullopt);
}

}  // namespace

OlXfer& OlXfer::operator=(const OlXfer& other) {
  OnlineInstruction::operator=(other);
  m_balance_to = other.m_balance_to;
  m_balance_from = other.m_balance_from;
  return *this;
}

OlXfer* OlXfer::DynamicCast(OnlineInstruction& instruction) {
  return dynamic_cast<OlXfer*>(&instruction);
}

const OlXfer* OlXfer::DynamicCast(const OnlineInstruction& instruction) {
  return instruction.ReserveForOnlineTransfer();
}

// The destination's register id is reset here, although assignment leaves it alone.
void OlXfer::Clear() {
  OnlineInstruction::Clear();
  m_register_id_to = kNoRegisterID;
  m_balance_to = m_balance_from = 0;
}

bool OlXfer::AccountsEqual(const OlXfer& other) const {
  return GetAccountFrom() == other.GetAccountFrom() && GetAccountTo() == other.GetAccountTo();
}

bool OlXfer::MatchesResponse(const OlXfer& response) const {
  return IsSameTransUID(GetTransUID(), response.GetTransUID());
}

void OlXfer::WriteToTagBuff(TagBuff& event, const OnlineInstruction* previous) {
  OnlineInstruction::WriteToTagBuff(event, previous);
  // A previous instruction that is not a transfer casts to null, and the balances are then written
  // as if there were none before.
  EventWriter<OlXfer> writer(event, *this, previous != nullptr ? DynamicCast(*previous) : nullptr);
  writer.Long(TransferTag::kBalanceTo, &OlXfer::m_balance_to);
  writer.Long(TransferTag::kBalanceFrom, &OlXfer::m_balance_from);
}

bool OlXfer::ProcessTag(const TagItem& item) {
  switch (item.Tag<TransferTag>()) {
    case TransferTag::kBalanceFrom: item.Read(m_balance_from); return true;
    case TransferTag::kBalanceTo: item.Read(m_balance_to); return true;
  }
  // Both tags above return, so this is reached by everything else, including the fields that all
  // instructions share.
  return OnlineInstruction::ProcessTag(item);
}

bool OlXfer::Modify(INSTRUCTION_EVENT_TYPE /*event*/, OEPrecisionInteger& /*amount*/) {
  return true;
}

void OlXfer::FillInstructionCacheInfo(Instruction_Cache& header) const {
  OnlineInstruction::FillInstructionCacheInfo(header);
  header.register_id_to = m_register_id_to;
}

LocalState OlXfer::GetElectronicType() const {
  return ZEBXfer::GetTxElectronicType(GetTxRegisterIDFrom());
}

bool OlXfer::NoCurrentRsErrors() const {
  return GetCurrentRsStatus() != EBStatus::kTransferFailed;
}

void OlXfer::GenerateXferID() {
  // Without one the transfer keeps none, and cannot be written.
  const std::optional<int32_t> id = ZEBOnlineInstruction::AsRPXTransUID(TheAppFileClass().GetNextXferID());
  if (id) SetRPXTransUID(*id);
}

bool OlXfer::ConvertV5_V6(TagItems record) {
  using Tag = OldTransferTag;
  OldAccount from;
  OldAccount to;
  BID bank = kNoBID;
  bool all_known = true;
  for (const TagItem& item : record) {
    switch (item.Tag<Tag>()) {
      case Tag::kTransUID: SetRPXTransUID(item.Get<int32_t>()); break;
      case Tag::kAmount: SetAmount(item.Get<int32_t>()); break;
      case Tag::kCreationTime: SetCreationDate(ReadOldTime(item)); break;
      case Tag::kSendTime: SetSendDate(ReadOldTime(item)); break;
      case Tag::kDueTime: SetDueDate(ReadOldTime(item)); break;
      case Tag::kState:
        // This also sets the state to prepared, so the state from the record has to be set after
        // it.
        SetEventInfo(INSTRUCTION_EVENT_TYPE::kUserAdd);
        SetTxState(StateOf(item.Get<OldState>()));
        break;
      case Tag::kTypeTo: item.Read(to.type); break;
      case Tag::kNumberTo: item.Read(to.number); break;
      case Tag::kRoutingTo: item.Read(to.routing); break;
      case Tag::kBalanceTo: item.Read(m_balance_to); break;
      case Tag::kTypeFrom: item.Read(from.type); break;
      case Tag::kNumberFrom: item.Read(from.number); break;
      case Tag::kRoutingFrom: item.Read(from.routing); break;
      case Tag::kBalanceFrom: item.Read(m_balance_from); break;
      case Tag::kBankName: bank = EBCache::MapBankNameToBID(item.Text()); break;
      case Tag::kStatusLetter: SetCurrentRsStatus(RpxStatusLetterToEBStatus(item.Get<char>())); break;
      case Tag::kUnusedTime:
      case Tag::kUnusedID: break;
      default: all_known = false;
    }
  }
  // The bank name and the parts of each account are separate items, so the search has to wait
  // until the whole record is read. The destination keeps kAccountNotFound when its search fails.
  SetAccountFrom(OrNoAccount(from.Find(bank)));
  SetAccountTo(to.Find(bank));
  return all_known;
}

void OlXfer::operator<<(const RPX_FUNDSXFER_RESP& reply) {
  // Nothing of the earlier content may remain, such as a server id or due date that the reply does
  // not give.
  Clear();
  SetRPXTransUID(reply.trans_uid);
  SetAccountFrom(OrNoAccount(FindRpxAccount(reply.from)));
  SetAccountTo(FindRpxAccount(reply.to));  // The transfer item looks for kAccountNotFound here.
  SetAmount(reply.amount);
  SetPostingDate(reply.posting_date);
  m_balance_to = reply.to.balance;
  m_balance_from = reply.from.balance;
  SetCurrentRsStatus(RpxStatusLetterToEBStatus(reply.status));
}

void OlXfer::operator<<(const OETransferRs& response) {
  SetServerID(response.GetServerTransactionID());
  // A response without transfer details leaves the accounts and amount as they were, but its
  // server id and dates still count.
  if (const OEXferInfo* info = response.GetXferInfo()) {
    ProcessAccounts(*info);
    SetAmount(info->GetTranAmount());
  }
  ProcessDates(response.GetXferProcessingStatus(), response.GetDateTimePosted(),
               response.GetDateTimeXferProjected());
}

bool OlXfer::IsTransferProcessingCode(OEProcCode code) {
  switch (code) {
    case OEProcCode::kWillProcessOn:
    case OEProcCode::kPostedOn:
    case OEProcCode::kNoFundsOn:
    case OEProcCode::kCanceledOn:
    case OEProcCode::kFailedOn: return true;
    case OEProcCode::kProcessedOn:
    case OEProcCode::kNone: return false;
  }
  // Reached by a value that is none of the enumerators, which a cast can produce.
  return false;
}

void OlXfer::TakeReportedTerms(const OEXferInfo& info) {
  ProcessAccounts(info);
  SetAmount(info.GetTranAmount());
}

void OlXfer::ProcessAccounts(const OEXferInfo& info) {
  SetAccountFrom(AcctRefFromOEAccount(info.GetAccountFrom(), kNoBID));
  SetAccountTo(AcctRefFromOEAccount(info.GetAccountTo(), kNoBID));
}

// The first source present decides: the processing status, then the posting date, then the
// projected date. If the bank gives none of them, the transfer counts as made today.
void OlXfer::ProcessDates(const OEXferProcessingStatus* status, const OEDateTime& posted,
                          const OEDateTime& projected) {
  const auto accept = [this](const OEDateTime& date, EBStatus when) {
    SetPostingDate(date);
    SetCurrentRsStatus(when);
  };
  // Both sides of the comparison below are cut to whole days, so that a time of day cannot make
  // today's transfer look like a later one.
  const OEDateTime today = WholeDay(TheAppDate().GetToday());

  if (status != nullptr) {
    SetProcessingState(status->GetXferPrcCode());
    if (GetProcessingState() == OEProcCode::kWillProcessOn || GetProcessingState() == OEProcCode::kPostedOn) {
      const OEDateTime date = status->GetDateTimeXferProcessing();
      // For a transfer that will be processed today at 14:30 the status is immediate; for tomorrow
      // it is dated.
      accept(date, WholeDay(date) == today ? EBStatus::kTransferImmediate : EBStatus::kTransferDated);
    } else {
      // Any other code counts as failure, and the posting date stays as it was.
      SetCurrentRsStatus(EBStatus::kTransferFailed);
    }
  } else if (posted.IsValidDate()) {
    accept(posted, EBStatus::kTransferDated);
  } else if (projected.IsValidDate()) {
    accept(projected, EBStatus::kTransferDeferred);
  } else {
    accept(today, EBStatus::kTransferImmediate);
  }
  // A due date that the user chose is kept; only a missing one is filled in from the posting date.
  if (!GetDueDate().IsValidDate()) SetDueDate(GetPostingDate());
}

bool OlXfer::LoadTransferByServerID(std::string_view server_id) {
  const OEString wanted = server_id;  // The view may be of a field that a load overwrites.
  ZEBXfer store;
  // A record that cannot be read comes back as a foreign match, so it too leads on to the RPX
  // search. A match by server id is final: if the loaded record does not bear the id, the answer
  // is false.
  if (LoadAnswered(store, {}, wanted, /*is_news=*/false).match == ZEBOnlineInstruction::Match::kByServerID) {
    return GetServerID() == wanted;
  }
  return LoadTransferByRpxServerID(wanted);
}

bool OlXfer::LoadTransferByRpxServerID(std::string_view server_id) {
  const OEString wanted = server_id;
  const BID own_bank = GetBidAndUserID().bid;
  const BID bank = RespondingBank(own_bank);
  ZEBXfer store;
  // The account's own bank decides whether the id can hold an RPX identity at all, whereas the
  // search is made at the bank that is answering.
  const std::optional<RpxIdentity> rpx = RpxIdentityOf(wanted, own_bank);
  size_t index = 0;
  const std::optional<RegisterID> id =
      rpx ? store.GetRegisterIDByRpxID(rpx->trans_uid, index, bank) : std::nullopt;
  return id && store.Get(*id, *this);
}

bool OlXfer::LoadTransferByTransUID(std::string_view trans_uid) {
  const OEString wanted = trans_uid;
  // This value marks a message that answers no request, so it cannot single out a transfer.
  if (wanted == kUnsolicitedTransUID) return false;
  ZEBXfer store;
  const std::optional<RegisterID> id = store.GetZuidByTransUID(wanted, RespondingBank(GetBidAndUserID().bid));
  // The loaded record is compared once more with the wanted id. When that fails, the result is
  // false although this object has already been overwritten.
  return id && store.Get(*id, *this) && IsSameTransUID(GetTransUID(), wanted);
}

}  // namespace zentor
