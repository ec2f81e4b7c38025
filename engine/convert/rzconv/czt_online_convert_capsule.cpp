/*
 * Takes one ZEL file through its whole conversion: checks that it can be read, puts the questions
 * it raises to the host and the user, and hands its records one by one to the converter for their
 * type. Init, Convert and End all fail without m_context, which Load creates and Unload drops.
 * Within Convert, Run settles the version and the user's consent first, then walks m_run_table
 * from front to back, and the newest layout's records are rewritten partway along it. A failed
 * read sets m_context->fatal, so a helper that answers with an empty list or a short count leaves
 * its caller to look there.
 */
#include "engine/convert/rzconv/czt_online_convert_capsule.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "engine/convert/rzconv/degrade.h"
#include "engine/convert/zel_record_types.h"
#include "engine/directory/branding/ol_bid_request_list.h"
#include "engine/directory/provider_change/sp_change_info.h"
#include "engine/host/globals.h"
#include "platform/hostlib/host_libraries.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// After the version record.
constexpr std::unique_ptr<RecordConverter> (*kRunOrder[])() = {
    NewNextIdConverter,       NewBrandConverter,        NewAccountDowngrader,       NewAccountConverter,
    NewCardInfoConverter,     NewIntervalConverter,     NewPayeeConverter,          NewServiceStatusConverter,
    NewMerchantInfoConverter, NewFirstTimePinConverter, NewPinStatusConverter,      NewCardClosingConverter,
    NewSPChangeConverter,     NewSyncTokenConverter,    NewOldTransactionConverter, NewTransactionConverter,
};

// The first type that the newest layout keeps under another number.
constexpr RecordType kDegradeBefore = RecordType::kOldCardInfo;

enum class InstructionTag : uint16_t { kOldKind = 7, kModel = 80, kKind = 87 };
constexpr uint16_t kActiveModelKinds[] = {2, 3, 0x8003};

enum class RecoveryTag : uint16_t { kStatus = 2 };

// The kind decides whenever there is one, and tag 7 is looked at only when tag 87 is missing. An
// instruction whose tag 87 holds 3 is active; one whose tag 87 holds 4 is not, even if it also has
// tag 80. The mere presence of tag 80 counts only when neither kind is there.
bool IsActiveModel(const TagItems& instruction) {
  std::optional<TagItem> kind = instruction.Find(InstructionTag::kKind);
  if (!kind) kind = instruction.Find(InstructionTag::kOldKind);
  if (!kind) return instruction.Find(InstructionTag::kModel).has_value();
  return std::ranges::count(kActiveModelKinds, kind->Get<uint16_t>()) > 0;
}

}  // namespace

FILE_VERSION_V1::FILE_VERSION_V1()
    : RecordConverter(zel::kFileVersion, "ST_TYPE_EB_FILE_VERSION_V1", Keys::kPlain) {}

// Answers true even for an unknown version, because false would mark the whole run as fatal. The
// verdict travels in version_status instead, which CheckVersion and Run read. With ask_host off
// the host is not troubled and the status is provisionally kUnknownKeepGoing.
bool FILE_VERSION_V1::Convert(ZelContext& context, const RZRecord& record) {
  if (context.SetVersion(record.name.key)) return true;
  context.ZelLog("   Error: Unknown ZEL file version: %s\n", record.name.key);
  const bool keep_going = !ask_host || context.host.UnknownZELVersionError();
  context.version_status =
      keep_going ? ZelVersionStatus::kUnknownKeepGoing : ZelVersionStatus::kUnknownCancel;
  return true;
}

// The version converter stands first in the run table and belongs to the capsule itself; m_others
// owns the rest, and the table only points at them. Load comes last because the context is built
// on the host.
CZTOnlineConvertCapsule::CZTOnlineConvertCapsule(std::unique_ptr<CZELConverterIF> host)
    : m_host(std::move(host)), m_run_table{&m_version} {
  for (const auto make : kRunOrder) m_run_table.push_back(m_others.emplace_back(make()).get());
  Load();
}

