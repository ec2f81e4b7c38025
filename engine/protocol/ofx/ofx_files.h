// The local files of OFX transmissions: the log, the saved request that recovery sends again, and a copy for
// diagnosis. No PIN gets into any of them.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

class OEBuffer;
class OEDataObj;

// Each adds an entry to the log, without its PINs and without the run's PINs wherever they stand. False when
// the log cannot be opened, and for a text that is not OFX headers followed by <OFX>: the entry is then its
// heading alone.
bool OFXLogSendData(std::string_view request, std::string_view url);
bool OFXLogRecvData(std::string_view response, std::string_view url);
// Makes the log the old log: always, or with `check_size` only once it has reached its size limit.
void OFXDeleteLogFile(bool check_size);

// One saved request for each bank and user. Reading appends it to `out`.
[[nodiscard]] bool OFXWriteErrRecoveryData(BID bid, std::string_view user_id, std::string_view request);
[[nodiscard]] bool OFXReadErrRecoveryFile(BID bid, std::string_view user_id, OEBuffer& out);
void OFXDeleteErrRecoveryFile(BID bid, std::string_view user_id);

// Writes the copy, when AppTest::LogSendFile asks for one. False when that fails.
bool OFXSaveSendData(std::string_view request);

// A copy with the value of each USERPASS and NEWUSERPASS, to the end of its line, replaced by one mask of a
// fixed length.
std::string OFXHideUserPass(std::string_view text);

// The first aggregate with the tag, depth first from `root` itself. Null when there is none.
OEDataObj* OFXFindDataObj(OEDataObj* root, OETagID tag);

// Puts a blank in place of every '<' and '>'.
void OFXRemoveSpecialChars(std::string& text);

}  // namespace zentor
