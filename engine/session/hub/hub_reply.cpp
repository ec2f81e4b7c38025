/*
 * Tells a service's answer from the hub's own error text by a reply's first byte, and turns an
 * error text into a status. CheckHubReply hands whatever is not a normal reply, an empty one
 * included, to ProcessHubErrorReply. That logs a masked copy, parses the text into a HubError and
 * has MapHubError look it up in kHubErrors. The table is searched from the top, so the order of
 * its rows is part of the result.
 */
#include "engine/session/hub/hub_reply.h"

#include <algorithm>
#include <vector>

#include "engine/host/app_util.h"
#include "engine/host/conn_log.h"
#include "engine/host/host_text.h"
#include "engine/host/text_id.h"
#include "engine/protocol/rpx/rpx_log.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

// The code, the subcode, the message, and whatever follows them.
constexpr size_t kPiecesOfAnError = 4;

using enum EBStatus;

// One byte wide, and HubReplyBody takes its size as the number of bytes to skip.
constexpr uint8_t kNormalReply = 1;
constexpr size_t kMaxMessageLength = 31;
constexpr size_t kMaxLoggedLength = 1028;

enum class HubCode : int32_t {
  kBadMessage = 100000,
  kServiceUnavailable = 100001,
  kUnknownService = 100002,
  kInternalError = 100003,
  kRoutingFailed = 100004,
  kRelayFailed = 100006,
  kTimedOut = 100007,
  kBackEndFailed = 100008,
};

// A row without a message stands for all of its code's other errors.
struct HubErrorRow {
  HubCode code;
  EBStatus status;
  std::string_view message;
  // Compared only in a row that has a message; the other rows leave it zero.
  int32_t subcode;
};

// The first row that matches counts.
constexpr HubErrorRow kHubErrors[] = {
    {HubCode::kBadMessage, kHubBadMessage},

    {HubCode::kServiceUnavailable, kHubServiceClosed, "EBS", 1},
    {HubCode::kServiceUnavailable, kHubServiceBusy, "EBS", 2},
    {HubCode::kServiceUnavailable, kHubServiceSuspended, "EBS", 3},
    {HubCode::kServiceUnavailable, kHubServiceClosed, "CIS", 1},
    {HubCode::kServiceUnavailable, kHubServiceBusy, "CIS", 2},
    {HubCode::kServiceUnavailable, kHubServiceSuspended, "CIS", 3},
    {HubCode::kServiceUnavailable, kHubServiceUnavailable},

    {HubCode::kUnknownService, kHubUnknownService},
    {HubCode::kInternalError, kHubInternalError},

    {HubCode::kRoutingFailed, kHubRpxRoutingFailed, "RPX", 0},
    {HubCode::kRoutingFailed, kHubRoutingFailed},

    {HubCode::kRelayFailed, kHubCannotReachBank, "RPX", 0},
    {HubCode::kRelayFailed, kHubCannotReachBank, "RPX", 2},
    {HubCode::kRelayFailed, kHubCannotReachBank, "AMEX", 0},
    {HubCode::kRelayFailed, kHubCardServiceFailed, "AMEX", 1},
    {HubCode::kRelayFailed, kHubCannotReachBank, "AMEX", 2},
    {HubCode::kRelayFailed, kHubRelayFailed},

    {HubCode::kTimedOut, kHubTimedOut},

    {HubCode::kBackEndFailed, kHubCannotReachBank, "RPX", 0},
    {HubCode::kBackEndFailed, kHubLostBank, "RPX", 1},
    {HubCode::kBackEndFailed, kHubCannotReachBank, "RPX", 2},
    {HubCode::kBackEndFailed, kHubLostBank, "RPX", 3},
    {HubCode::kBackEndFailed, kHubLostBank, "RPX", 4},
    {HubCode::kBackEndFailed, kHubBankTimedOut, "RPX", 5},
    {HubCode::kBackEndFailed, kHubBankBusy, "RPX", 8},
    {HubCode::kBackEndFailed, kHubBankRefused, "RPX", 9},
    {HubCode::kBackEndFailed, kHubBankFailed, "RPX", 10},
    {HubCode::kBackEndFailed, kHubBankFailed, "RPX", 11},
    {HubCode::kBackEndFailed, kHubCannotReachBank, "AMEX", 0},
    {HubCode::kBackEndFailed, kHubLostBank, "AMEX", 1},
    {HubCode::kBackEndFailed, kHubCannotReachBank, "AMEX", 2},
    {HubCode::kBackEndFailed, kHubLostBank, "AMEX", 3},
    {HubCode::kBackEndFailed, kHubLostBank, "AMEX", 4},
    {HubCode::kBackEndFailed, kHubBankTimedOut, "AMEX", 5},
    {HubCode::kBackEndFailed, kHubBankBusy, "AMEX", 8},
    {HubCode::kBackEndFailed, kHubBankRefused, "AMEX", 9},
    {HubCode::kBackEndFailed, kHubBankFailed, "AMEX", 10},
    {HubCode::kBackEndFailed, kHubBankFailed, "AMEX", 11},
    {HubCode::kBackEndFailed, kHubUnknownError},
};

