/*
 * Keeps bill payments as event histories in the store, and supplies the base class with what is
 * particular to payments: the record type, the instruction object, the bank that pays and the RPX
 * ids. The base does the searching, writing and header caching, and calls back through the virtual
 * methods here. The initial check number and the merchant flags bypass that path, as small tagged
 * records that are loaded and saved directly. Payments of the old record type are rebuilt event by
 * event and written through the base.
 */
#include "engine/store/instructions/zeb_bill_pay.h"

#include <algorithm>

#include "engine/core/conversions.h"
#include "engine/host/app_class.h"
#include "engine/host/app_ui.h"
#include "engine/host/globals.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/tools/fix_record.h"

namespace zentor {
namespace {

// These numbers are written into stored records, so changing one would leave the values already
// saved under it unfound.
enum class CheckNumberTag : uint16_t { kCheckNumber = 0 };
enum class MerchantInfoTag : uint16_t { kHasMerchantList = 0, kReserved = 1 };

// The key of an initial check number does not depend on the account's routing number.
constexpr std::string_view kAnyRouting = "000000000";

}  // namespace

// The type is passed on because the base constructor selects the header cache with it, and a
// virtual call made there would not yet reach GetStorageType below.
ZEBBillPay::ZEBBillPay(std::string_view file) : ZEBOnlineInstruction(RecordType::kPayment, file) {}

RecordType ZEBBillPay::GetStorageType() const {
  return RecordType::kPayment;
}

std::unique_ptr<OnlineInstruction> ZEBBillPay::NewOnlineInstruction() const {
  return TheAppClass().NewBpPayment();
}

// An account held at one bank but paid through another counts as the payer's, so the base's
// filters by bank compare against the payer first.
BID ZEBBillPay::BankOfAccount(AcctRef account) const {
  const BID payer = EBCache::AcctRefToBPBID(account);
  return payer != kNoBID ? payer : EBCache::AcctRefToBID(account);
}

std::optional<int32_t> ZEBBillPay::TakeRPXTransUID() {
  return AsRPXTransUID(GetNextRPXPmtId(1));
}

// A clean cache answers at once, with 0 for an unknown id. Otherwise a temporary store reads all
// the headers first.
LocalState ZEBBillPay::GetTxElectronicType(RegisterID id) {
  const std::optional<LocalState> cached = GetCachedTxType(RecordType::kPayment, id);
  return cached ? *cached : ZEBBillPay().GetTxType(id);
}

int32_t ZEBBillPay::FindHighestIds() {
  uint32_t highest = 0;
  for (const Instruction_Cache& header : GetHeaders()) {
    highest = std::max(highest, OnlineInstruction::ToRPXTransUID(header.trans_uid));
  }
  return static_cast<int32_t>(highest);
}

int32_t ZEBBillPay::GetNextRPXPmtId(int16_t count) {
  return GetNextRPXId(count, FindHighestIds()).first;
}

// A count of 0 takes nothing, so the same ids remain free afterwards.
RPXIdRange ZEBBillPay::PeekNextRPXPmtId() {
  return GetNextRPXId(0, FindHighestIds());
}

std::string ZEBBillPay::BuildRecDescInitialCheckNum(BankHandle bank, std::string_view account_number,
                                                    EBAccountType type) {
  return EncryptPIIString(
      EBCache::MakeAcctRefString(EBCache::MapHandleToFID(bank), kAnyRouting, type, account_number));
}

// No record gives nullopt, while a record without the number's tag gives 0, so callers can tell
// the two apart.
std::optional<int16_t> ZEBBillPay::GetInitialCheckNumInfo(BankHandle bank, std::string_view account_number,
                                                          EBAccountType type) {
  const std::optional<StoredRecord> record = Load(
      {RecordType::kInitialCheckNumber, kAnyId, BuildRecDescInitialCheckNum(bank, account_number, type)});
  if (!record) return std::nullopt;
  const std::optional<TagItem> item = record->Items().Find(CheckNumberTag::kCheckNumber);
  return item ? item->Get<int16_t>() : int16_t{0};
}

bool ZEBBillPay::SetInitialCheckNumInfo(BankHandle bank, std::string_view account_number, EBAccountType type,
                                        int16_t check_number) {
  TagBuff body;
  body.Write(CheckNumberTag::kCheckNumber, check_number);
  return Save(
      {RecordType::kInitialCheckNumber, kAnyId, BuildRecDescInitialCheckNum(bank, account_number, type)},
      body, ZEB_SEARCH_METHOD::kReplaceByKey);
}

bool ZEBBillPay::DeleteInitialCheckNumInfo(BankHandle bank, std::string_view account_number,
                                           EBAccountType type) {
  return DeleteRecord(
      {RecordType::kInitialCheckNumber, kAnyId, BuildRecDescInitialCheckNum(bank, account_number, type)});
}

STD_MERCHANT_INFO ZEBBillPay::GetStdMerchantInfo() {
  STD_MERCHANT_INFO info;
  const std::optional<StoredRecord> record = Load({RecordType::kStandardMerchantInfo});
  if (!record) return info;
  for (const TagItem& item : record->Items()) {
    switch (item.Tag<MerchantInfoTag>()) {
      case MerchantInfoTag::kHasMerchantList: item.Read(info.has_merchant_list); break;
      case MerchantInfoTag::kReserved: item.Read(info.reserved); break;
    }
  }
  return info;
}

bool ZEBBillPay::SetStdMerchantInfo(const STD_MERCHANT_INFO& info) {
  TagBuff body;
  body.Write(MerchantInfoTag::kHasMerchantList, info.has_merchant_list);
  body.Write(MerchantInfoTag::kReserved, info.reserved);
  // There is a single record of this type and it has no key, hence the replacement by type.
  return Save({RecordType::kStandardMerchantInfo}, body, ZEB_SEARCH_METHOD::kReplaceByType);
}

bool ZEBBillPay::MarkExistingPmtsObsolete() {
  return MarkObsolete(kNoBID, LeftBehind::kAll);
}

// Given kNoBID, this marks the payments of every bank, as the overload above does.
bool ZEBBillPay::MarkExistingPmtsObsolete(BID bank) {
  return MarkObsolete(bank, LeftBehind::kAll);
}

bool ZEBBillPay::ConvertPmtsV5ToV6() {
  bool all_converted = true;
  for (const StoredRecord& record : Walk(RecordType::kOldPayment)) {
    const RecordName& name = record.name;
    // The old record is deleted only once the new one is written, and a failure does not stop the
    // walk.
    all_converted &= ConvertPayment(name.id, StringToUID(name.key), record.body) &&
                     DeleteRecord({name.type, name.id, name.key});
    TheAppUI().StepConversionProgress();
  }
  return all_converted;
}

bool ZEBBillPay::ConvertPayment(uint32_t rpx_id, RegisterID id, ByteSpan old_history) {
  const std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
  const std::unique_ptr<BpPayment> previous = TheAppClass().NewBpPayment();
  if (!payment || !previous) return false;
  payment->SetRPXTransUID(static_cast<int32_t>(rpx_id));
  payment->SetTxRegisterIDFrom(id);

  const TagItems old_events(old_history);
  const size_t count = payment->GetEventCount(old_events);
  TagBuff history;
  for (size_t i = 0; i < count; ++i) {
    // The same object reads every event, so the status is cleared lest an earlier event's response
    // pass for this one's.
    payment->SetCurrentRsStatus(EBStatus::kNotSet);
    if (!payment->GetEvent(old_events, i, OnlineInstruction::Start::kAsItIs)) return false;
    if (!payment->ReceivedResponse()) payment->SetCurrentRsStatus(EBStatus::kOk);
    // The first event is written whole and each later one against its predecessor: of three, event
    // 0 gets no previous, 1 gets 0 and 2 gets 1.
    if (!payment->PutLatestEvent(history, i > 0 ? previous.get() : nullptr)) return false;
    *previous = *payment;
  }
  // A history with no events counts as a failure, so the caller keeps the old record.
  return count > 0 && PutTagBuffInRecord(*payment, history);
}

bool ZEBBillPay::DumpRec(RecordType type, ByteSpan body, AppIO& out) {
  if (type != RecordType::kPayment) return false;
  const std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
  if (!payment) return false;
  // A payment whose latest event cannot be read prints nothing, yet the result is still true.
  if (payment->GetLatestEvent(TagItems(body))) payment->DumpRec(out);
  return true;
}

FR_RET_ENUM ZEBBillPay::FixRecord(FixRecordBatch& batch) {
  if (batch.type != RecordType::kPayment) return FR_RET_ENUM::kNotMine;
  const bool listed = std::ranges::find(batch.payment_ids, StringToUID(batch.key)) != batch.payment_ids.end();
  // The copy pass keeps the listed payments and any other pass keeps the unlisted ones: a listed
  // payment outside kCopy compares true with false and is removed.
  return listed == (batch.pass == FixPass::kCopy) ? FR_RET_ENUM::kKeep : FR_RET_ENUM::kRemove;
}

}  // namespace zentor
