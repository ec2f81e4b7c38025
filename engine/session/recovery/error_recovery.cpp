#include "engine/session/recovery/error_recovery.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

enum class RecoveryTag : uint16_t {
  kSessionTime = 0,
  kServiceType = 1,  // Only in older records.
  kStatus = 2,
  kUserID = 3,
  kBank = 5,
  kUpgrade = 6,
  kChecksum = 7,
  kURL = 8,
  kSignonRealm = 9,
  kOldRecoveryID = 10,
  kServices = 15,
  kPinChange = 16,
  kTurnedAway = 17,
};

struct StatusRange {
  int32_t first;
  int32_t last;
};

// Ranges of EBStatus, which also cover values that only hosts and older versions produce.
constexpr std::array<StatusRange, 10> kStatusesWithoutRecovery{
    {{4, 4}, {12, 12}, {30, 43}, {50, 72}, {74, 74}, {76, 77}, {92, 95}, {99, 99}, {149, 149}, {240, 249}}};

// For the bytes at even and at odd offsets.
constexpr std::array<uint8_t, 2> kChecksumMasks{0x5A, 0xC3};

std::string UserKey(ZEB& store, std::string_view user_id) {
  return user_id.empty() ? std::string() : store.EncryptPIIString(user_id);
}

bool IsUnfinished(const StoredRecord& record) {
  const std::optional<TagItem> status = record.Items().Find(RecoveryTag::kStatus);
  return status && status->Get(SessionXmitStatus::kFinished) != SessionXmitStatus::kFinished;
}

std::optional<StoredRecord> LoadPreferringUnfinished(ZEB& store, const RecordQuery& query) {
  std::vector<StoredRecord> records = store.LoadAll(query);
  if (records.empty()) return std::nullopt;
  const auto unfinished = std::ranges::find_if(records, IsUnfinished);
  return std::move(unfinished != records.end() ? *unfinished : records.front());
}

}  // namespace

ErrorRecovery::ErrorRecovery(std::string_view bank_name, std::string_view user_id)
    : m_bank(EBCache::MapBankNameToBID(bank_name)), m_user_id(user_id) {}

bool ErrorRecovery::BeginRecoverySession(TimeValue session_time, const SendBuff* request, bool upgrade) {
  m_checksum = request != nullptr ? ComputeChecksum(*request) : kNoChecksum;
  m_session_time = session_time;
  m_upgrade = upgrade;
  m_turned_away = false;
  m_status = SessionXmitStatus::kInProgress;
  return Put();
}

bool ErrorRecovery::EndRecoverySession(EBStatus failure) {
  if (!NeedsErrorRecovery(failure)) return ClearRecovery();
  m_turned_away = failure == EBStatus::kHttpRequestRefused;
  m_status = SessionXmitStatus::kNeedsRecovery;
  return Put();
}

bool ErrorRecovery::ClearRecovery() {
  m_status = SessionXmitStatus::kFinished;
  if (!Put()) return false;
  DeleteTransmission();
  return true;
}

bool ErrorRecovery::NeedsErrorRecovery(EBStatus failure) {
  return std::ranges::none_of(kStatusesWithoutRecovery, [number = ToNumber(failure)](StatusRange range) {
    return range.first <= number && number <= range.last;
  });
}

