#include "engine/protocol/ofx/ofx_files.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include <fmt/printf.h>

#include "engine/core/dates.h"
#include "engine/core/log_file.h"
#include "engine/core/log_mask.h"
#include "engine/core/ol_file.h"
#include "engine/host/app_file_class.h"
#include "engine/host/app_test.h"
#include "engine/host/app_util.h"
#include "engine/host/globals.h"
#include "platform/ofx/objects/oe_data_obj.h"

namespace zentor {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

bool EndsValue(char c) {
  return c == '<' || c == '\r' || c == '\n';
}

LogFile OFXLog() {
  AppFileClass& files = TheAppFileClass();
  return {files.GetOFXLogFileName(),   files.GetOFXOldLogFileName(), files.GetOFXLogFileSize(),
          files.OpenOFXFileInExeDir(), OlFile::Coding::kScrambled,   /*marks_cut_entries=*/true};
}

// Where <OFX> begins, when it is the first tag and headers stand before it.
std::optional<size_t> FindBody(std::string_view text) {
  const size_t open = text.find('<');
  if (open == kNotFound || open == 0) return std::nullopt;
  const std::string_view tag = text.substr(open, text.find('>', open) - open);
  if (tag.find("OFX") == kNotFound && tag.find("ofx") == kNotFound) return std::nullopt;
  return open;
}

// The heading and the OFX headers go into comments, so that the whole log reads as one marked-up text.
bool WriteLogEntry(const char* heading, std::string_view url, std::string_view text) {
  std::string entry = "\r\n" + fmt::sprintf(heading, url, GetTimeString(), GetDateString()) + "\r\n";
  const std::optional<size_t> body = FindBody(text);
  if (body) {
    entry.append("\r\n<!--\r\n").append(text.substr(0, *body)).append("-->\r\n");
    entry.append(text.substr(*body)).append("\r\n");
  }
  // In one piece, so that a log that lacks it lacks all of it.
  return OFXLog().Append(entry) && (body || text.empty());
}

// What a log or a copy for diagnosis shows of a text, sent or received.
std::string LoggedForm(std::string_view text) {
  return LogMask::Markup(OFXHideUserPass(text));
}

bool WriteMasked(std::string_view name, bool in_exe_dir, std::string_view masked, OlFile::Coding coding) {
  OlFile file(name, OlFile::Kind::kBinary, OlFile::Access::kWrite);
  return file.Open(in_exe_dir) && file.Write(AsBytes(masked), coding);
}

}  // namespace

bool OFXLogSendData(std::string_view request, std::string_view url) {
  return WriteLogEntry("<!-- ***** SEND to %s at %s on %s ***** -->", url, LoggedForm(request));
}

bool OFXLogRecvData(std::string_view response, std::string_view url) {
  return WriteLogEntry("<!-- ***** RECV from %s at %s on %s ***** -->", url, LoggedForm(response));
}

void OFXDeleteLogFile(bool check_size) {
  if (check_size) {
    OFXLog().RotateIfBig();
  } else {
    OFXLog().Rotate();
  }
}

bool OFXWriteErrRecoveryData(BID bid, std::string_view user_id, std::string_view request) {
  AppFileClass& files = TheAppFileClass();
  // The saved request is sent again, so only its PINs are masked: the run's PINs may also stand in it as the
  // values of other fields.
  return WriteMasked(files.GetOFXErrorRecoveryFileName(bid, user_id), files.IsOFXErrorRecoveryInExe(),
                     OFXHideUserPass(request), OlFile::Coding::kScrambled);
}

bool OFXReadErrRecoveryFile(BID bid, std::string_view user_id, OEBuffer& out) {
  AppFileClass& files = TheAppFileClass();
  OlFile file(files.GetOFXErrorRecoveryFileName(bid, user_id), OlFile::Kind::kBinary, OlFile::Access::kRead);
  if (!file.Open(files.IsOFXErrorRecoveryInExe())) return false;
  // A file that gives nothing is found out when it does not parse.
  std::ignore = file.ReadAll(out, OlFile::Decoding::kDetect);
  return true;
}

void OFXDeleteErrRecoveryFile(BID bid, std::string_view user_id) {
  TheAppUtil().DeleteFile(TheAppFileClass().GetOFXErrorRecoveryFileName(bid, user_id));
}

bool OFXSaveSendData(std::string_view request) {
  if (!TheAppTest().LogSendFile()) return true;
  AppFileClass& files = TheAppFileClass();
  return WriteMasked(files.GetOFXSendFileName(), files.OpenOFXFileInExeDir(), LoggedForm(request),
                     OlFile::Coding::kPlain);
}

// Every PIN becomes the same mask, so that not even its length shows: its trailing blanks go with it. The
// line break that ends it is kept.
std::string OFXHideUserPass(std::string_view text) {
  std::string masked;
  masked.reserve(text.size());
  size_t copied = 0;
  while (true) {
    size_t begin = kNotFound;
    for (const std::string_view tag : {"<USERPASS>", "<NEWUSERPASS>"}) {
      if (const size_t at = text.find(tag, copied); at != kNotFound && (begin == kNotFound || at < begin)) {
        begin = at + tag.size();
      }
    }
    if (begin == kNotFound) break;
    size_t end = begin;
    while (end < text.size() && !EndsValue(text[end])) ++end;
    masked.append(text.substr(copied, begin - copied)).append(LogMask::kMask);
    copied = end;
  }
  return masked.append(text.substr(copied));
}

OEDataObj* OFXFindDataObj(OEDataObj* root, OETagID tag) {
  if (root == nullptr || root->GetType() == tag) return root;
  for (const auto& child : root->Children()) {
    if (OEDataObj* found = OFXFindDataObj(child.get(), tag)) return found;
  }
  return nullptr;
}

void OFXRemoveSpecialChars(std::string& text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '<' || c == '>'; }, ' ');
}

}  // namespace zentor
