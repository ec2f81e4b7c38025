#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "platform/ofx/net/oe_callbacks.h"

namespace zentor {

class OEMessageSetRs;
class OENetRequest;
class OESignOnRs;
class OnlineSummary;
class PinList;
class SendQ;

// What the engine tells and asks the host during an online run or an import.
class AppSession {
 public:
  virtual ~AppSession() = default;

  // The network's reports, which by default end in ShowStatusText and ShowProgress.
  virtual OESessionCallback GetSessionCallback() { return &SessionCallback; }
  virtual void UpdateSessionStatus(OEOpCode code, const OEOpDetails& details);
  virtual void ShowStatusText(std::string_view text) = 0;
  virtual void ShowProgress(uint32_t done, uint32_t total) = 0;

  // The host's summary of the current run; may be null.
  virtual OnlineSummary* GetOnlineSummary() = 0;
  // Fills in the list's PINs; false when the user did not give them.
  virtual bool CollectPins(PinList& /*pins*/) { return false; }
  // The version of the hub's protocol.
  virtual uint16_t GetProtocolVersion() { return 2; }
  virtual bool SupportsPinVault() { return false; }

  // Work of the host's own, done as a session of the run.
  virtual bool NeedsClientSession() { return false; }
  virtual bool DoClientOnLineTasks() { return true; }
  virtual bool TerminateClientOnLineTasks() { return true; }

  virtual void ConnectionActive() {}
  virtual void ConnectionTerminated() {}

  // For the sign-on: a version of four characters and an id of five. Empty leaves the engine's own.
  virtual std::string GetAppVersion(BID bid) = 0;
  virtual std::string GetAppID(BID bid) = 0;

  // Shows each sign-on response of an imported file, which names the bank of the message sets that follow.
  virtual void NoteImportedSignOn(const OESignOnRs& /*signon*/) {}
  // Offer each message set of an imported file; true has it processed. The arguments after the set are
  // those that the import was started with, and the user ID that the file gave.
  virtual bool BeginMessageSet(BID /*bid*/, OEMessageSetRs& /*set*/, uintptr_t /*import_flag*/,
                               std::string_view /*user*/) {
    return true;
  }
  virtual bool BeginCCMessageSet(BID /*bid*/, OEMessageSetRs& /*set*/, uintptr_t /*import_flag*/,
                                 std::string_view /*user*/, std::string_view /*host_text*/,
                                 int32_t /*host_value*/) {
    return true;
  }

  // While AppTest::UseCertFile is on, these make a request ready; true lets the session go on.
  virtual bool TestBrandingHook(OENetRequest& request) = 0;
  virtual bool TestRequestHook(OENetRequest& request) = 0;
  virtual bool TestResponseHook(OENetRequest& request) = 0;

  // Handles start at 1.
  uint16_t GetNextSessionHandle() { return ++m_last_handle; }
  void ResetSessionHandles() { m_last_handle = 0; }

  // Lists the users and realms that a run of the queue needs PINs for.
  [[nodiscard]] bool BuildPinList(BID bid, SendQ& queue, PinList& pins);

  static void SessionCallback(OEOpCode code, const OEOpDetails& details);

 private:
  uint16_t m_last_handle = 0;
};

}  // namespace zentor
