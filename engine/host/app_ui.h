#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

class BpPayment;
class EBAcctMgr;
class OlAccessInfo;
class OlXfer;
class TagBuff;
enum class EBStatus : int32_t;
enum class TextId : uint16_t;

// What to do about a queued item that is not fit to be sent.
enum class UserSkipItemRetCode : int32_t {
  kSendAnyway = 0,
  kSkipItem = 1,
  kCancel = 2,
  kCancelToEdit = 3,
};

// Everything that the engine shows or asks.
class AppUI {
 public:
  virtual ~AppUI() = default;

  virtual std::string GetApplicationName() { return "Korvel"; }
  virtual void NotifyStatementReceived(AcctRef account, EBStatus status) = 0;
  virtual void NotifyMailReceived() = 0;
  // Fills in the credentials' PIN; false when the user gave none.
  virtual bool PromptForPIN(OlAccessInfo& /*credentials*/, SERVICE_TYPE /*service*/) { return false; }
  // The drive that holds the account's card statement, with `drive` proposed; nullopt cancels.
  virtual std::optional<char> PromptForDeliveryDrive(AcctRef account, char drive) = 0;

  virtual bool AskYesNoByID(TextId question) = 0;
  virtual void ShowInfoMessage(std::string_view text) = 0;
  virtual void ShowNoticeMessage(std::string_view text) = 0;
  virtual void ShowWarningMessage(std::string_view text) = 0;
  virtual void ShowMessageByID(TextId text) = 0;
  virtual bool AskYesNo(std::string_view question) = 0;
  // True when the host has shown the error itself; otherwise the engine words it for ShowErrorMessage.
  virtual bool ErrorMsg(BID /*bid*/, std::string_view /*text*/, std::string_view /*server_text*/,
                        EBStatus /*status*/) {
    return false;
  }
  virtual void ShowErrorMessage(std::string_view text, EBStatus status) = 0;
  virtual bool AskOkCancel(std::string_view question) = 0;
  virtual void ShowOnlineSummary(const TagBuff& summary) = 0;
  // Whether a follow-up question may be asked.
  virtual bool CanAskUser() = 0;

  virtual void OpenProgressDialog(std::string_view text, int range) = 0;
  virtual void CloseProgressDialog() = 0;
  virtual void SetProgressTextByID(TextId text, AcctRef account) = 0;
  virtual void ResetProgress() = 0;
  // The share of the range that the next SetProgressCount ticks will cover.
  virtual void SetProgressPercent(int percent) = 0;
  virtual int GetProgressPercent() = 0;
  virtual void SetProgressCount(size_t count) = 0;
  virtual void ProgressTick() = 0;
  // SetBusyCursor returns what RestoreCursor is given.
  virtual void RestoreCursor(int previous) = 0;
  virtual int SetBusyCursor() = 0;
  virtual void PrepareProgressDialog() = 0;

  virtual EBStatus HandleZACFloppyDelivery(EBAcctMgr* /*accounts*/) { return EBStatus{}; }
  // Once for each block of RPX payment replies.
  virtual void PaymentBlockProcessed(AcctRef account) = 0;

  // Asked about an item that failed validation. `multi_fi` is set when several banks are being checked.
  virtual UserSkipItemRetCode ConfirmPaymentItem(BpPayment& payment, bool multi_fi) = 0;
  virtual UserSkipItemRetCode ConfirmStatementDownload(std::string_view /*bank_name*/) {
    return UserSkipItemRetCode::kSkipItem;
  }
  virtual UserSkipItemRetCode ConfirmStatementDownload(AcctRef /*account*/) {
    return UserSkipItemRetCode::kSkipItem;
  }
  virtual UserSkipItemRetCode ConfirmTransferItem(OlXfer& transfer, bool multi_fi) = 0;

  // nullopt leaves the URL to the bank's branding.
  virtual std::optional<std::string> GetMarketingIndexURL(BID bid) = 0;
  // Once for each record that is brought up from an earlier data version.
  virtual void StepConversionProgress() = 0;
  // Whether the error's message gets a line that points to the help.
  virtual bool AddHelpQueryToErrorMsg(EBStatus /*status*/) { return false; }
};

// Shows the busy cursor for a scope.
class BusyCursor {
 public:
  BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor();

 private:
  int m_previous;
};

}  // namespace zentor