CZTOnlineConvertCapsule::~CZTOnlineConvertCapsule() {
  Unload();
}

// Does nothing when a context exists already. A context that is not usable is dropped again, but
// only after Stop has written its line, since Stop logs through it.
bool CZTOnlineConvertCapsule::Load() {
  if (m_context) return true;
  m_context = std::make_unique<ZelContext>(*m_host);
  if (m_context->IsUsable()) return true;
  Stop("- Unable to open the ZEL file.");
  Unload();
  return false;
}

// The count goes with the context, because it was taken from the files that are being closed and a
// later Load must count afresh.
void CZTOnlineConvertCapsule::Unload() {
  m_context = nullptr;
  m_record_count.reset();
  RZStore::CloseAll();
}

// Needs a context to log through. The answer is false whatever the reason, so that a failing step
// can log and return in one statement.
bool CZTOnlineConvertCapsule::Stop(const char* reason) const {
  m_context->ZelLog("   Error: %s\n", reason);
  return false;
}

// Goes through the run table in order and stops at the first converter that answers false, so
// those behind it are not called for that step.
bool CZTOnlineConvertCapsule::ForEachConverter(Step step) {
  return m_context &&
         std::ranges::all_of(m_run_table, [&](auto* converter) { return (converter->*step)(*m_context); });
}

// The type must be one that the run table holds: the result of the search is dereferenced without
// a test for the end.
RecordConverter& CZTOnlineConvertCapsule::ConverterOf(RecordType type) const {
  return **std::ranges::find(m_run_table, type, &RecordConverter::GetRecordType);
}

// A pass may write into the store that it reads, so its records are all read first.
std::vector<RZRecord> CZTOnlineConvertCapsule::ReadRecords(RZStore& store, const RecordQuery& query) {
  std::optional<std::vector<RZRecord>> records = store.GetRecords(query);
  if (records) return std::move(*records);
  // The caller gets an empty list both for no records and for a failed read; only the context's
  // fatal flag tells them apart.
  NoteUnreadable(query.type);
  return {};
}

// One record at a time, for as long as `visit` answers true. False when `visit` did not, or a record could
// not be read.
template <typename Visit>
bool CZTOnlineConvertCapsule::VisitRecords(RZStore& store, const RecordQuery& query, Visit visit) {
  for (auto record = store.GetRecord(query); record; record = store.GetRecord(query, RZStore::Mode::kNext)) {
    if (!visit(*record)) return false;
  }
  // The loop ends in the same way after the last record and after a failed read, so the store is
  // asked which it was. A refusal by `visit` has returned earlier and is not reported as a read
  // error.
  if (!store.HasFailed() && store.IsOpen()) return true;
  NoteUnreadable(query.type);
  return false;
}

void CZTOnlineConvertCapsule::NoteUnreadable(RecordType type) {
  m_context->ZelError(fmt::format("Unable to read the records of type {}.", ToNumber(type)));
  m_context->fatal = true;
}

// A damaged index would pass over some of the records, and the rest would be converted as though they were
// all, so a file is read only once it is known to be whole.
bool CZTOnlineConvertCapsule::IsWhole() {
  const std::pair<RZStore*, std::string_view> files[] = {{m_context->main_store.get(), "It"},
                                                         {m_context->fi_list_store.get(), "Its FILIST.ZFI"}};
  for (const auto& [store, name] : files) {
    // The list of institutions is optional, and its store is null when there is none.
    if (store == nullptr) continue;
    if (const std::string damage = store->Damage(); !damage.empty()) {
      m_context->ZelError(fmt::format("{} is damaged: {}.", name, damage));
      return false;
    }
  }
  return true;
}

