/*
 * Keeps a request to a hub bank in a recovery file, decides whether a saved one belongs to this
 * record, and makes it ready to go out again. The file is found by bank and user.
 * CheckTransmission reads it and applies IsOwnRequest; RebuildRequest reads it anew without those
 * checks and puts fresh PIN blocks into the blanked fields. Those blanks also let ReadTransmission
 * tell whether it read the file in the right coding.
 */
#include "engine/session/hub/rpx_error_recovery.h"

#include <array>
#include <optional>

#include "engine/protocol/rpx/rpx_files.h"
#include "engine/protocol/rpx/rpx_layout.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/protocol/send_buff.h"
#include "engine/session/ol_access_info.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using Signon = rpx::Signon;

// Both the least length of a usable request and the number of leading bytes that the checksum
// leaves out.
constexpr size_t kSignonLength = Signon::kSize + rpx::kRecordEnd.size();
constexpr size_t kReadBlockSize = 1024;

// The request must reach the field, since substr throws when the offset lies past the end. Callers
// test BeginsWithSignon first.
std::string_view FieldOf(std::string_view request, rpx::Field field) {
  return request.substr(field.offset, field.width);
}

bool IsBlank(std::string_view field) {
  return TrimString(field).empty();
}

bool BeginsWithSignon(std::string_view request) {
  return request.size() >= kSignonLength && request.starts_with(Signon::kType);
}

// Passes its own offset with each read, so the same open file can be read again from the start in
// another coding. A block of zero bytes ends it; a failed read drops what was gathered.
std::optional<std::string> ReadWhole(AppIO& file, OlFile::Coding coding) {
  std::string bytes;
  std::array<uint8_t, kReadBlockSize> block;
  for (;;) {
    const std::optional<size_t> count = RpxGetBlock(block, static_cast<int32_t>(bytes.size()), file, coding);
    if (!count) return std::nullopt;
    if (*count == 0) return bytes;
    bytes += AsText(std::span(block).first(*count));
  }
}

// Leaves the request untouched and returns false when the PIN cannot be encrypted.
bool PutPin(std::string& request, rpx::Field field, std::string_view user_id, std::string_view pin) {
  const std::optional<RpxPinBlock> block = RpxEncrypt(user_id, pin);
  if (block) request.replace(field.offset, field.width, AsText(*block));
  return block.has_value();
}

}  // namespace

bool RpxErrorRecovery::SaveTransmission(const SendBuff& request) {
  return RpxWriteErrRecoveryData(GetBank(), GetUserID(), request.Bytes());
}

void RpxErrorRecovery::DeleteTransmission() {
  RpxDeleteErrRecoveryFile(GetBank(), GetUserID());
}

int32_t RpxErrorRecovery::Checksum(ByteSpan request) {
  // A request too short to hold a sign-on record gets kNoChecksum instead of a sum.
  return request.size() < kSignonLength ? kNoChecksum : MaskedSum(request, kSignonLength);
}

int32_t RpxErrorRecovery::ComputeChecksum(const SendBuff& request) const {
  return Checksum(request.Bytes());
}

TransmissionCheck RpxErrorRecovery::ReadTransmission(std::string& request) const {
  const std::unique_ptr<AppIO> file = RpxOpenErrRecoveryFile(GetBank(), GetUserID(), /*create=*/false);
  if (!file) return TransmissionCheck::kNoFile;

  // Earlier versions did not scramble the file.
  std::optional<std::string> saved = ReadWhole(*file, OlFile::Coding::kScrambled);
  // Text read in the wrong coding shows itself by lacking the sign-on type or the blank PIN field.
  // The plain reading is not tested here, so kUsable means only that the file could be read.
  if (saved && !(BeginsWithSignon(*saved) && IsBlank(FieldOf(*saved, Signon::kPin)))) {
    saved = ReadWhole(*file, OlFile::Coding::kPlain);
  }
  if (!saved) return TransmissionCheck::kUnreadable;
  request = std::move(*saved);
  return TransmissionCheck::kUsable;
}

bool RpxErrorRecovery::IsOwnRequest(std::string_view request) const {
  if (!BeginsWithSignon(request) || !IsBlank(FieldOf(request, Signon::kSecrets))) return false;
  if (FieldOf(request, Signon::kAppId) != RpxAppID(GetBank())) return false;

  // An upgrade skips the comparison of session time and bank number; the other tests still apply.
  if (!IsUpgrade()) {
    // As texts, because a local time is ambiguous in the hour in which the clocks go back.
    if (FieldOf(request, Signon::kTime) != RpxTimeText(GetSessionTime())) return false;
    if (LeadingNumber(FieldOf(request, Signon::kFid)) != EBCache::MapBIDToFID(GetBank())) return false;
  }

  // The request holds only the digits of the user id under which the accounts are set up.
  const std::string_view digits = FieldOf(request, Signon::kUserId);
  // Where the record's user id comes down to the same digits, it is used in its own form, as the
  // accounts may be stored under that; otherwise the digits themselves are looked up.
  const std::string_view user_id = RpxCleanSSN(GetUserID()) == digits ? GetUserID() : digits;
  const std::optional<std::string> bank_name = EBCache::MapBIDToBankName(GetBank());
  if (!bank_name || !EBCache::AcctsExistForSSN(user_id, *bank_name)) return false;

  // A record without a checksum passes on the tests above alone.
  return GetChecksum() == kNoChecksum || GetChecksum() == Checksum(AsBytes(request));
}

TransmissionCheck RpxErrorRecovery::CheckTransmission() {
  std::string request;
  const TransmissionCheck read = ReadTransmission(request);
  if (read != TransmissionCheck::kUsable) return read;
  // kDamaged covers any failed test, so it can also mean an intact request that belongs to another
  // session.
  return IsOwnRequest(request) ? TransmissionCheck::kUsable : TransmissionCheck::kDamaged;
}

EBStatus RpxErrorRecovery::RebuildRequest(SendBuff& out, const OlAccessInfo& access,
                                          TimeValue& session_time) {
  if (!Get(RECOVERY_READ_DESC::kByBank)) return EBStatus::kNoRecoveryRecord;

  std::string request;
  // The chain stops at the first failure and writes to the buffer last, so a PIN that cannot be
  // placed leaves the buffer unwritten. Without a new PIN, that field stays as it was saved.
  const bool rebuilt = ReadTransmission(request) == TransmissionCheck::kUsable && BeginsWithSignon(request) &&
                       PutPin(request, Signon::kPin, access.GetUserID(), access.GetPin()) &&
                       (access.GetNewPin().IsEmpty() ||
                        PutPin(request, Signon::kNewPin, access.GetUserID(), access.GetNewPin())) &&
                       out.WriteRaw(AsBytes(request)) == RPX_RETCD::kOk;
  if (!rebuilt) return EBStatus::kCannotWriteRequest;

  // The session takes over the time of the saved request, and keeps the caller's value if that
  // text cannot be read.
  session_time = RPXStringToTime(FieldOf(request, Signon::kTime)).value_or(session_time);
  SetServiceLetter(request[Signon::kService.offset]);
  return EBStatus::kOk;
}

}  // namespace zentor
