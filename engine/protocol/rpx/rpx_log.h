// The RPX log: each request and reply under a heading, all of it scrambled. A log is never worth failing a
// run for, so the results here may be ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/host/app_io.h"
#include "platform/os/bytes.h"

namespace zentor {

// What a block that the host logs is part of.
enum class ONLINE_FILE_TYPE : int32_t {
  kRpx = 0,
  kHub = 1,
  kHubWithBinary = 2,  // Its replies are logged without the bodies of their binary records.
  kHubOther = 3,
};

enum class LogDirection { kReceived, kSent };

// Both log their text without its PIN blocks; a hub's refusal is logged as MaskedHubError gives it.
bool RPXLogSendData(ByteSpan request, std::string_view url);
bool RPXLogRecvData(ByteSpan reply, std::string_view url);

// For the host's own exchanges. It can also open the log and write to it with RpxPutBlock.
bool RpxLogBlock(ByteSpan block, LogDirection direction, ONLINE_FILE_TYPE type);
std::unique_ptr<AppIO> RpxOpenLogFile();

// A hub's refusal, "code:subcode:words", as it may be shown or logged: the codes as they are, and the words
// masked whole where they quote a secret.
std::string MaskedHubError(std::string_view text);

// Both make the log the old log. To the second, the host's, a log whose size cannot be read is full.
void RPXDeleteLogFile(bool only_if_full);
void RpxDeleteLogFile(bool only_if_full);

}  // namespace zentor