bool CZTOnlineConvertCapsule::Init() {
  if (!m_context || !IsWhole()) return false;
  // The three questions need to know whether the file is scrambled.
  for (const RZRecord& version : ReadRecords(*m_context->main_store, {zel::kFileVersion})) {
    // The answer is dropped on purpose: an unknown version does not fail Init, and is taken up in
    // Run, where the host can be asked about it.
    m_context->SetVersion(version.name.key);
  }
  // The host is asked only about what the file really has. The first refusal ends Init before any
  // converter's own Init is called.
  if (NeedsActiveModels() && !m_host->SetActiveModels()) return Stop("- SetActiveModels failure.");
  if (NeedsErrorRecovery() && !m_host->SetErrorRecovery()) return Stop("- SetErrorRecovery failure.");
  if (NeedsMigration() && !m_host->SetMigration()) return Stop("- SetMigration failure.");
  return ForEachConverter(&RecordConverter::Init);
}

bool CZTOnlineConvertCapsule::End() {
  return ForEachConverter(&RecordConverter::End);
}

bool CZTOnlineConvertCapsule::NotifyPreConvert() {
  return ForEachConverter(&RecordConverter::NotifyPreConvert);
}

bool CZTOnlineConvertCapsule::NotifyPostConvert() {
  return ForEachConverter(&RecordConverter::NotifyPostConvert);
}

// One active instruction is enough. Failing that, a payment or transfer model counts by being
// there at all, without a look at its body.
bool CZTOnlineConvertCapsule::NeedsActiveModels() {
  RZStore& store = *m_context->main_store;
  for (RZRecord& instruction : ReadRecords(store, {zel::kInstruction, kAnyId, "PRIMARY"})) {
    if (m_context->scrambled) UnscrambleRecordData(instruction.data, kZelRecordKey);
    if (IsActiveModel(TagItems(instruction.data))) return true;
  }
  return store.FindRecord({zel::kPaymentModel}) || store.FindRecord({zel::kTransferModel});
}

bool CZTOnlineConvertCapsule::NeedsErrorRecovery() {
  // These records are never scrambled.
  std::optional<RZRecord> record = m_context->main_store->GetRecord({zel::kOldErrorRecovery});
  // The record under the old type wins, and the other is read only when there is none. A missing
  // record or a missing status means that nothing needs recovery.
  if (!record) record = m_context->main_store->GetRecord({RecordType::kErrorRecovery});
  const std::optional<TagItem> status =
      record ? TagItems(record->data).Find(RecoveryTag::kStatus) : std::nullopt;
  return status && status->Get<SessionXmitStatus>() == SessionXmitStatus::kNeedsRecovery;
}

bool CZTOnlineConvertCapsule::NeedsMigration() {
  for (RZRecord& record : ReadRecords(*m_context->main_store, {RecordType::kSPChange})) {
    // The converter for this type makes the record plain, so the question is decided on the same
    // bytes that the conversion will later work from.
    if (!ConverterOf(RecordType::kSPChange).MakePlain(*m_context, record)) return false;
    TagBuff body(record.data, BytesUse::kBorrow);
    if (SPChangeInfo(body).GetMigrationStatus() == SPChangeStatus::kInProgress) return true;
  }
  return false;
}

// Visits the records instead of collecting them, so that a large type is never in memory as a
// whole. kAnyType stands for no type here and counts as 0.
uint32_t CZTOnlineConvertCapsule::CountRecordsOfType(RZStore& store, RecordType type, std::string_view name) {
  size_t count = 0;
  if (type != zel::kAnyType) {
    std::ignore = VisitRecords(store, {type}, [&](const RZRecord&) {
      ++count;
      return true;
    });
  }
  if (!m_context->fatal) m_context->ZelLog("%5u %-33s (type = %u)\n", count, name, ToNumber(type));
  return static_cast<uint32_t>(count);
}

uint32_t CZTOnlineConvertCapsule::CountRecords() {
  // Asked for twice in a run, for the decision to convert and for the progress total; keeping the
  // result saves a second pass over the files and a second listing in the log.
  if (m_record_count) return *m_record_count;
  uint32_t total = 0;
  for (const RecordConverter* converter : m_run_table) {
    total +=
        CountRecordsOfType(converter->GetStore(*m_context), converter->GetRecordType(), converter->GetName());
  }
  // In the newest layout these records still lie under their new numbers, which no entry of the
  // run table asks for, so they are counted through the degrade table.
  if (m_context->HasNewestLayout()) {
    for (const DegradeRow& row : DegradeTable()) {
      total += CountRecordsOfType(*m_context->main_store, row.new_type, row.name);
    }
  }
  m_context->ZelLog("-----\n");
  m_context->ZelLog("%5u Records to convert\n\n", total);
  return *(m_record_count = total);
}

