#include "engine/convert/rzstore/rz_store.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>

#include <fmt/format.h>

#include "engine/convert/zcfile/c_cindex.h"
#include "engine/convert/zel_record_types.h"
#include "engine/core/dates.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/host/text_id.h"

namespace zentor {
namespace {

using recorddb::Direction;
using recorddb::Index;

constexpr size_t kMaxOpenFiles = 5;
constexpr std::string_view kNewFileVersion = "1.2";
constexpr std::string_view kRebuildLogName = "data_log.txt";

std::vector<std::shared_ptr<CCindex>> g_open_files;

std::string HeaderText(std::string_view event) {
  return fmt::format("ZEL {}{} on {} {}", kNewFileVersion, event, GetDateString(), GetTimeString());
}

bool IsForward(RZStore::Mode mode) {
  return mode == RZStore::Mode::kFirst || mode == RZStore::Mode::kNext;
}

bool MatchesTypeAndKey(const RecordName& name, const RecordQuery& query) {
  if (name.type != query.type) return false;
  return !query.key ||
         (query.match == KeyMatch::kPrefix ? name.key.starts_with(*query.key) : name.key == query.key);
}

bool MatchesId(const RecordName& name, const RecordQuery& query) {
  return query.id == kAnyId || name.id == query.id;
}

RecordQuery RecordToReplace(const RecordName& name, ZEB_SEARCH_METHOD method) {
  using enum ZEB_SEARCH_METHOD;
  RecordQuery query{name.type};
  if (method == kReplaceById || method == kReplaceByIdAndKey) query.id = name.id;
  if (method == kReplaceByKey || method == kReplaceByIdAndKey) query.key = name.key;
  return query;
}

}  // namespace

struct RZStore::IdRange {
  RecordType counter;
  int32_t first;
  int32_t last;
  int32_t most_at_once;
  int32_t raise_limit;  // A used id from here on is taken to be from before the ids last started over.
};

const RZStore::IdRange RZStore::kPaymentIds{zel::kNextPaymentId, 1, 29'999, 10'000, 15'000};
const RZStore::IdRange RZStore::kTransferIds{zel::kNextTransferId, 30'000, 31'999, 1'000, 30'999};

RZStore::RZStore(std::string_view path) {
  Open(path);
}

bool RZStore::Open(std::string_view path) {
  if (IsOpen()) return true;
  m_path = std::string(path);
  m_search.reset();
  for (const std::shared_ptr<CCindex>& file : g_open_files) {
    if (file->GetPath() == m_path) m_file = file;
  }
  if (IsOpen()) return true;
  if (g_open_files.size() == kMaxOpenFiles) return false;

  const auto file = std::make_shared<CCindex>(m_path);
  const bool existed = file->OpenFile().IsOk();
  if (!existed && !(file->CreateFile().IsOk() && file->SetCustomData(HeaderText("  Created")).IsOk())) {
    return false;
  }
  m_file = g_open_files.emplace_back(file);
  return existed ||
         PutRecord({zel::kFileVersion, 0, std::string(kNewFileVersion)}, {}, ZEB_SEARCH_METHOD::kAdd);
}

bool RZStore::IsOpen() const {
  return !m_file.expired();
}

bool RZStore::Close() {
  const std::shared_ptr<CCindex> file = m_file.lock();
  std::erase(g_open_files, file);
  return file && file->CloseFile().IsOk();
}

void RZStore::CloseAll() {
  g_open_files.clear();
}

bool RZStore::Moved(CindexStatus status) {
  using enum CindexStatus::Code;
  const CindexStatus::Code code = status.GetCode();
  if (code == kOk || code == kAfterKey || code == kBeforeKey) return true;
  if (code != kEndOfIndex) m_failed = true;
  return false;
}

RZStore::Mode RZStore::Resolve(Mode mode) const {
  if (m_search) return mode;
  return IsForward(mode) ? Mode::kFirst : Mode::kLast;
}

bool RZStore::StartSearch(CCindex& file, const RecordQuery& query, bool forward) {
  m_search = query.id != kAnyId && !query.key ? Index::kId : Index::kKey;
  RZRecord place{{query.type, query.id, query.key.value_or("")}};
  if (!forward && (!query.key || query.match == KeyMatch::kPrefix)) {
    place.name.key.append(kMaxKeyLength, '\xFF');  // After every key that begins like this one.
  }
  return Moved(
      file.FindRecord(CCindex::SetKey(*m_search, place.ToRow()),
                      forward ? recorddb::FindMethod::kAtOrAfter : recorddb::FindMethod::kAtOrBefore));
}

std::optional<RZRecord> RZStore::GetRecord(const RecordQuery& query, Mode mode) {
  const std::shared_ptr<CCindex> file = m_file.lock();
  if (!file) return std::nullopt;
  mode = Resolve(mode);
  const bool forward = IsForward(mode);
  const auto step = [&] {
    return Moved(file->NextRecord(*m_search, forward ? Direction::kNext : Direction::kPrevious));
  };

  const bool starts = mode == Mode::kFirst || mode == Mode::kLast;
  for (bool moved = starts ? StartSearch(*file, query, forward) : step(); moved; moved = step()) {
    std::optional<RZRecord> record = ReadCurrentRecord();
    if (!record) break;
    const bool id_matches = MatchesId(record->name, query);
    const bool key_matches = MatchesTypeAndKey(record->name, query);
    if (id_matches && key_matches) return record;
    if (!(m_search == Index::kId ? id_matches : key_matches)) break;  // The index has passed every match.
  }
  return std::nullopt;
}

bool RZStore::FindRecord(const RecordQuery& query, Mode mode) {
  return GetRecord(query, mode).has_value();
}

std::optional<std::vector<RZRecord>> RZStore::GetRecords(const RecordQuery& query) {
  std::vector<RZRecord> records;
  for (auto record = GetRecord(query); record; record = GetRecord(query, Mode::kNext)) {
    records.push_back(std::move(*record));
  }
  if (m_failed || !IsOpen()) return std::nullopt;
  return records;
}

std::optional<RZRecord> RZStore::ReadCurrentRecord() {
  const std::shared_ptr<CCindex> file = m_file.lock();
  if (recorddb::Row row; file && file->ReadRecord(row).IsOk()) {
    RZRecord record = RZRecord::FromRow(std::move(row));
    if (record.name.key.size() <= kMaxKeyLength && record.data.size() <= RZRecord::kMaxDataSize) {
      return record;
    }
  }
  m_failed = true;
  return std::nullopt;
}

std::optional<RecordStep> RZStore::NextRecord(Mode mode) {
  constexpr Direction kDirectionOfMode[] = {Direction::kFirst, Direction::kNext, Direction::kPrevious,
                                            Direction::kLast};
  const std::shared_ptr<CCindex> file = m_file.lock();
  if (!file) return std::nullopt;
  const CindexStatus status = file->NextRecord(Index::kKey, kDirectionOfMode[ToNumber(Resolve(mode))]);
  if (status.GetCode() == CindexStatus::Code::kEndOfIndex) {
    m_search.reset();
    return RecordStep{.at_end = true};
  }
  m_search = Index::kKey;
  const std::optional<RZRecord> record = Moved(status) ? ReadCurrentRecord() : std::nullopt;
  if (!record) return std::nullopt;
  return RecordStep{.name = record->name, .size = static_cast<uint32_t>(record->data.size())};
}

bool RZStore::PutRecord(const RecordName& name, ByteSpan data, ZEB_SEARCH_METHOD method) {
  const std::shared_ptr<CCindex> file = m_file.lock();
  if (!file || name.key.size() > kMaxKeyLength || data.size() > RZRecord::kMaxDataSize) return false;
  const bool replaces = method == ZEB_SEARCH_METHOD::kRewriteCurrent ||
                        (method != ZEB_SEARCH_METHOD::kAdd && FindRecord(RecordToReplace(name, method)));
  const recorddb::Row row = RZRecord{name, {data.begin(), data.end()}}.ToRow();
  return (replaces ? file->UpdateRecord(row) : file->AddRecord(row)).IsOk();
}

bool RZStore::DeleteRecord(const RecordQuery& query, Mode mode) {
  return FindRecord(query, mode) && DeleteCurrentRecord();
}

bool RZStore::DeleteCurrentRecord() {
  return IsOpen() && m_file.lock()->DeleteRecord().IsOk();
}

bool RZStore::Check() {
  return IsOpen() && m_file.lock()->CheckFile().IsOk();
}

std::string RZStore::Damage() {
  if (!IsOpen()) return "it is not open";
  std::string damage;
  std::ignore = m_file.lock()->CheckFile(damage);
  return damage;
}

int32_t RZStore::CountRecords() {
  int32_t count = 0;
  for (auto step = NextRecord(Mode::kFirst); step && !step->at_end; step = NextRecord(Mode::kNext)) ++count;
  return count;
}

bool RZStore::Validate() {
  OpenRebuildLog(m_path);
  const bool sound = Check();
  m_failed = false;
  m_validated_count = CountRecords();
  return sound && !m_failed;
}

// Gives the number of records that the new file holds once it is closed.
int32_t RZStore::CopyRecordsTo(const std::string& path) {
  std::remove(path.c_str());
  RZStore copy(path);
  copy.DeleteRecord({zel::kFileVersion});  // This file's own version says whether its records are scrambled.
  int32_t count = 0;
  for (auto step = NextRecord(Mode::kFirst); step && !step->at_end; step = NextRecord(Mode::kNext)) {
    const std::optional<RZRecord> record = ReadCurrentRecord();
    if (record && copy.PutRecord(record->name, record->data, ZEB_SEARCH_METHOD::kAdd)) ++count;
  }
  return copy.Close() ? count : 0;
}

bool RZStore::ReplaceFileWith(const std::string& path) {
  const bool replaced = Close() && std::rename(path.c_str(), m_path.c_str()) == 0;
  return Open(m_path) && replaced;
}

bool RZStore::Rebuild(const std::string& old_path, const std::string& new_path,
                      const std::string& work_path) {
  OpenRebuildLog(m_path);
  const bool was_open = IsOpen();
  bool damaged = !Close();
  {
    CCindex file(m_path);
    damaged |= !file.BuildFile(old_path, work_path).IsOk();
    damaged |= !file.CloseFile().IsOk();
  }
  if (std::error_code ignored; std::filesystem::exists(m_path, ignored)) Open(m_path);

  m_failed = false;
  const int32_t readable = CountRecords();
  damaged |= readable != m_validated_count;
  m_validated_count = std::max(m_validated_count, readable);

  int32_t rebuilt = IsOpen() ? CopyRecordsTo(new_path) : 0;
  if (rebuilt > 0 && !ReplaceFileWith(new_path)) rebuilt = 0;
  std::remove(new_path.c_str());

  const int32_t missing = m_validated_count - rebuilt;
  if (!was_open && rebuilt == 0) {
    WriteToRebuildLog(DODGS(TextId::kRebuildFailed));
  } else if (damaged) {
    WriteToRebuildLog(DODGS(TextId::kRebuildDamaged));
  } else if (missing > 0) {
    WriteToRebuildLog(FormatText(TextId::kRebuildRecordsLost, missing));
  } else {
    WriteToRebuildLog(DODGS(m_failed ? TextId::kRebuildRepaired : TextId::kRebuildClean));
  }
  CloseRebuildLog();

  const bool whole = !damaged && missing <= 0;
  const std::string header = HeaderText(whole ? " Rebuilt (OK)" : " Rebuilt (DL)");
  return IsOpen() && m_file.lock()->SetCustomData(header).IsOk() && whole;
}

void RZStore::OpenRebuildLog(std::string_view path) {
  if (m_rebuild_log) return;
  std::error_code ignored;
  const std::filesystem::path log =
      std::filesystem::absolute(path, ignored).replace_filename(kRebuildLogName);
  m_rebuild_log = TheAppClass().NewAppIO(log.string(), "a", /*in_exe_dir=*/false);
  WriteToRebuildLog(DODGS(TextId::kRebuildLogHeading));
}

void RZStore::WriteToRebuildLog(std::string_view text) {
  // The rebuild's outcome does not depend on its log.
  if (m_rebuild_log) std::ignore = m_rebuild_log->Write(text.data(), 1, text.size());
}

bool RZStore::StoreNextId(const IdRange& range, int32_t id) {
  std::array<uint8_t, sizeof id> data;
  StoreLittleEndian(data, id > range.last ? range.first : id);
  return PutRecord({range.counter}, data, ZEB_SEARCH_METHOD::kReplaceByType);
}

std::optional<int32_t> RZStore::ReserveIds(const IdRange& range, int32_t count, int32_t last_used) {
  if (count < 0 || count > range.most_at_once) return std::nullopt;
  if (count == 0) return 0;

  const std::optional<RZRecord> counter = GetRecord({range.counter});
  int32_t next = range.first;
  if (counter && counter->data.size() >= sizeof next) next = LoadLittleEndian<int32_t>(counter->data);
  if (next <= last_used && last_used < range.raise_limit - 1) next = last_used + 1;
  if (next > range.last - count) next = range.first;
  if (!StoreNextId(range, next + count)) return std::nullopt;
  return next;
}

std::optional<int32_t> RZStore::ReservePaymentIds(int32_t count, int32_t last_used) {
  return ReserveIds(kPaymentIds, count, last_used);
}

std::optional<int32_t> RZStore::ReserveTransferIds(int32_t count, int32_t last_used) {
  return ReserveIds(kTransferIds, count, last_used);
}

bool RZStore::SetNextPaymentId(int32_t id) {
  return StoreNextId(kPaymentIds, id);
}

bool RZStore::SetNextTransferId(int32_t id) {
  return StoreNextId(kTransferIds, id);
}

bool RZStore::IsTransferId(int32_t id) {
  return id >= kTransferIds.first && id <= kTransferIds.last;
}

}  // namespace zentor
