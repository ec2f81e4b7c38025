#include "engine/session/ofx/ofx_error_recovery.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/ol_crc32.h"
#include "engine/protocol/ofx/oe_send_buff.h"
#include "engine/protocol/ofx/ofx_files.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/queue/queue_types.h"
#include "engine/session/ol_access_info.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/objects/oe_file.h"

namespace zentor {
namespace {

enum class RequestTag : uint16_t {
  kItemType = 200,
  kItemId = 201,
  kTransUidCrc = 202,
  kRequest = 210,  // Holds the other three.
};

uint32_t CrcOf(std::string_view trans_uid) {
  constexpr uint32_t kStart = 0xFFFFFFFF;
  return OlCRC32::Update(kStart, AsBytes(trans_uid));
}

template <typename T>
T FieldOf(const TagItems& fields, RequestTag tag) {
  const std::optional<TagItem> item = fields.Find(tag);
  return item ? item->Get<T>() : T{};
}

// The saved sign-on has a masked PIN, and a session cookie that may be stale.
bool ReplaceSignOn(OEFileRq& file, std::string_view pin) {
  auto* set = dynamic_cast<OEMessageSetRq*>(OFXFindDataObj(&file, OETagID::kSignOnMsgsRqV1));
  const OESignOnRq* saved = set != nullptr ? set->GetSignOnRq() : nullptr;
  if (saved == nullptr) return false;

  std::unique_ptr<OESignOnRq> fresh = TheOEDataObjFactory().NewSignOnRq();
  fresh->SetDtClient(saved->GetDtClient());
  fresh->SetUserId(saved->GetUserId());
  fresh->SetUserPass(pin);
  fresh->SetClientUId(saved->GetClientUId());
  fresh->SetLanguage(saved->GetLanguage());
  fresh->SetAppId(saved->GetAppId());
  fresh->SetAppVer(saved->GetAppVer());
  if (const OEFI* fi = saved->GetFI()) fresh->SetChild(OETagID::kFi, fi->Clone());
  set->SetSignOnRq(std::move(fresh));
  return true;
}

// Without a new PIN a saved change would make the mask the user's PIN.
bool ReplaceNewPin(OEFileRq& file, std::string_view new_pin) {
  auto* change = dynamic_cast<OEPinChangeRq*>(OFXFindDataObj(&file, OETagID::kPinChRq));
  if (change == nullptr) return new_pin.empty();
  change->SetNewUserPass(new_pin);
  return !new_pin.empty();
}

}  // namespace

void OfxErrorRecovery::AddRequestItem(uint16_t item_type, uint32_t item_id, std::string_view trans_uid) {
  m_requests.push_back({std::string(trans_uid), item_type, item_id, CrcOf(trans_uid)});
}

std::optional<std::string> OfxErrorRecovery::FindRequestItem(uint16_t item_type, uint32_t item_id) const {
  const auto request = std::find_if(m_requests.begin(), m_requests.end(), [&](const OfxRequestItem& each) {
    return each.item_type == item_type && each.item_id == item_id;
  });
  if (request == m_requests.end() || request->trans_uid.empty()) return std::nullopt;
  return request->trans_uid;
}

bool OfxErrorRecovery::SaveTransmission(const SendBuff& request) {
  return OFXWriteErrRecoveryData(GetBank(), GetUserID(), AsText(request.Bytes()));
}

void OfxErrorRecovery::DeleteTransmission() {
  OFXDeleteErrRecoveryFile(GetBank(), GetUserID());
}

EBStatus OfxErrorRecovery::RebuildRequest(SendBuff& out, const OlAccessInfo& access,
                                          TimeValue& session_time) {
  if (!Get(RECOVERY_READ_DESC::kByBank)) return EBStatus::kNoRecoveryRecord;
  if (IsPinChangeInProgress() && access.GetNewPin().IsEmpty()) return EBStatus::kCannotWriteRequest;

  OEBuffer saved;
  OEFileRq file;
  if (!OFXReadErrRecoveryFile(GetBank(), GetUserID(), saved) ||
      ParseOFXFile(saved.View(), file) != EBStatus::kOk) {
    return EBStatus::kCannotWriteRequest;
  }
  RestoreTransUIDs(file);
  if (!ReplaceSignOn(file, access.GetPin()) || !ReplaceNewPin(file, access.GetNewPin())) {
    return EBStatus::kCannotWriteRequest;
  }

  OEBuilder builder;
  builder.SetOutputMode(OESendBuff::BuilderModeOf(OFXOutputModeFor(GetBank())));
  OEBuffer rebuilt;
  const bool written = builder.Build(rebuilt, file) && out.WriteRaw(rebuilt.Bytes()) == RPX_RETCD::kOk;
  rebuilt.Clear();
  if (!written) return EBStatus::kCannotWriteRequest;

  SetServiceLetter(ToNumber(ServiceLetter::kAny));
  SetNewRecoveryID(file.GetHeader(OEHeader::kNewFileUid));
  session_time = GetSessionTime();
  return EBStatus::kOk;
}

void OfxErrorRecovery::RestoreTransUIDs(const OEDataObj& object) {
  const auto* transaction = object.As<OETransRq>();
  if (transaction == nullptr) {
    for (const auto& child : object.Children()) RestoreTransUIDs(*child);
  } else if (transaction->GetActualTrans() != nullptr) {
    const OEString& uid = transaction->GetTransUserID();
    if (OfxRequestItem* request = FindByCrc(CrcOf(uid))) request->trans_uid = uid.Str();
  }
}

TransmissionCheck OfxErrorRecovery::CheckTransmission() {
  OEBuffer saved;
  if (!OFXReadErrRecoveryFile(GetBank(), GetUserID(), saved)) return TransmissionCheck::kUnreadable;
  OEFileRq file;
  if (ParseOFXFile(saved.View(), file) != EBStatus::kOk) return TransmissionCheck::kDamaged;
  // The saved file is masked already; summing it as it stands also accepts one that an older mask wrote.
  const bool intact = GetChecksum() == kNoChecksum || GetChecksum() == MaskedSum(AsBytes(saved.View()));
  return intact ? TransmissionCheck::kUsable : TransmissionCheck::kDamaged;
}

int32_t OfxErrorRecovery::ComputeChecksum(const SendBuff& request) const {
  return ChecksumOf(AsText(request.Bytes()));
}

// Masking twice changes nothing, so a request and its saved file give the same sum.
int32_t OfxErrorRecovery::ChecksumOf(std::string_view request) {
  return MaskedSum(AsBytes(OFXHideUserPass(request)));
}

void OfxErrorRecovery::AddNestedTagReEncryption(TagBuff& record) {
  ByteSpan fields;
  if (record.Read(fields) == TAGBUFF_RETCD::kOk) ReadRequestItem(TagItems(fields));
}

bool OfxErrorRecovery::ReadRecordTag(const TagItem& item) {
  if (ErrorRecovery::ReadRecordTag(item)) return true;
  if (!item.Is(RequestTag::kRequest)) return false;
  ReadRequestItem(item.Nested());
  return true;
}

void OfxErrorRecovery::ReadRequestItem(const TagItems& fields) {
  const OfxRequestItem request{.item_type = FieldOf<uint16_t>(fields, RequestTag::kItemType),
                               .item_id = FieldOf<uint32_t>(fields, RequestTag::kItemId),
                               .trans_uid_crc = FieldOf<uint32_t>(fields, RequestTag::kTransUidCrc)};
  const bool whole = request.item_type != 0 && request.item_id != 0 && request.trans_uid_crc != 0;
  if (whole && FindByCrc(request.trans_uid_crc) == nullptr) m_requests.push_back(request);
}

OfxRequestItem* OfxErrorRecovery::FindByCrc(uint32_t crc) {
  const auto request = std::find_if(m_requests.begin(), m_requests.end(),
                                    [crc](const OfxRequestItem& each) { return each.trans_uid_crc == crc; });
  return request != m_requests.end() ? &*request : nullptr;
}

void OfxErrorRecovery::AddToTagBuff(TagBuff& body) const {
  if (IsFinished()) return;
  for (const OfxRequestItem& request : m_requests) {
    TagBuff fields;
    fields.Write(RequestTag::kItemType, request.item_type);
    fields.Write(RequestTag::kItemId, request.item_id);
    fields.Write(RequestTag::kTransUidCrc, request.trans_uid_crc);
    body.WriteNested(RequestTag::kRequest, fields);
  }
}

}  // namespace zentor