bool ErrorRecovery::Put() {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return false;
  const RecordName name{RecordType::kErrorRecovery, ToRecordId(m_bank), RecordKey(*store)};

  TagBuff body;
  if (m_session_time != 0) {
    WriteFields(*store, body);
  } else {
    const std::optional<StoredRecord> stored = store->Load({name.type, name.id, name.key});
    if (!stored) return false;
    for (const TagItem& item : stored->Items()) {
      if (!item.Is(RecoveryTag::kStatus)) body.Write(item);
    }
  }
  AddToTagBuff(body);
  body.Write(RecoveryTag::kStatus, m_status);
  return store->Save(name, body, ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
}

void ErrorRecovery::WriteFields(ZEB& store, TagBuff& body) const {
  body.WriteTime(RecoveryTag::kSessionTime, m_session_time);
  body.Write(RecoveryTag::kServices, m_services);
  body.Write(RecoveryTag::kUserID, store.EncryptPIIString(m_user_id));
  body.Write(RecoveryTag::kBank, m_bank);
  body.WriteFlag(RecoveryTag::kUpgrade, m_upgrade);
  body.Write(RecoveryTag::kChecksum, m_checksum);
  body.Write(RecoveryTag::kURL, m_url);
  body.Write(RecoveryTag::kSignonRealm, m_signon_realm);
  body.Write(RecoveryTag::kOldRecoveryID, m_old_recovery_id);
  body.WriteFlag(RecoveryTag::kPinChange, m_pin_change_in_progress);
  body.WriteFlag(RecoveryTag::kTurnedAway, m_turned_away);
}

std::string ErrorRecovery::RecordKey(ZEB& store) const {
  return m_record_key ? *m_record_key : UserKey(store, m_user_id);
}

bool ErrorRecovery::Get(RECOVERY_READ_DESC which) {
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return false;

  RecordQuery query{RecordType::kErrorRecovery, kAnyId, std::nullopt};
  if (which != RECOVERY_READ_DESC::kAny) query.id = ToRecordId(m_bank);
  if (which == RECOVERY_READ_DESC::kByBankAndUser || m_record_key || !m_user_id.empty()) {
    query.key = RecordKey(*store);
  }
  const std::optional<StoredRecord> record = LoadPreferringUnfinished(*store, query);
  if (!record) return false;

  m_checksum = kNoChecksum;
  for (const TagItem& item : record->Items()) ReadRecordTag(item);
  m_record_key = record->name.key;
  return true;
}

bool ErrorRecovery::GetByKey(std::string_view key) {
  const std::optional<std::string> before = std::exchange(m_record_key, std::string(key));
  if (Get(RECOVERY_READ_DESC::kByBankAndUser)) return true;
  m_record_key = before;
  return false;
}

std::vector<std::string> ErrorRecovery::UnfinishedRecordKeys(BID bank) {
  std::vector<std::string> keys;
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return keys;
  for (const StoredRecord& record : store->LoadAll({RecordType::kErrorRecovery, ToRecordId(bank)})) {
    if (IsUnfinished(record)) keys.push_back(record.name.key);
  }
  return keys;
}

bool ErrorRecovery::GetFromUnEncryptedTagBuff(const TagBuff& body) {
  m_checksum = kNoChecksum;
  bool recognised = false;
  for (const TagItem& item : body.Items()) {
    if (ReadUnencryptedRecordTag(item)) {
      recognised = true;
    } else {
      ReadRecordTag(item);
    }
  }
  return recognised;
}

bool ErrorRecovery::ReadRecordTag(const TagItem& item) {
  if (!item.Is(RecoveryTag::kUserID)) return ErrorRecovery::ReadUnencryptedRecordTag(item);

  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  if (!store) return false;
  m_user_id = store->DecryptPIIString(item.Text());
  return true;
}

bool ErrorRecovery::ReadUnencryptedRecordTag(const TagItem& item) {
  switch (item.Tag<RecoveryTag>()) {
    case RecoveryTag::kSessionTime: m_session_time = item.Get<uint32_t>(); return true;
    case RecoveryTag::kServiceType: AddRecoveryType(item.Get<SERVICE_TYPE>()); return true;
    case RecoveryTag::kStatus: item.Read(m_status); return true;
    case RecoveryTag::kUserID: item.Read(m_user_id); return true;
    case RecoveryTag::kBank: item.Read(m_bank); return true;
    case RecoveryTag::kUpgrade: item.Read(m_upgrade); return true;
    case RecoveryTag::kChecksum: item.Read(m_checksum); return true;
    case RecoveryTag::kURL: item.Read(m_url); return true;
    case RecoveryTag::kSignonRealm: item.Read(m_signon_realm); return true;
    case RecoveryTag::kOldRecoveryID: item.Read(m_old_recovery_id); return true;
    case RecoveryTag::kServices: item.Read(m_services); return true;
    case RecoveryTag::kPinChange: item.Read(m_pin_change_in_progress); return true;
    case RecoveryTag::kTurnedAway: item.Read(m_turned_away); return true;
  }
  return false;
}

void ErrorRecovery::FillRecoveryInfo(RecoveryInfo& info) const {
  info.SetBankName(EBCache::MapBIDToBankName(m_bank).value_or(""));
  info.SetURL(m_url);
  info.SetUserID(m_user_id);
  info.SetSignonRealm(m_signon_realm);
  info.SetServices(m_services);
  info.SetPinChangeInProgress(m_pin_change_in_progress);
  info.SetTurnedAway(m_turned_away);
  info.SetRecordKey(m_record_key.value_or(""));
}

void ErrorRecovery::AddRecoveryType(SERVICE_TYPE service) {
  switch (service) {
    case SERVICE_TYPE::kBanking:
    case SERVICE_TYPE::kInvestment:
    case SERVICE_TYPE::kCreditCard:
    case SERVICE_TYPE::kDataSync: return AddRecoveryType(RecoveryServices::kBanking);
    case SERVICE_TYPE::kBillPay:
    case SERVICE_TYPE::kPrelimBillPay: return AddRecoveryType(RecoveryServices::kBillPay);
    default: return;
  }
}

int32_t ErrorRecovery::MaskedSum(ByteSpan request, size_t first) {
  uint32_t sum = 0;
  for (size_t i = first; i < request.size(); ++i) {
    sum += static_cast<uint8_t>(request[i] ^ kChecksumMasks[i % 2]);
  }
  return static_cast<int32_t>(sum);
}

}  // namespace zentor
