// The defaults that are settings. Those of provider changes are in engine/directory/provider_change/.
#include "engine/host/app_prof_brand.h"

#include <tuple>

#include "engine/core/ol_file.h"
#include "engine/host/app_test.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

constexpr int16_t kProfileUpdateDays = 14;
constexpr int16_t kBrandingUpdateDays = 1;
constexpr int16_t kPendingPaymentDays = 10;
// Shared by GetFIBIDURL and GetFIBIDAddURL, which differ only in the test URL that can replace it.
// It already holds a query, so a further parameter has to be joined with an ampersand.
constexpr std::string_view kFIListByBIDPath = "/kw0800-rpx/FIList.asp?Browser=ext";

std::optional<OEString> ServerURL(const std::optional<std::string>& test_url, const std::string& host,
                                  std::string_view path) {
  if (test_url) return *test_url;
  if (host.empty()) return std::nullopt;
  return "https://" + host + std::string(path);
}

// The && chain stops at the first step that fails, so an unnamed file is never opened. Such a
// message counts as not saved: the result is false, just as for a write that failed.
bool SaveMessage(const SPMessageFile& where, const OEBuffer& message) {
  OlFile file(where.name, OlFile::Kind::kBinary, OlFile::Access::kWrite);
  return !where.name.IsEmpty() && file.Open(where.in_exe_dir) && file.WriteBuffer(message);
}

// A missing name, a file that does not open and a failed read all end in an empty buffer, so the
// caller cannot tell them apart.
OEBuffer ReadMessage(const SPMessageFile& where) {
  OEBuffer message;
  OlFile file(where.name, OlFile::Kind::kBinary, OlFile::Access::kRead);
  if (!where.name.IsEmpty() && file.Open(where.in_exe_dir)) {
    std::ignore = file.ReadAll(message, OlFile::Decoding::kPlain);  // A failure leaves it empty.
  }
  return message;
}

// Works on a file that was never opened, and reports nothing back.
void DeleteMessage(const SPMessageFile& where) {
  if (!where.name.IsEmpty()) OlFile(where.name, OlFile::Kind::kBinary, OlFile::Access::kWrite).Delete();
}

}  // namespace

// Overriding this one method is enough to turn on the URLs below, because each getter asks it for
// its host.
std::string AppProfBrand::GetServerHostName(ProductServer /*server*/) {
  return {};
}

// The host name is an argument, so GetServerHostName runs even when a test URL then makes it
// unneeded.
std::optional<OEString> AppProfBrand::GetFILoggingServerURL() {
  return ServerURL(TheAppTest().GetTestFILoggingServerURL(), GetServerHostName(ProductServer::kFILogging),
                   "/kw0900/fiusage.dll");
}

std::optional<OEString> AppProfBrand::GetCustomerLoggingServerURL() {
  return ServerURL(TheAppTest().GetTestCustomerLoggingServerURL(),
                   GetServerHostName(ProductServer::kCustomerLogging), "/kw0900/cuusage.dll");
}

std::optional<OEString> AppProfBrand::GetBrandingServerURL() {
  return ServerURL(TheAppTest().GetTestBrandingServerURL(), GetServerHostName(ProductServer::kBranding),
                   "/ZT1500/fib.dll");
}

// This getter and the three after it ask for the same server, kFIDirectory, and differ in their
// paths or test URLs.
std::optional<OEString> AppProfBrand::GetFISelectURL() {
  return ServerURL(TheAppTest().GetTestFISelectURL(), GetServerHostName(ProductServer::kFIDirectory),
                   "/zt1500/FrameFilist.asp");
}

std::optional<OEString> AppProfBrand::GetFIAddURL() {
  return ServerURL(TheAppTest().GetTestFIAddURL(), GetServerHostName(ProductServer::kFIDirectory),
                   "/zt1500/Filist.asp ");
}

std::optional<OEString> AppProfBrand::GetFIBIDURL() {
  return ServerURL(TheAppTest().GetTestFIBIDURL(), GetServerHostName(ProductServer::kFIDirectory),
                   kFIListByBIDPath);
}

std::optional<OEString> AppProfBrand::GetFIBIDAddURL() {
  return ServerURL(TheAppTest().GetTestFIBIDAddURL(), GetServerHostName(ProductServer::kFIDirectory),
                   kFIListByBIDPath);
}

std::optional<OEString> AppProfBrand::GetStartupBrandingPathName() {
  return std::nullopt;
}

// The default of 14 applies only when the test setting is absent. A setting of 0 or -1 is a value
// too and passes through as kAlwaysUpdate or kNeverUpdate.
int16_t AppProfBrand::GetProfileUpdateInterval() {
  return TheAppTest().GetProfileUpdateInterval().value_or(kProfileUpdateDays);
}

int16_t AppProfBrand::GetBrandingUpdateInterval() {
  return TheAppTest().GetBrandingUpdateInterval().value_or(kBrandingUpdateDays);
}

EBStatus AppProfBrand::BrandingUpdateFailed(BID /*bid*/, EBStatus /*status*/) {
  return EBStatus::kOk;
}

EBStatus AppProfBrand::ProfileUpdateFailed(BID /*bid*/, std::string_view /*user_id*/, EBStatus /*status*/) {
  return EBStatus::kOk;
}

bool AppProfBrand::AdviseUserSPChange(BID /*bid*/, bool ready, const SPChangeDetails& /*details*/) {
  return ready;
}

void AppProfBrand::AdviseUserForcedSPChange(BID /*bid*/, bool /*failed*/,
                                            const SPChangeDetails& /*details*/) {}

EBStatus AppProfBrand::CheckServiceProviderURL(const OlBrandDetails& /*details*/,
                                               const OlProfileRs& /*profile*/) {
  return EBStatus::kOk;
}

bool AppProfBrand::SeparateFIListDB() {
  return false;
}

int16_t AppProfBrand::SPPendingPmtsInterval() {
  return kPendingPaymentDays;
}

bool AppProfBrand::SPRequiresClearedPmts() {
  return true;
}

// The file is looked up through the virtual SPGetCleanMsgFileName, as it is for reading and
// deleting, so overriding that one method moves all three together. The dirty message works the
// same way with its own name.
bool AppProfBrand::SPSaveCleanMsg(BID bid, const OEBuffer& message) {
  return SaveMessage(SPGetCleanMsgFileName(bid), message);
}

bool AppProfBrand::SPSaveDirtyMsg(BID bid, const OEBuffer& message) {
  return SaveMessage(SPGetDirtyMsgFileName(bid), message);
}

void AppProfBrand::SPDeleteCleanMsg(BID bid) {
  DeleteMessage(SPGetCleanMsgFileName(bid));
}

void AppProfBrand::SPDeleteDirtyMsg(BID bid) {
  DeleteMessage(SPGetDirtyMsgFileName(bid));
}

OEBuffer AppProfBrand::SPGetCleanMsg(BID bid) {
  return ReadMessage(SPGetCleanMsgFileName(bid));
}

OEBuffer AppProfBrand::SPGetDirtyMsg(BID bid) {
  return ReadMessage(SPGetDirtyMsgFileName(bid));
}

// The bank is ignored, so deleting the message of bank 1 also removes what was saved for bank 2.
// Only the name is set here, which leaves in_exe_dir at its default of true.
SPMessageFile AppProfBrand::SPGetCleanMsgFileName(BID /*bid*/) {
  return {"BIDCLN.DAT"};
}

SPMessageFile AppProfBrand::SPGetDirtyMsgFileName(BID /*bid*/) {
  return {"BIDDRTY.DAT"};
}

}  // namespace zentor
