#include "engine/protocol/rpx/rpx_log.h"

#include <algorithm>
#include <string>

#include <fmt/printf.h>

#include "engine/core/dates.h"
#include "engine/core/log_file.h"
#include "engine/core/log_mask.h"
#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_layout.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/rpx/rpx_support.h"

namespace zentor {
namespace {

LogFile RpxLog() {
  AppFileClass& files = TheAppFileClass();
  return {files.GetRPXLogFileName(), files.GetRPXOldLogFileName(), files.GetRPXLogFileSize(),
          files.IsRPXErrorRecoveryInExe(), OlFile::Coding::kScrambled};
}

std::string Heading(std::string_view what) {
  return fmt::sprintf("*\r\n***** %s at %s on %s *****\r\n*\r\n", what, GetTimeString(), GetDateString());
}

std::string BlockHeading(LogDirection direction, ONLINE_FILE_TYPE type) {
  const bool sent = direction == LogDirection::kSent;
  switch (type) {
    case ONLINE_FILE_TYPE::kRpx: return Heading(sent ? "SEND" : "RECV");
    case ONLINE_FILE_TYPE::kHub:
    case ONLINE_FILE_TYPE::kHubWithBinary:
    case ONLINE_FILE_TYPE::kHubOther: return Heading(sent ? "SEND TO HUB" : "RECV FROM HUB");
  }
  return {};
}

std::string WithoutBinaryBodies(ByteSpan reply) {
  RpxRecvBuff reader(reply);
  std::string text;
  std::string_view record;
  while (reader.GetRawRecord(record, RpxKeep::kNo) != RPX_RETCD::kEndOfBuffer) {
    if (record.starts_with(rpx::Binary::kType)) {
      text += record.substr(0, rpx::Binary::kSize);
      text += "<Binary data omitted>\r\n";
    } else {
      text += record;
    }
  }
  return text;
}

// A sign-on that a server repeats is masked as the one that was sent, wherever a line of the reply begins
// with it.
std::string WithoutEchoedPins(std::string reply) {
  constexpr rpx::Field kSecrets = rpx::Signon::kSecrets;
  for (size_t line = 0; line < reply.size();) {
    if (std::string_view(reply).substr(line).starts_with(rpx::Signon::kType)) {
      for (size_t i = line + kSecrets.offset; i < std::min(line + kSecrets.End(), reply.size()); ++i)
        reply[i] = ' ';
    }
    line = reply.find('\n', line);
    if (line != std::string::npos) ++line;
  }
  return reply;
}

constexpr char kHubRefusal = '\0';

// A mail's subject and body, after the fields of its record, are the bank's words. A record ends its line.
std::string WithMaskedMail(std::string_view reply) {
  std::string masked;
  for (size_t line = 0; line < reply.size();) {
    const size_t next = std::min(reply.find('\n', line), reply.size() - 1) + 1;
    std::string_view record = reply.substr(line, next - line);
    const size_t fields = record.starts_with(rpx::BankMail::kType)      ? rpx::BankMail::kSize
                          : record.starts_with(rpx::PaymentMail::kType) ? rpx::PaymentMail::kSize
                                                                        : record.size();
    const size_t end =
        record.ends_with(rpx::kRecordEnd) ? record.size() - rpx::kRecordEnd.size() : record.size();
    if (fields < end) {
      masked.append(record.substr(0, fields)).append(LogMask::Received(record.substr(fields, end - fields)));
      masked.append(record.substr(end));
    } else {
      masked.append(record);
    }
    line = next;
  }
  return masked;
}

// The records of a reply are the bank's data but for a mail's words, and a sign-on that it repeats is masked
// by its layout; a refusal holds the hub's words.
std::string ReceivedForm(std::string reply) {
  if (reply.empty() || reply.front() != kHubRefusal)
    return WithMaskedMail(WithoutEchoedPins(std::move(reply)));
  return kHubRefusal + MaskedHubError(std::string_view(reply).substr(1));
}

std::string LoggedForm(ByteSpan block, LogDirection direction, ONLINE_FILE_TYPE type) {
  const std::string_view text = AsText(block);
  if (direction == LogDirection::kReceived) {
    return ReceivedForm(type == ONLINE_FILE_TYPE::kHubWithBinary ? WithoutBinaryBodies(block)
                                                                 : std::string(text));
  }
  const bool is_request = type == ONLINE_FILE_TYPE::kRpx && text.size() > rpx::Signon::kSecrets.End();
  return is_request || text.starts_with(rpx::Signon::kType) ? RpxWithoutPins(text) : std::string(text);
}

bool AppendEntry(const std::string& heading, std::string_view data) {
  return RpxLog().Append(heading + std::string(data));
}

}  // namespace

bool RPXLogSendData(ByteSpan request, std::string_view url) {
  return AppendEntry(Heading(fmt::format("SEND to {}", url)), RpxWithoutPins(AsText(request)));
}

bool RPXLogRecvData(ByteSpan reply, std::string_view url) {
  return AppendEntry(Heading(fmt::format("RECV from {}", url)), ReceivedForm(std::string(AsText(reply))));
}

bool RpxLogBlock(ByteSpan block, LogDirection direction, ONLINE_FILE_TYPE type) {
  return AppendEntry(BlockHeading(direction, type), LoggedForm(block, direction, type));
}

std::unique_ptr<AppIO> RpxOpenLogFile() {
  const LogFile log = RpxLog();
  return TheAppClass().NewAppIO(log.name, "ab", log.in_exe_dir);
}

void RPXDeleteLogFile(bool only_if_full) {
  only_if_full ? RpxLog().RotateIfBig() : RpxLog().Rotate();
}

void RpxDeleteLogFile(bool only_if_full) {
  only_if_full ? RpxLog().RotateUnlessSmall() : RpxLog().Rotate();
}

std::string MaskedHubError(std::string_view text) {
  constexpr int kCodes = 2;
  size_t words = 0;
  for (int code = 0; code < kCodes; ++code) {
    const size_t colon = text.find(':', words);
    if (colon == std::string_view::npos) return LogMask::Received(text);
    words = colon + 1;
  }
  return std::string(text.substr(0, words)) + LogMask::Received(text.substr(words));
}

}  // namespace zentor