// A row with a message needs code, subcode and message to agree, while one without ignores the
// last two. Code 100006 with "AMEX" and subcode 1 gives kHubCardServiceFailed; with subcode 7 it
// falls through to the row without a message, kHubRelayFailed. Such a row must therefore stay
// below the others of its code.
bool Matches(const HubErrorRow& row, const HubError& error) {
  if (ToNumber(row.code) != error.code) return false;
  return row.message.empty() ||
         (row.subcode == error.subcode && TheAppUtil().CompareText(error.message, row.message) == 0);
}

}  // namespace

ByteSpan HubReplyBody(const OEBuffer& reply) {
  return AsBytes(Slice(reply.View(), sizeof kNormalReply));
}

HubError ParseHubErrorText(std::string_view text) {
  // The limit keeps colons after the third in the last piece. "100008:5:RPX:late" gives code
  // 100008, subcode 5, message "RPX" and detail "RPX:late".
  const std::vector<std::string_view> parts = Split(text, ':', kPiecesOfAnError);
  const size_t colons = parts.size() - 1;
  HubError error;
  // Each part counts only if a colon closes it: "100008:5" has one colon, so the code is set and
  // the subcode stays 0.
  if (colons >= 1) error.code = LeadingNumber(parts[0]);
  if (colons >= 2) error.subcode = LeadingNumber(parts[1]);
  if (colons >= 3) {
    error.message = Cut(parts[2], kMaxMessageLength);
    // Skips the first two parts and their colons. Unlike the message, the detail is not shortened.
    error.detail = text.substr(parts[0].size() + 1 + parts[1].size() + 1);
  }
  return error;
}

EBStatus MapHubError(const HubError& error) {
  for (const HubErrorRow& row : kHubErrors) {
    if (Matches(row, error)) return row.status;
  }
  // Reached by a code that has no row, such as 100005 or the default 0.
  return kHubUnknownError;
}

EBStatus ProcessHubErrorReply(const OEBuffer& reply) {
  const std::string_view text = UpToNul(AsText(HubReplyBody(reply)));
  // Masked before it is cut, so the masking sees the whole text. The lookup below works on the
  // unmasked text.
  ConnLog(LogLevel::kError, "{}{}", DODGS(TextId::kHubErrorLogPrefix),
          Cut(MaskedHubError(text), kMaxLoggedLength));
  return MapHubError(ParseHubErrorText(text));
}

EBStatus CheckHubReply(const OEBuffer& reply) {
  // The test for emptiness comes first because front() needs at least one byte.
  return !reply.IsEmpty() && reply.Bytes().front() == kNormalReply ? kOk : ProcessHubErrorReply(reply);
}

}  // namespace zentor
