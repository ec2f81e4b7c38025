// The sessions that the network manager sends of its own accord. Each fills a send queue of its own.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/session/sessions/special_net_session.h"

namespace zentor {

// Asks for the list of one user's accounts.
class AcctInfoSession final : public SpecialNetSession {
 public:
  using SpecialNetSession::SpecialNetSession;

 private:
  EBStatus ProvideSendQ() override;
  EBStatus ProvideRecvQ() override;
};

// Asks the branding server for one bank's branding and the tier definitions. It belongs to no bank itself.
class BrandingSession final : public SpecialNetSession {
 public:
  BrandingSession(std::string_view url, const OlAccessInfo* access, BID brand)
      : SpecialNetSession(kNoBID, url, access), m_brand(brand) {}

  ErrorRecovery* GetErrorRecovery() override { return nullptr; }
  // Failures to reach the server have statuses of their own, so that the user does not suspect the bank.
  EBStatus Execute(OENetAccess& net) override;

 private:
  EBStatus ProvideSendQ() override;
  EBStatus ProvideRecvQ() override;
  bool PrepareRequest() override;
  EBStatus AddSignonItem(bool prepare) override;

  BID m_brand;
};

// Gives the host its turn on the open connection. It sends nothing itself, and never fails.
class ClientNetSession final : public SpecialNetSession {
 public:
  using SpecialNetSession::SpecialNetSession;

  EBStatus Init(const SessionItem* /*item*/) override { return EBStatus::kOk; }
  EBStatus ProcessResults() override { return EBStatus::kOk; }
  bool Abort() override;
  EBStatus Execute(OENetAccess& net) override;
};

// Sends the pending payee requests ahead of the payments that need them. Without any, Init gives
// kSessionSkipped.
class OfxPrelimBillpaySession final : public SpecialNetSession {
 public:
  OfxPrelimBillpaySession(BID bank, std::string_view url, const OlAccessInfo* access);

 private:
  EBStatus ProvideSendQ() override;
};

// Asks for the bank's profile.
class ProfileSession final : public SpecialNetSession {
 public:
  using SpecialNetSession::SpecialNetSession;

  ErrorRecovery* GetErrorRecovery() override { return nullptr; }

 private:
  EBStatus ProvideSendQ() override;
  EBStatus ProvideRecvQ() override;
  void BeforeSend() override;
};

// Sends the old provider the cancellations of payments and the questions about them, which the change waits
// for, and nothing else, and then lets the change go ahead.
class SPChangeSession final : public SpecialNetSession {
 public:
  SPChangeSession(BID bank, std::string_view url, const OlAccessInfo* access);

  // The run's queue, from which Init takes the payment items. Null counts as empty.
  void SetSourceQueue(SendQ* queue) { m_source = queue; }
  EBStatus ProcessResults() override;

 private:
  EBStatus ProvideSendQ() override;
  void MovePaymentItems(SendQ& queue);
  static bool IsOfPayment(const OnlineQItem& item);
  // Of the payment items, keeps the cancellations and the questions.
  static void KeepOnlyDeletions(SendQ& queue);
  // Sends them where the payments went.
  void GoToTheOldServer(const SendQ& queue);

  SendQ* m_source = nullptr;
};

// Asks one server for all that has happened to a user's payees, payments, transfers and mail. When the server
// keeps none of them, Init gives kSessionSkipped.
class DataSyncSession final : public SpecialNetSession {
 public:
  // Some tokens are kept once for the whole bank, so only one of its users can ask with them.
  enum class Scope { kBankAndUser, kUser };

  DataSyncSession(const SessionItem& item, std::string_view url, Scope scope);

  // The run's queue, which is only looked at. Null counts as empty.
  void SetSourceQueue(const SendQ* queue) { m_source = queue; }

 private:
  EBStatus ProvideSendQ() override;
  void AddAllSyncItems(SendQ& queue) const;
  void AddSyncItems(std::span<const OETagID> tags, AcctRef account, SendQ& queue) const;
  bool Serves(OETagID sync, AcctRef account) const;
  bool IsMailSyncHeldBack(OETagID sync) const;

  const SendQ* m_source = nullptr;
  std::vector<OETagID> m_msg_sets;
  Scope m_scope;
};

}  // namespace zentor
