/*
 * Fixes the engine's switches for normal running, with only the log level left to the settings.
 */
#pragma once

#include "app/host/settings.h"
#include "engine/host/app_test.h"

namespace zentor {

// The switches as a working host needs them.
class HostSwitches final : public AppTest {
 public:
  explicit HostSwitches(const Settings& settings) : m_settings(settings) {}

  ForceRecoveryRetCode ForceErrorRecovery() override { return ForceRecoveryRetCode::kNone; }
  bool UseStartupBrandingFile() override { return false; }
  LogLevel GetLogLevel() override { return m_settings.log_level; }
  bool UseCertFile() override { return false; }

 private:
  // Held by reference, so the Settings must outlive this object, and a changed log level shows at
  // the next call.
  const Settings& m_settings;
};

}  // namespace zentor
