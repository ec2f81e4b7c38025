#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/queue/online_q_item.h"
#include "engine/store/instructions/instruction_types.h"

namespace zentor {

class OESyncRs;
class ZEB;
struct StoredRecord;

// Asks an OFX bank for everything of one kind that changed since the token that it gave last time. The token
// is kept in the store: for each account, user or bank, as the kind demands.
class OnlineQItemDataSync : public OnlineQItem {
 public:
  // `tag` is that of the synchronisation request. The account and the user count only for kinds that are
  // kept for each.
  OnlineQItemDataSync(OETagID tag, BID bid, AcctRef account, std::string_view user_id, bool lite_sync);

  AcctRef GetAcctRef() const override { return m_account; }
  // Also the tag of the response to this request.
  bool MatchesMsgID(OETagID tag) const override;
  // Takes the token. The transactions inside the response go to items of their own, beforehand.
  EBStatus ProcessResponse(OEDataObj& response) override;
  void AddToSummary(OnlineSummary& summary) override;
  EBStatus PrepareSendData(SendBuff& writer) override;

  // The address that the request goes to. A token is kept with the address that gave it, and is sent to
  // that address alone: elsewhere the bank is asked for everything, as by a new data folder.
  void SetServerAddress(std::string_view url) { m_server_address = url; }

  [[nodiscard]] virtual bool SaveToken();
  // False, with the item unchanged, when no token is stored, or only one that another address gave.
  virtual bool RestoreToken();

  const OEString& GetToken() const { return m_token; }
  // Whether the bank is asked for everything again.
  bool GetRefreshFlag() const { return m_refresh; }
  // Whether the request asks for everything as the bank holds it now, and not for what changed since its
  // token: a refresh, which a bank of lite synchronisation is sent only where the host lets it.
  bool AsksForEverything() const;
  // Whether the bank's profile offers only lite synchronisation.
  bool GetLiteSyncFlag() const { return m_lite_sync; }
  // Whether the user, by holding Ctrl alone, asked for the newest token and no transactions.
  bool GetCtrlOnlyFlag() const { return m_ctrl_only; }

  // Lost synchronisation is reported once; this starts over for the next run.
  static void ResetSyncErrorShown();
  // The payments whose inquiries the answers to such requests have queued since the last call.
  static std::vector<RegisterID> TakePaymentsAskedAbout();

 private:
  // The key of the token of the item's kind, account and bank, for `user` where the kind is kept for each.
  std::optional<std::string> TokenKey(ZEB& store, std::string_view user) const;
  std::optional<StoredRecord> LoadToken(ZEB& store) const;
  EBStatus KeepToken(const OESyncRs& response, std::string_view token);
  // Queues an inquiry about each payment from the account that the server lists as made and that its
  // account of everything leaves out. False when one could not be stored.
  bool AskAboutPaymentsLeftOut(const OESyncRs& response) const;

  OEString m_token;
  BID m_bid;
  AcctRef m_account;
  OEString m_user_id;
  std::string m_server_address;  // Where the request goes, and then the address that answered.
  bool m_refresh;
  bool m_lite_sync;
  bool m_ctrl_only = false;
  bool m_asked_for_everything = false;  // By the request that went out.
};

}  // namespace zentor
