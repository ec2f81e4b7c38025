#include "engine/store/tools/store_tools.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <fmt/printf.h>

#include "engine/core/dates.h"
#include "engine/core/io_buff.h"
#include "engine/core/record_dump.h"
#include "engine/host/app_class.h"
#include "engine/host/app_io.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/app_ui.h"
#include "engine/host/app_util.h"
#include "engine/host/buffered_app_io.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/account_records.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/zeb_b_list.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/payees/zeb_epay.h"
#include "engine/store/transactions/bank_statement_closing.h"
#include "engine/store/transactions/bank_statement_interval.h"
#include "engine/store/transactions/bank_trans_list.h"

namespace zentor {
namespace {

constexpr std::string_view kStoreExtension = ".ZEL";
constexpr uint32_t kIdListSize = 2048;
constexpr uint32_t kIdListGrowth = 1024;

// Belongs to the file that it is in: never copied, never deleted.
constexpr RecordType kFileOwnType{957};

// The first and last type of each run that no data version uses any more.
constexpr std::pair<int16_t, int16_t> kObsoleteTypes[] = {{904, 918}, {920, 921}, {925, 927}, {930, 931},
                                                          {937, 938}, {943, 948}, {952, 952}, {979, 979}};

// The records of an account that a removal deletes, besides its payments, lie under its key of their type.
constexpr std::pair<RecordType, KeyMatch> kAccountKeyedTypes[] = {
    {RecordType::kOldCardInfo, KeyMatch::kExact},
    {RecordType::kOldCardCycle, KeyMatch::kExact},
    {RecordType::kStatementInterval, KeyMatch::kExact},
    {RecordType::kBankClosing, KeyMatch::kExact},
    {RecordType::kCardClosing, KeyMatch::kExact},
    {RecordType::kTransaction, KeyMatch::kPrefix},
    {RecordType::kTransactionCorrection, KeyMatch::kPrefix},
    {RecordType::kDownloadSources, KeyMatch::kPrefix}};

bool IsObsolete(RecordType type) {
  return std::any_of(
      std::begin(kObsoleteTypes), std::end(kObsoleteTypes),
      [number = ToNumber(type)](auto run) { return number >= run.first && number <= run.second; });
}

std::optional<std::vector<uint8_t>> ReadBody(ZEB& store, const RecordStep& step) {
  std::vector<uint8_t> body(step.size);
  if (!store.ReadCurrentRecord(body)) return std::nullopt;
  return body;
}

// Stands on each record in turn. False when the store or `visit` fails.
template <typename Visit>
bool VisitRecords(ZEB& store, Visit visit) {
  for (auto step = store.FindNextRecord2(Position::kFirst); step;
       step = store.FindNextRecord2(Position::kNext)) {
    if (step->at_end) return true;
    if (!visit(*step)) return false;
  }
  return false;
}

FR_RET_ENUM AskOwners(FixRecordBatch& batch, ZEB& store, BankTransList* transactions) {
  if (IsObsolete(batch.type)) return FR_RET_ENUM::kRemove;
  FR_RET_ENUM answer = ZEBBillPay::FixRecord(batch);
  if (answer == FR_RET_ENUM::kNotMine) answer = ZEBBank::FixRecord(batch, store);
  if (answer == FR_RET_ENUM::kNotMine && transactions != nullptr) {
    answer = transactions->FixRecord(batch, store);
  }
  if (answer == FR_RET_ENUM::kNotMine) answer = BankStatementInterval::FixRecord(batch, store);
  if (answer == FR_RET_ENUM::kNotMine) answer = StatementClosingFixRecord(batch, store);
  return answer;
}

// A record that its owner could not judge is kept.
bool CarryOut(FR_RET_ENUM answer, const FixRecordBatch& batch, const RecordName& name, ZEB& target) {
  if (batch.pass == FixPass::kCopy) {
    const ByteSpan body = answer == FR_RET_ENUM::kRewritten ? ByteSpan(batch.new_body) : batch.body;
    return answer == FR_RET_ENUM::kRemove || target.PutRecord(name, body, ZEB_SEARCH_METHOD::kAdd);
  }
  switch (answer) {
    case FR_RET_ENUM::kRemove: return target.DeleteCurrentRecord();
    case FR_RET_ENUM::kRewritten:
      return target.PutRecord(name, batch.new_body, ZEB_SEARCH_METHOD::kRewriteCurrent);
    default: return true;
  }
}

// Has the record's owner judge it, and carries out the answer.
bool FixRecord(ZEB& target, FixRecordBatch& batch, BankTransList* transactions, const RecordName& name,
               ByteSpan body, ZEB& source) {
  batch.type = name.type;
  batch.id = name.id;
  batch.key = name.key;
  batch.body = body;
  batch.new_body.clear();
  return CarryOut(AskOwners(batch, source, transactions), batch, name, target);
}

bool FixRecords(ZEB& source, ZEB& target, FixRecordBatch batch) {
  const BusyCursor busy;
  const auto transactions = TheAppClass().NewBankTransList(batch.account);
  return VisitRecords(source, [&](const RecordStep& step) {
    if (step.name.type == kFileOwnType) return true;
    const auto body = ReadBody(source, step);
    return body && FixRecord(target, batch, transactions.get(), step.name, *body, source);
  });
}

// What a removal may delete: every obsolete record, every payment, of which the id list tells the account's,
// and what lies under the account's keys. The rest of the store is not read.
std::vector<RecordQuery> RemovalCandidates(ZEB& store, FixRecordBatch& batch) {
  std::vector<RecordQuery> candidates;
  for (const auto& [first, last] : kObsoleteTypes) {
    for (int32_t type = first; type <= last; ++type) candidates.push_back({static_cast<RecordType>(type)});
  }
  candidates.push_back({RecordType::kPayment});
  for (const auto& [type, match] : kAccountKeyedTypes) {
    batch.type = type;
    if (const std::optional<std::string>& key = AccountKeyOf(batch, store)) {
      candidates.push_back({type, kAnyId, *key, match});
    }
  }
  return candidates;
}

bool RemoveAccountRecords(ZEB& store, FixRecordBatch batch) {
  const BusyCursor busy;
  const auto transactions = TheAppClass().NewBankTransList(batch.account);
  for (const RecordQuery& candidates : RemovalCandidates(store, batch)) {
    for (const StoredRecord& record : store.Walk(candidates)) {
      if (!FixRecord(store, batch, transactions.get(), record.name, record.body, store)) return false;
    }
  }
  return true;
}

std::optional<std::string> StoreNameFor(std::string_view file) {
  if (file.size() < kStoreExtension.size()) return std::nullopt;
  file.remove_suffix(kStoreExtension.size());
  return std::string(file).append(kStoreExtension);
}

std::vector<uint32_t> IdsIn(const IoBuffBig& list) {
  std::vector<uint32_t> ids;
  for (ByteSpan rest = list.Bytes(); rest.size() >= sizeof(uint32_t); rest = rest.subspan(sizeof(uint32_t))) {
    ids.push_back(LoadLittleEndian<uint32_t>(rest));
  }
  return ids;
}

bool DumpBody(RecordType type, ByteSpan body, BankTransList* transactions, AppIO& out) {
  return (transactions != nullptr && transactions->DumpRec(type, body, out)) ||
         ZEBBank::DumpRec(type, body, out) || ZEBBillPay::DumpRec(type, body, out) ||
         ZEBEPay::DumpRec(type, body, out) || ZEBBList::DumpRec(type, body, out) ||
         BankStatementInterval::DumpRec(type, body, out) || AppProfBrand::DumpRec(type, body, out);
}

bool DumpStore(ZEB& store, std::string_view file_name, const std::function<bool()>& going_on = {}) {
  const auto file = TheAppClass().NewAppIO(file_name, "w", /*in_exe_dir=*/true);
  if (!file) return false;
  // A dump is written a field at a time.
  BufferedAppIO out(*file);
  LogText(out, fmt::sprintf("%s as of %s on %s\n", file_name, GetTimeString(), GetDateString()));

  const auto transactions = TheAppClass().NewBankTransList(kNoAccount);
  size_t count = 0;
  bool wanted = true;
  const bool complete = VisitRecords(store, [&](const RecordStep& step) {
    ++count;
    LogText(out, fmt::sprintf("\n\n---recType %u, recSize: %ld recNum: %ld \n   recDesc: %s",
                              ToNumber(step.name.type), step.size, static_cast<int32_t>(step.name.id),
                              step.name.key));
    if (const auto body = ReadBody(store, step)) DumpBody(step.name.type, *body, transactions.get(), out);
    wanted = !going_on || going_on();
    return wanted;
  });
  if (!wanted) return false;
  if (!complete) LogText(out, "\n\n*** Unexpected error finding next record ***");
  LogText(out, fmt::sprintf("\n\n%ld Records found", count));
  return complete;
}

}  // namespace

bool OlEbCopyShrinkMaster(std::string_view old_file, std::string_view new_file,
                          std::span<const uint32_t> payments_to_keep,
                          const FixHostArguments& host_arguments) {
  const auto source_name = StoreNameFor(old_file);
  const auto target_name = StoreNameFor(new_file);
  if (!source_name || !target_name || source_name == target_name) return false;
  ZEB source(*source_name);
  ZEB target(*target_name);
  const bool copied =
      FixRecords(source, target,
                 {.pass = FixPass::kCopy, .host_arguments = host_arguments, .payment_ids = payments_to_keep});
  source.Close();
  return target.Close() && copied;
}

bool OlEbDeleteAccountMaster(AcctRef account) {
  IoBuffBig list(kIdListSize, kIdListGrowth);
  if (!TheAppUtil().BuildTxList(account, list)) return true;
  const std::vector<uint32_t> payments = IdsIn(list);
  ZEB store;
  const bool fixed = RemoveAccountRecords(
      store, {.pass = FixPass::kRemoveAccount, .account = account, .payment_ids = payments});
  // The payments went behind the back of their store's headers.
  ZEBBillPay().CleanupOnFileClose();
  return fixed;
}

bool EbTxMaster(uint32_t, uint32_t, uint16_t, uint16_t, uint32_t) {
  return true;
}

bool OlDumpZEBFile(std::string_view file_name, const std::function<bool()>& going_on) {
  ZEB store;
  return DumpStore(store, file_name, going_on);
}

bool OlDumpBListFile(std::string_view file_name) {
  const auto store = TheAppClass().NewZEBBList();
  return store && DumpStore(*store, file_name);
}

}  // namespace zentor
