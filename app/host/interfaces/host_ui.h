#pragma once

#include "engine/host/app_ui.h"
#include "platform/os/message_box.h"

namespace zentor {

class Host;

// The engine's messages, questions and progress, on the terminal.
class HostUI final : public AppUI {
 public:
  // For its life, the boxes that the engine shows of itself are shown on the host's terminal too, unless the
  // application shows them itself.
  explicit HostUI(Host& host);
  HostUI(const HostUI&) = delete;
  HostUI& operator=(const HostUI&) = delete;
  ~HostUI() override;

  std::string GetApplicationName() override { return "Zentor"; }
  // The run's summary tells the user of both.
  void NotifyStatementReceived(AcctRef, EBStatus) override {}
  void NotifyMailReceived() override {}
  // The settings name the folder, whatever the drive.
  std::optional<char> PromptForDeliveryDrive(AcctRef, char drive) override { return drive; }

  bool AskYesNoByID(TextId question) override;
  void ShowInfoMessage(std::string_view text) override;
  void ShowNoticeMessage(std::string_view text) override { ShowInfoMessage(text); }
  void ShowWarningMessage(std::string_view text) override { ShowInfoMessage(text); }
  void ShowMessageByID(TextId text) override;
  bool AskYesNo(std::string_view question) override;
  void ShowErrorMessage(std::string_view text, EBStatus status) override;
  bool AskOkCancel(std::string_view question) override { return AskYesNo(question); }
  void ShowOnlineSummary(const TagBuff& summary) override;
  bool CanAskUser() override;

  void OpenProgressDialog(std::string_view text, int range) override;
  void CloseProgressDialog() override;
  void SetProgressTextByID(TextId text, AcctRef account) override;
  void ResetProgress() override { SetProgressCount(0); }
  void SetProgressPercent(int percent) override { m_percent = percent; }
  int GetProgressPercent() override { return m_percent; }
  void SetProgressCount(size_t count) override;
  void ProgressTick() override;

  // A terminal has nothing to show for these.
  void RestoreCursor(int) override {}
  int SetBusyCursor() override { return 0; }
  void PrepareProgressDialog() override {}
  void PaymentBlockProcessed(AcctRef) override {}
  void StepConversionProgress() override {}

  UserSkipItemRetCode ConfirmPaymentItem(BpPayment& payment, bool multi_fi) override;
  // Whoever goes online wants the statements, however recent the last ones are.
  UserSkipItemRetCode ConfirmStatementDownload(std::string_view) override {
    return UserSkipItemRetCode::kSendAnyway;
  }
  UserSkipItemRetCode ConfirmStatementDownload(AcctRef) override { return UserSkipItemRetCode::kSendAnyway; }
  UserSkipItemRetCode ConfirmTransferItem(OlXfer& transfer, bool multi_fi) override;
  std::optional<std::string> GetMarketingIndexURL(BID) override { return std::nullopt; }

 private:
  MessageBoxAnswer ShowBox(const MessageBoxContent& content);

  Host& m_host;
  bool m_shows_boxes;
  std::string m_progress_text;
  int m_percent = 0;
  size_t m_count = 0;
  size_t m_ticks = 0;
};

}  // namespace zentor
