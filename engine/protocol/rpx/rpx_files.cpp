#include "engine/protocol/rpx/rpx_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/host/app_class.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_test.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "engine/protocol/rpx/rpx_support.h"

namespace zentor {
namespace {

constexpr size_t kWritePieceSize = 16'384;

bool PutRequest(const std::unique_ptr<AppIO>& file, ByteSpan request, OlFile::Coding coding) {
  return file && RpxPutBlock(AsBytes(RpxWithoutPins(AsText(request))), *file, coding);
}

}  // namespace

bool RpxPutBlock(ByteSpan data, AppIO& file, OlFile::Coding coding) {
  while (!data.empty()) {
    const ByteSpan plain = data.first(std::min(data.size(), kWritePieceSize));
    std::vector<uint8_t> piece(plain.begin(), plain.end());
    if (coding == OlFile::Coding::kScrambled) ScrambleBytes(piece);
    if (file.Write(piece.data(), 1, piece.size()) != piece.size()) return false;
    data = data.subspan(piece.size());
  }
  return true;
}

std::optional<size_t> RpxGetBlock(std::span<uint8_t> block, std::optional<int32_t> offset, AppIO& file,
                                  OlFile::Coding coding) {
  if (offset && !file.Seek(*offset, SeekOrigin::kStart)) return std::nullopt;
  const size_t count = file.Read(block.data(), 1, block.size());
  if (count < block.size() && !file.IsEOF()) return std::nullopt;
  if (coding == OlFile::Coding::kScrambled) ScrambleBytes(block.first(count));
  return count;
}

bool RPXSaveSendData(ByteSpan request) {
  return !TheAppTest().LogSendFile() || PutRequest(RpxOpenSendFile(), request, OlFile::Coding::kPlain);
}

std::unique_ptr<AppIO> RpxOpenSendFile() {
  AppFileClass& files = TheAppFileClass();
  return TheAppClass().NewAppIO(files.GetRPXSendFileName(), "wb", files.IsRPXErrorRecoveryInExe());
}

std::unique_ptr<AppIO> RpxOpenRecvFile(std::string_view name) {
  AppFileClass& files = TheAppFileClass();
  return TheAppClass().NewAppIO(name.empty() ? files.GetRPXRecvFileName() : name, "rb",
                                files.OpenRPXFileInExeDir());
}

void RpxDeleteRecvFile() {
  TheAppUtil().DeleteFile(TheAppFileClass().GetRPXRecvFileName());
}

bool RpxWriteErrRecoveryData(BID bank, std::string_view user_id, ByteSpan request) {
  return PutRequest(RpxOpenErrRecoveryFile(bank, user_id, /*create=*/true), request,
                    OlFile::Coding::kScrambled);
}

std::unique_ptr<AppIO> RpxOpenErrRecoveryFile(BID bank, std::string_view user_id, bool create) {
  AppFileClass& files = TheAppFileClass();
  return TheAppClass().NewAppIO(files.GetRPXErrorRecoveryFileName(bank, user_id), create ? "wb" : "r+b",
                                files.OpenRPXFileInExeDir());
}

void RpxDeleteErrRecoveryFile(BID bank, std::string_view user_id) {
  TheAppUtil().DeleteFile(TheAppFileClass().GetRPXErrorRecoveryFileName(bank, user_id));
}

}  // namespace zentor
