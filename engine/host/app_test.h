#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "platform/ofx/net/oe_callbacks.h"

namespace zentor {

// Which sessions fail on purpose just before they would post, so that recovery can be tried out.
enum class ForceRecoveryRetCode : int32_t { kNone = 0, kAll = 1, kBanking = 2, kBillPay = 3 };

// Test and diagnostic switches. A working host overrides ForceErrorRecovery and UseCertFile, whose defaults
// let no online run succeed.
class AppTest {
 public:
  virtual ~AppTest() = default;

  // Keeps the test banks in the institution directory.
  virtual bool IsBankListTestModeEnabled() { return false; }
  // Goes on with RPX payments and transfers after a failed sign-on.
  virtual bool ContinueCallOnSignonError() { return false; }
  // Despite its name, true for a bank that is NOT a test bank: the directory keeps those that it is true for.
  virtual bool IsBankBidATestBank(BID bid) { return bid < kFirstTestBID || bid > kLastTestBID; }

  // An answer replaces AppProfBrand's URL or its interval in days.
  virtual std::optional<std::string> GetTestFILoggingServerURL() { return std::nullopt; }
  virtual std::optional<std::string> GetTestCustomerLoggingServerURL() { return std::nullopt; }
  virtual std::optional<std::string> GetTestBrandingServerURL() { return std::nullopt; }
  virtual std::optional<std::string> GetTestFISelectURL() { return std::nullopt; }
  virtual std::optional<std::string> GetTestFIAddURL() { return std::nullopt; }
  virtual std::optional<std::string> GetTestFIBIDURL() { return std::nullopt; }
  virtual std::optional<std::string> GetTestFIBIDAddURL() { return std::nullopt; }
  virtual std::optional<std::string> GetTestFIListURL() { return std::nullopt; }
  virtual std::optional<int16_t> GetProfileUpdateInterval() { return std::nullopt; }
  virtual std::optional<int16_t> GetBrandingUpdateInterval() { return std::nullopt; }
  virtual std::optional<int16_t> GetNewSPNagInterval() { return std::nullopt; }

  virtual ForceRecoveryRetCode ForceErrorRecovery() { return ForceRecoveryRetCode::kAll; }
  // Signs on with the anonymous user ID and password in place of empty ones.
  virtual bool UseAnonymousSignon() { return true; }
  // Loads the brand list from the start-up branding file.
  virtual bool UseStartupBrandingFile() = 0;
  // Allows URLs that are not https.
  virtual bool SkipSecureURL() { return false; }
  virtual bool SkipSyncSessions() { return false; }
  virtual bool SkipSyncWrappers() { return false; }
  virtual bool SkipMarketingMessageSessions() { return false; }
  // Lets a lite synchronisation ask for a refresh.
  virtual bool UseLiteSyncRefresh() { return false; }
  virtual bool ForcePayeeSyncRefresh() { return false; }
  // Maps the built-in institutions' old identifiers to their new ones.
  virtual bool UseNewBID() { return false; }
  // Has a profile session check the server against the brand's distinguished names.
  virtual bool UseSSLDistinguishedName() { return false; }
  virtual LogLevel GetLogLevel() { return LogLevel::kError; }
  // Keeps copies of what is sent.
  virtual bool LogSendFile() { return false; }
  virtual bool AreGoodFundsEnabled() { return true; }
  // Passwords are masked in the log whatever this says.
  virtual bool ShowSignonPIN() { return false; }
  // Has AppSession's test hooks prepare each request, in place of the request itself.
  virtual bool UseCertFile() { return true; }
  virtual bool UseCertID() { return false; }

  // Switches for the host's own use; the engine asks none of them.
  virtual bool ReadEnrollmentTestData(std::span<uint8_t> /*data*/) { return false; }
  virtual std::optional<std::string> GetErrorText() { return std::nullopt; }
  virtual bool SetErrorText(std::string_view /*text*/) { return false; }
  virtual int16_t GetLoggingInterval(BID /*bid*/) { return 0; }
  virtual bool SkipLoggingSessions() { return true; }
  virtual bool AutoUpdatePinChange() { return false; }
  virtual bool IsEnrollmentTestModeEnabled() { return false; }
  virtual bool IsGoodFundsUsability() { return false; }
  virtual bool ShowPayeesInSendQ() { return false; }
  virtual bool UseAccountInfoSetup() { return false; }
};

}  // namespace zentor
