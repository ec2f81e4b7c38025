#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/session/hub/hub_net_session.h"
#include "engine/store/accounts/acct_setup_info.h"

namespace zentor {

class BankStatementInterval;
class ZEBBank;
class ZacFieldWriter;
class ZacReplyReader;
enum class TextId : uint16_t;

// Downloads the statements of one card account through the hub.
//
// The exchange is a conversation: a registration when the account needs one, a check for the cycles that the
// server has, one request for each cycle that is new here, and one for what has happened since the newest. It
// changes nothing at the bank, so it keeps no recovery record. The card-download log is open for as long as
// the session lives.
class ZacNetSession final : public HubNetSession {
 public:
  ZacNetSession(BID bank, std::string_view url, const OlAccessInfo* access);
  ~ZacNetSession() override;

  // Fails when a post, the registration or the cycle check does. After any other failure the rest is still
  // fetched, the result is kOk, and AddToSummary reports the failure.
  EBStatus Execute(OENetAccess& net) override;

  EBStatus ProcessResults() override;
  void AddToSummary(OnlineSummary* summary, EBStatus status) override;

 protected:
  EBStatus BuildRequest(const SessionItem* /*item*/) override { return SetupFromQueue(); }
  std::string GetProgressText() const override;
  std::string GetServiceText() const override;

 private:
  // Claims the first marked card-statement item that no session has, and loads its account.
  EBStatus SetupFromQueue();

  EBStatus Converse();
  EBStatus Register();
  EBStatus CheckCycles();
  // These two are false when the line has failed, which m_line_failure then tells.
  bool GetCycles();
  bool GetInterval();

  OEBuffer BuildRegistrationRequest();
  OEBuffer BuildStatementRequest(TextId service, TimeValue from, TimeValue to);
  OEBuffer Wrap(TextId service, const ZacFieldWriter& body);
  EBStatus Ask(const OEBuffer& request, std::string_view progress_text, OEBuffer& reply);
  EBStatus NoteStatus(EBStatus status);

  bool StoreDownload(ZEBBank& store);
  bool StoreTransactions(ZEBBank& store);
  void CountStatement(ZEBBank& store, BankStatementInterval& interval) const;
  void ApplyMiniStatement(BankStatementInterval& interval) const;
  void AddStatementToSummary(OnlineSummary& summary) const;
  std::string CardRefusedText() const;

  AcctRef m_account = kNoAccount;
  AcctSetupInfo m_setup;
  uint16_t m_download_interval_hours = 0;
  TimeValue m_last_statement_date = 0;
  std::unique_ptr<ZacReplyReader> m_replies;

  TextId m_service{};                       // Of the request that is being written.
  EBStatus m_status = EBStatus::kOk;        // The first failure.
  EBStatus m_line_failure = EBStatus::kOk;  // Of a post, which ends the exchange.
  int m_new_transactions = 0;
  bool m_cycle_check_done = false;
  bool m_statement_parsed = false;
  bool m_card_refused = false;  // By the service, before it had given anything.
};

}  // namespace zentor