// Counts what is worth converting. An older file with 1 version record and 2 brands gives 3 - 2 -
// 1 = 0, and the user is not asked at all. The fatal flag is tested first, because after a failed
// read the number means nothing.
bool CZTOnlineConvertCapsule::AskToConvert() {
  size_t count = CountRecords();
  if (!m_context->HasNewestLayout()) {
    // An older file's brands are only read, never carried over.
    count -= ReadRecords(ConverterOf(RecordType::kBrand).GetStore(*m_context), {RecordType::kBrand}).size();
  }
  // Not every file has a version record, and one that has only that holds nothing.
  count -= ReadRecords(*m_context->main_store, {zel::kFileVersion}).size();
  return !m_context->fatal && count > 0 && TheHostLibraries().ZELConvMsgDoConvert();
}

// Converts the version record a second time, now with ask_host on, so this is where the host's
// answer can turn the status into kUnknownCancel.
bool CZTOnlineConvertCapsule::CheckVersion() {
  if (m_context->fatal || !ConvertRecordsOfType(m_version)) return Stop("- Fatal Error in m_pZelContext.");
  if (m_context->version_status == ZelVersionStatus::kUnknownCancel) {
    return Stop("- VERSION_UNKNOWN_CANCEL_CONVERT.");
  }
  return true;
}

// Post-conversion notices also go out when Run succeeded without converting anything. `started` is
// set and EndWorking called on every path, including failure and a missing context.
bool CZTOnlineConvertCapsule::Convert(bool& started) {
  const bool done =
      m_context && Run() && (NotifyPostConvert() || Stop("Conversion Stopped - NotifyPostConvert failure."));
  started = m_context && m_context->started;
  m_host->EndWorking();
  return done;
}

bool CZTOnlineConvertCapsule::Run() {
  const std::string fi_list = m_host->GetZFIFileName();
  m_context->ZelLog("\nOnline Conversion into: %s\n", m_host->GetFileName());
  m_context->ZelLog("\nFILIST.ZFI: %s\n", fi_list.empty() ? "Not present" : fi_list);

  // The user hears of an unknown version only after agreeing to convert.
  m_version.ask_host = false;
  // The result can be ignored here, since a failure stays in the fatal flag and CheckVersion stops
  // on it.
  ConvertRecordsOfType(m_version);
  m_version.ask_host = true;

  // A false answer means nothing to convert, a user who declined, or a failed read. The first two
  // end the run as a success; the last must fall through to CheckVersion, which reports it.
  if (!AskToConvert() && !m_context->fatal) {
    m_context->ZelLog(
        "   Info: No Conversion necessary - file already at target version number or no data exists.\n");
    return true;
  }
  if (!CheckVersion()) return Stop("No Conversion - Bad Version detected.");
  if (!NotifyPreConvert()) return Stop("Conversion Stopped - NotifyPreConvert failure.");

  m_host->DoWorking(CountRecords());
  m_context->started = true;
  // The host chose to go on, so the run counts as started and successful although no further
  // record is converted. Stop only writes the log line here, and its false is dropped.
  if (m_context->version_status == ZelVersionStatus::kUnknownKeepGoing) {
    Stop("Conversion Stopped - VERSION_UNKNOWN_KEEP_GOING.");
    return true;
  }

  if (!ConvertAllRecords()) return Stop("Conversion Stopped - Error in record conversions.");
  if (!CopyStdMerchantFile()) return Stop("Conversion Stopped - Error copying files.");
  if (!OlBIDRequestList::Exists()) {
    m_context->ZelLog("   Info: No BIDs found.\n");
  } else if (OlBIDRequestList::TheOlBIDRequestList().Save()) {
    m_context->ZelLog("   Info: BIDs found and being saved.\n");
  } else {
    return m_context->ZelError("Unable to save the BIDs.");
  }
  // Reached only when the records, the merchant file and the BIDs have all gone through.
  m_host->AllDone(m_context->accounts_written > 0);
  return true;
}

