// RPX's local files: the recovery file, the copy of the last request, and a reply that the host hands in.
// No request is written to any of them with its PIN blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/core/ol_file.h"
#include "engine/host/app_io.h"
#include "platform/os/bytes.h"

namespace zentor {

// False unless the file took every byte.
[[nodiscard]] bool RpxPutBlock(ByteSpan data, AppIO& file, OlFile::Coding coding);

// Reads at `offset`, or else where the last read ended. Gives the number of bytes read, which is short only
// at the end of the file; nothing on an error.
[[nodiscard]] std::optional<size_t> RpxGetBlock(std::span<uint8_t> block, std::optional<int32_t> offset,
                                                AppIO& file, OlFile::Coding coding);

// Keeps a copy of the request where the host's test switch asks for one. False when that fails.
bool RPXSaveSendData(ByteSpan request);

// Each opener gives null when the file cannot be opened. An empty name is the host's usual reply file.
std::unique_ptr<AppIO> RpxOpenSendFile();
std::unique_ptr<AppIO> RpxOpenRecvFile(std::string_view name = {});
inline void RpxCloseFile(std::unique_ptr<AppIO>& file) {
  file.reset();
}
void RpxDeleteRecvFile();

// The recovery file of one bank and user. `create` starts it anew.
[[nodiscard]] bool RpxWriteErrRecoveryData(BID bank, std::string_view user_id, ByteSpan request);
std::unique_ptr<AppIO> RpxOpenErrRecoveryFile(BID bank, std::string_view user_id, bool create);
void RpxDeleteErrRecoveryFile(BID bank, std::string_view user_id);

}  // namespace zentor
