/*
 * Passes the engine's record operations on to the store that the host makes, and adds reads that
 * copy, loops over matches and a checked save. The constructor asks for the store once and keeps
 * it for the object's life. It can be null, so each forwarding method tests it first and otherwise
 * does nothing or returns a fixed fallback. LoadAll runs on Walk, whose steps call Load, which
 * calls GetRecord, so all of them move the same position in the store.
 */
#include "engine/store/zeb.h"

#include <utility>

#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"

namespace zentor {

ZEB::ZEB(std::string_view file) : m_store(TheAppClass().NewAppStore(file)) {}

ZEB::~ZEB() = default;

// The result owns its key and body, so it stays valid after the store's buffer has been given back
// and the position has moved on.
std::optional<StoredRecord> ZEB::Load(const RecordQuery& query, Position position) {
  std::optional<FetchedRecord> fetched = GetRecord(query, position);
  if (!fetched) return std::nullopt;
  StoredRecord record{{query.type, fetched->id, std::move(fetched->key)},
                      {fetched->body.begin(), fetched->body.end()}};
  // This has to come after the copy above, which reads from the buffer that is freed here.
  FreeBuffer(fetched->body);
  return record;
}

// Each record is copied out because the walk's iterator overwrites its own on the next step. Once
// this returns the walk is over, and the caller may use this ZEB for other lookups while going
// through the result.
std::vector<StoredRecord> ZEB::LoadAll(const RecordQuery& query) {
  std::vector<StoredRecord> records;
  for (const StoredRecord& record : Walk(query)) records.push_back(record);
  return records;
}

// Nothing is read until begin() is called, which starts at the first match. The walker keeps a
// reference to this ZEB, which must therefore outlive the loop.
ZEB::Walker ZEB::Walk(RecordQuery query) {
  return {*this, std::move(query)};
}

ZEB::Walker ZEB::Walk(RecordType type) {
  return Walk(RecordQuery{type});
}

// The check comes first, so a body with a failed write never reaches the store. Callers can thus
// write all their items and test only this result.
bool ZEB::Save(const RecordName& name, const TagBuff& body, ZEB_SEARCH_METHOD method) {
  return body.IsIntact() && PutRecord(name, body.Bytes(), method);
}

bool ZEB::Open(std::string_view file, int16_t mode) {
  return m_store && m_store->Open(file, mode);
}
bool ZEB::Close() {
  return m_store && m_store->Close();
}
void ZEB::LightClose() {
  if (m_store) m_store->LightClose();
}
bool ZEB::Flush() {
  return m_store && m_store->Flush();
}
bool ZEB::Validate() {
  return m_store && m_store->Validate();
}
bool ZEB::Rebuild(std::string_view file, std::string_view work_file, std::string_view log_file) {
  return m_store && m_store->Rebuild(file, work_file, log_file);
}
void ZEB::OpenRebuildLog(std::string_view file) {
  if (m_store) m_store->OpenRebuildLog(file);
}
void ZEB::CloseRebuildLog() {
  if (m_store) m_store->CloseRebuildLog();
}
// Without a store this gives the default limit and not 0, so that a caller still gets a size to
// work with.
uint32_t ZEB::GetMaxStorageRecordSize() const {
  return m_store ? m_store->GetMaxStorageRecordSize() : AppStore::kDefaultMaxRecordSize;
}

bool ZEB::PutRecord(const RecordName& name, ByteSpan body, ZEB_SEARCH_METHOD method) {
  return m_store && m_store->PutRecord(name, body, method);
}
// Unlike Load, this hands on the fetched body without freeing it; the caller does that through
// FreeBuffer.
std::optional<FetchedRecord> ZEB::GetRecord(const RecordQuery& query, Position position) {
  return m_store ? m_store->GetRecord(query, position) : std::nullopt;
}
std::optional<FetchedRecord> ZEB::GetRecord0(const RecordQuery& query, Position position) {
  return m_store ? m_store->GetRecord0(query, position) : std::nullopt;
}
std::optional<FetchedRecord> ZEB::GetRecord2(const RecordQuery& query, Position position) {
  return m_store ? m_store->GetRecord2(query, position) : std::nullopt;
}
bool ZEB::FindRecord(const RecordQuery& query, Position position) {
  return m_store && m_store->FindRecord(query, position);
}
std::optional<RecordStep> ZEB::FindNextRecord(Position position) {
  return m_store ? m_store->FindNextRecord(position) : std::nullopt;
}
std::optional<RecordStep> ZEB::FindNextRecord2(Position position) {
  return m_store ? m_store->FindNextRecord2(position) : std::nullopt;
}
bool ZEB::ReadCurrentRecord(std::span<uint8_t> buffer) {
  return m_store && m_store->ReadCurrentRecord(buffer);
}
bool ZEB::ReadCurrentRecord0(std::span<uint8_t> buffer) {
  return m_store && m_store->ReadCurrentRecord0(buffer);
}
bool ZEB::DeleteRecord(const RecordQuery& query) {
  return m_store && m_store->DeleteRecord(query);
}
bool ZEB::DeleteCurrentRecord() {
  return m_store && m_store->DeleteCurrentRecord();
}
void ZEB::FreeBuffer(std::span<uint8_t> body) {
  if (m_store) m_store->FreeBuffer(body);
}

RPXIdRange ZEB::GetNextRPXId(int16_t count, int32_t highest_in_use) {
  return m_store ? m_store->GetNextRPXId(count, highest_in_use) : RPXIdRange{-1, 0};
}
bool ZEB::SetNextRPXId(int32_t id) {
  return m_store && m_store->SetNextRPXId(id);
}
int32_t ZEB::GetNextRPXModelId(int16_t count, int32_t highest_in_use) {
  return m_store ? m_store->GetNextRPXModelId(count, highest_in_use) : -1;
}
bool ZEB::SetNextRPXModelId(int32_t id) {
  return m_store && m_store->SetNextRPXModelId(id);
}
// The fallback here is 0, where GetNextRPXModelId has -1, so one test for a missing store does not
// fit both.
int32_t ZEB::GetNextRPXPayeeId() {
  return m_store ? m_store->GetNextRPXPayeeId() : 0;
}

// Without a store the result is empty and not the text as given, which keeps plain text from
// ending up in a key.
std::string ZEB::EncryptString(std::string_view text, RecordType type) {
  return m_store ? m_store->EncryptString(text, type) : "";
}
std::string ZEB::EncryptPIIString(std::string_view text) {
  return m_store ? m_store->EncryptPIIString(text) : "";
}
std::string ZEB::DecryptPIIString(std::string_view text) {
  return m_store ? m_store->DecryptPIIString(text) : "";
}
std::string ZEB::DecryptString(std::string_view text, RecordType type) {
  return m_store ? m_store->DecryptString(text, type) : "";
}

void ZEB::CloseDataFiles() {
  TheAppFileClass().CloseDataFiles();
}

}  // namespace zentor