bool CZTOnlineConvertCapsule::ConvertAllRecords() {
  for (RecordConverter* converter : m_run_table) {
    // The rewrite looks its keys up in the bank map, so it waits until the brand and account
    // converters have had their turn. It must still precede this converter, because from here on
    // records are sought under their older numbers.
    const bool degrades = m_context->needs_degrade && converter->GetRecordType() == kDegradeBefore;
    if (degrades && !DegradeRecords(*m_context)) return false;
    if (!ConvertRecordsOfType(*converter)) return false;
  }
  return m_context->StorePendingTransactions();
}

bool CZTOnlineConvertCapsule::ConvertRecordsOfType(RecordConverter& converter) {
  RZStore& store = converter.GetStore(*m_context);
  const RecordQuery query{converter.GetRecordType()};
  size_t converted = 0;
  const auto convert = [&](RZRecord& record) {
    ++converted;
    return ConvertRecord(converter, record);
  };
  // A converter that does not write into the store it reads can take its records one at a time;
  // for the others the position would be disturbed, so all are read first. Either way, a failed
  // read, a failed conversion and a cancelled run all end up in the fatal flag, which is never
  // cleared here.
  if (converter.LeavesItsStoreAlone()) {
    m_context->fatal |= !VisitRecords(store, query, convert);
  } else {
    std::vector<RZRecord> records = ReadRecords(store, query);
    m_context->fatal |= !std::ranges::all_of(records, convert);
  }
  if (converted == 0 && !m_context->fatal) {
    m_context->ZelLog("QA NOTE: No %s records were converted.\n", converter.GetName());
  }
  return !m_context->fatal;
}

bool CZTOnlineConvertCapsule::ConvertRecord(RecordConverter& converter, RZRecord& record) {
  // Comes before everything else, since both the log line and the check of the body work on the
  // plain record.
  if (!converter.MakePlain(*m_context, record)) return false;
  m_context->ZelLog("%s\n   recType %u, recSize: %ld recNum: %ld \n   recDesc: %s\n", converter.GetName(),
                    ToNumber(record.name.type), record.data.size(), static_cast<int32_t>(record.name.id),
                    MaskedKey(record.name.key));
  if (converter.HasTaggedBody() && (record.data.empty() || !TagItems(record.data).AreWhole())) {
    // Read up to the cut, it would give a record without the fields that were lost.
    std::string name = fmt::format("{} record", converter.GetName());
    if (record.name.id != kAnyId) name += fmt::format(" {}", static_cast<int32_t>(record.name.id));
    if (!record.name.key.empty()) name += fmt::format(" ({})", Trim(MaskedKey(record.name.key)));
    return m_context->ZelError(fmt::format("Unable to read {}: its body {}.", name,
                                           record.data.empty() ? "is empty" : "ends inside an item"));
  }
  if (!converter.Convert(*m_context, record)) return false;
  // The host is asked after the record is converted, so a cancel takes effect between records and
  // leaves none half done.
  if (m_host->Percent(1)) return true;
  m_context->ZelLog("   User canceled.\n");
  return false;
}

bool CZTOnlineConvertCapsule::CopyStdMerchantFile() {
  // Replaces the extension, so "books.zel" leads to "books.RPX" in the same directory.
  const std::filesystem::path merchants =
      std::filesystem::path(m_host->GetFileName()).replace_extension(".RPX");
  // The file is optional, and its absence is a success. The error_code overload keeps a path that
  // cannot be examined from throwing; it is treated like a missing file.
  if (std::error_code ignored; !std::filesystem::exists(merchants, ignored)) return true;
  return m_host->CopyFileA(m_host->GetMerchFilePathname(TheAppFileClass()), merchants.string()) ||
         m_context->ZelError("Error copying standard merchant file.");
}

}  // namespace zentor
