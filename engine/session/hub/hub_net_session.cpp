/*
 * Frames a body for the hub as lines of text followed by the body itself, and screens what comes
 * back. WrapRequest encodes the body first and stores the encoded size, because WriteRequestHeader
 * prints that size in its last line. WriteRequestBody passes the send buffer through WrapRequest.
 * On return, HandleResponse lets the base session see an answer only once CheckHubReply has given
 * kOk.
 */
#include "engine/session/hub/hub_net_session.h"

#include <fmt/format.h>

#include "engine/host/app_session.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/protocol/send_buff.h"
#include "engine/session/hub/hub_reply.h"
#include "engine/session/hub/rpx_error_recovery.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/net/oe_encode.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr uint16_t kFirstVersionWithApplication = 1;
constexpr uint16_t kFirstEncodedVersion = 2;
constexpr size_t kAppIdLength = 5;
constexpr size_t kAppVersionLength = 4;
// The largest size that the header's four hexadecimal digits can state, ffff.
constexpr size_t kMaxBodySize = 65'535;
constexpr FID kLowestFID = 1000;
constexpr FID kHighestFID = 9999;  // Also stands for a bank without a number of four digits.

OEBuffer Encode(ByteSpan body) {
  if (TheAppSession().GetProtocolVersion() < kFirstEncodedVersion) return OEBuffer(AsText(body));
  OEEncode encoder;
  encoder.SetInputData(AsText(body));
  return encoder.GetOutputData();
}

// Blank lines before the size: none for version 0, five for version 1, four for version 2, and
// five from version 3 on. Version 2's number line takes the place of one, so versions 1 and 2 both
// come to ten header lines.
int ReservedLines(uint16_t version) {
  if (version < kFirstVersionWithApplication) return 0;
  return version == kFirstEncodedVersion ? 4 : 5;
}

}  // namespace

std::unique_ptr<ErrorRecovery> HubNetSession::CreateErrorRecovery() {
  return std::make_unique<RpxErrorRecovery>(GetBID());
}

std::string HubNetSession::GetFIDText() const {
  const FID fid = EBCache::MapHandleToFID(EBCache::MapBIDToHandle(GetBID()));
  // 1234 is written as it is; 123 or 12345 becomes 9999.
  return std::to_string(fid >= kLowestFID && fid <= kHighestFID ? fid : kHighestFID);
}

void HubNetSession::WriteRequestHeader(OEBuffer& request) {
  const auto write_line = [&](std::string_view line) { request.Write(fmt::format("{}\r\n", line)); };
  AppSession& host = TheAppSession();
  const uint16_t version = host.GetProtocolVersion();
  if (version < kFirstEncodedVersion) ConnLog(LogLevel::kNotice, "Using protocol version {}", version);

  if (version >= kFirstVersionWithApplication) {
    write_line(Cut(host.GetAppID(GetBID()), kAppIdLength));
    write_line(Cut(host.GetAppVersion(GetBID()), kAppVersionLength));
  }
  write_line(GetFIDText());
  write_line(GetServiceText());
  if (version >= kFirstEncodedVersion) write_line(std::to_string(version));
  for (int line = 0; line < ReservedLines(version); ++line) write_line({});
  // A body of 300 encoded bytes gives "012c".
  write_line(fmt::format("{:04x}", GetRequestSize()));
}

bool HubNetSession::FitsInRequest(ByteSpan body) {
  // The plain size is tested first, so an oversized body is not encoded at all.
  return body.size() <= kMaxBodySize && Encode(body).GetBufferSize() <= kMaxBodySize;
}

void HubNetSession::WrapRequest(OEBuffer& request, ByteSpan body) {
  OEBuffer encoded = Encode(body);
  m_request_size = encoded.GetBufferSize();
  WriteRequestHeader(request);
  request.Write(encoded.View());
  encoded.Clear();
}

void HubNetSession::WriteRequestBody(OEBuffer& request) {
  WrapRequest(request, GetSendBuff()->Bytes());
}

EBStatus HubNetSession::HandleResponse(OEBuffer& answer) {
  const EBStatus status = CheckHubReply(answer);
  return status == EBStatus::kOk ? NetSession::HandleResponse(answer) : status;
}

}  // namespace zentor
