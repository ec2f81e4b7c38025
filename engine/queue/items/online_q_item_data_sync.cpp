#include "engine/queue/items/online_q_item_data_sync.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/printf.h>

#include "engine/host/app_class.h"
#include "engine/host/app_test.h"
#include "engine/host/conn_log.h"
#include "engine/host/globals.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/instructions/bp_payment.h"
#include "engine/queue/online_summary.h"
#include "engine/session/error_text.h"
#include "engine/store/cache/account_list.h"
#include "engine/store/cache/eb_cache.h"
#include "engine/store/instructions/zeb_bill_pay.h"
#include "engine/store/zeb.h"
#include "platform/ofx/objects/oe_envelopes.h"
#include "platform/os/system_state.h"

namespace zentor {
namespace {

enum class TokenTag : uint16_t {
  kToken = 1,
  kRefresh = 2,
  kServerAddress = 3,  // Older builds pass over it.
  // A token that another address gave, as a nested body of the three above, one for each address. Older
  // builds pass over it, and drop it when they store a token.
  kOtherAddress = 4,
};

// The bank may move back and forth between a few servers; one that it left longer ago is asked for
// everything if it comes back.
constexpr size_t kMostOtherAddresses = 8;

// One address's token, as the record holds it.
struct KeptToken {
  OEString token;
  bool refresh = false;
  std::string address;  // None in a record of an older build.
};

KeptToken ReadKeptToken(TagItems items, KeptToken kept) {
  for (const TagItem& item : items) {
    switch (item.Tag<TokenTag>()) {
      case TokenTag::kToken: item.Read(kept.token); break;
      case TokenTag::kRefresh: item.Read(kept.refresh); break;
      case TokenTag::kServerAddress: item.Read(kept.address); break;
      case TokenTag::kOtherAddress: break;
    }
  }
  return kept;
}

void WriteKeptToken(TagBuff& body, const KeptToken& kept) {
  body.Write(TokenTag::kToken, kept.token.View());
  body.WriteFlag(TokenTag::kRefresh, kept.refresh);
  if (!kept.address.empty()) body.Write(TokenTag::kServerAddress, kept.address);
}

// The tokens that a record holds of addresses other than `address`: its own first, then the others that it
// keeps, newest first.
std::vector<KeptToken> OtherAddressesTokens(const StoredRecord& record, const std::string& address) {
  std::vector<KeptToken> others;
  const KeptToken own = ReadKeptToken(record.Items(), {});
  if (!own.address.empty() && own.address != address) others.push_back(own);
  for (const TagItem& item : record.Items()) {
    if (item.Tag<TokenTag>() != TokenTag::kOtherAddress) continue;
    KeptToken other = ReadKeptToken(item.Nested(), {});
    if (!other.address.empty() && other.address != address) others.push_back(std::move(other));
  }
  return others;
}

constexpr std::string_view kFirstToken = "0";      // Asks for all that the bank has.
constexpr std::string_view kRejectedToken = "-1";  // The bank does not know ours.

// Each response with its request.
constexpr std::pair<OETagID, OETagID> kSyncPairs[] = {
    {OETagID::kBankMailSyncRs, OETagID::kBankMailSyncRq},
    {OETagID::kIntraSyncRs, OETagID::kIntraSyncRq},
    {OETagID::kInvMailSyncRs, OETagID::kInvMailSyncRq},
    {OETagID::kMailSyncRs, OETagID::kMailSyncRq},
    {OETagID::kPayeeSyncRs, OETagID::kPayeeSyncRq},
    {OETagID::kPmtMailSyncRs, OETagID::kPmtMailSyncRq},
    {OETagID::kPmtSyncRs, OETagID::kPmtSyncRq},
    {OETagID::kRecIntraSyncRs, OETagID::kRecIntraSyncRq},
    {OETagID::kRecPmtSyncRs, OETagID::kRecPmtSyncRq},
};

constexpr EBStatus kAccountErrors[] = {EBStatus::kSyncAccountInvalid, EBStatus::kGeneralAccountError,
                                       EBStatus::kAccountNotFound, EBStatus::kAccountClosed,
                                       EBStatus::kAccountNotAuthorized};

bool g_sync_error_shown = false;
std::vector<RegisterID> g_payments_asked_about;

// Made, or about to be, as the bank last said.
bool IsStillToBeMade(const BpPayment& payment) {
  const OEProcCode state = payment.GetProcessingState();
  return (state == OEProcCode::kWillProcessOn || state == OEProcCode::kNone) && payment.WasAcked() &&
         payment.NoCurrentRsErrors();
}

}  // namespace

OnlineQItemDataSync::OnlineQItemDataSync(OETagID tag, BID bid, AcctRef account, std::string_view user_id,
                                         bool lite_sync)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kDataSync, ServiceLetter::kBanking, tag, Sync::kNotNeeded),
      m_token(kFirstToken),
      m_bid(bid),
      m_account(IsAcctSyncTag(tag) ? account : kNoAccount),
      m_user_id(IsUserSyncTag(tag) ? user_id : ""),
      m_refresh(SyncTagStartsInLostSync(tag)),
      m_lite_sync(lite_sync) {}

bool OnlineQItemDataSync::MatchesMsgID(OETagID tag) const {
  return tag == GetMsgID() || std::ranges::count(kSyncPairs, std::pair(tag, GetMsgID())) > 0;
}

EBStatus OnlineQItemDataSync::PrepareSendData(SendBuff& writer) {
  RestoreToken();

  const bool control = IsKeyHeld(ModifierKey::kControl);
  const bool left_shift = IsKeyHeld(ModifierKey::kLeftShift);
  if (GetMsgID() == OETagID::kPayeeSyncRq && !m_refresh) {
    m_refresh = (control && left_shift) || TheAppTest().ForcePayeeSyncRefresh();
  }
  m_ctrl_only |= control && !left_shift && !IsKeyHeld(ModifierKey::kRightShift);
  m_asked_for_everything = AsksForEverything();
  return NoteWritten(writer.AddSyncRequest(*this));
}

bool OnlineQItemDataSync::AsksForEverything() const {
  return !m_ctrl_only && m_refresh && (!m_lite_sync || TheAppTest().UseLiteSyncRefresh());
}

EBStatus OnlineQItemDataSync::ProcessResponse(OEDataObj& response) {
  const auto* sync = response.As<OESyncRs>();
  if (sync == nullptr) return FinishWith(EBStatus::kUnexpectedResponse);

  if (const std::string& answered_by = EBCache::GetAddressContextForProcessingOFX(); !answered_by.empty()) {
    m_server_address = answered_by;
  }
  const bool lost = sync->GetLostSync();
  m_refresh = lost;
  const std::string_view token = lost ? kFirstToken : sync->GetToken().View();

  EBStatus status = token == kRejectedToken ? EBStatus::kSyncTokenRejected : EBStatus::kOk;
  if (const OEStatus* verdict = sync->GetVarnStatus()) status = MapOFXStatus(*verdict);
  if (status == EBStatus::kOk) status = KeepToken(*sync, token);
  return FinishWith(lost ? EBStatus::kLostSyncOnRefresh : status);
}

EBStatus OnlineQItemDataSync::KeepToken(const OESyncRs& response, std::string_view token) {
  if (!token.empty() && token != kRejectedToken) m_token = token;
  if (const OEAccount* account = response.GetAccount(); account != nullptr && IsAcctSyncTag(GetMsgID())) {
    // At any bank: the one that pays an account's bills need not be the one that holds it.
    if (!ValidateAccount(account, kNoBID)) return EBStatus::kSyncAccountInvalid;
    m_account = AcctRefFromOEAccount(account, kNoBID);
  }
  // Kept before the token, so that a run that ends in between asks for everything again.
  if (!AskAboutPaymentsLeftOut(response)) return EBStatus::kCannotStore;
  std::ignore = SaveToken();  // With the old token the bank only repeats itself.
  return EBStatus::kOk;
}

// Asked for everything, a bank tells of the payments that it is still to make, or has made, and may leave out
// one that another data folder cancelled since this one last heard from it: listed as made, it would hide
// that the bill is not paid. Only the bank's own answer to the inquiry says what became of each.
bool OnlineQItemDataSync::AskAboutPaymentsLeftOut(const OESyncRs& response) const {
  if (!m_asked_for_everything || GetMsgID() != OETagID::kPmtSyncRq || response.GetLostSync()) return true;
  std::set<std::string, std::less<>> named;
  for (const OETransRs* transaction : response.Transactions()) {
    if (const OETransBase* told = transaction->GetActualTrans())
      named.insert(told->TextOf(OETagID::kSrvrTid).Str());
  }
  ZEBBillPay store;
  const std::unique_ptr<BpPayment> payment = TheAppClass().NewBpPayment();
  if (!payment) return false;
  for (const RegisterID id : store.GetSettledAt(m_account, m_server_address)) {
    if (!store.Get(id, *payment) || named.contains(payment->GetServerID().View()) ||
        !IsStillToBeMade(*payment) || store.FindUnproven(*payment)) {
      continue;
    }
    OEPrecisionInteger amount = payment->GetAmount();
    if (!store.Modify(id, INSTRUCTION_EVENT_TYPE::kUserInquiry, amount)) return false;
    g_payments_asked_about.push_back(id);
    ConnLog(LogLevel::kNotice, "Asking about the payment {}, which the bank's account of everything left out",
            payment->GetServerID().View());
  }
  return true;
}

void OnlineQItemDataSync::AddToSummary(OnlineSummary& summary) {
  const EBStatus status = GetDownloadStatus();
  if (g_sync_error_shown || status == EBStatus::kOk) return;
  ConnLog(LogLevel::kNotice, "Sync Error: status {}", ToNumber(status));

  g_sync_error_shown = status == EBStatus::kLostSync || status == EBStatus::kLostSyncOnRefresh;
  if (g_sync_error_shown || std::ranges::count(kAccountErrors, status) > 0) {
    summary.Errors().AddEntry(BuildOnlineErrorText(status, m_account));
  }
}

void OnlineQItemDataSync::ResetSyncErrorShown() {
  g_sync_error_shown = false;
}

std::vector<RegisterID> OnlineQItemDataSync::TakePaymentsAskedAbout() {
  return std::exchange(g_payments_asked_about, {});
}

std::optional<std::string> OnlineQItemDataSync::TokenKey(ZEB& store, std::string_view user) const {
  const std::optional<std::string> owner =
      IsAcctSyncTag(GetMsgID()) ? EBCache::GetAcctEncDescriptor(&store, m_account, RecordType::kSyncToken)
                                : fmt::sprintf("%d%s", static_cast<int32_t>(m_bid), std::string(user));
  if (!owner) return std::nullopt;
  std::string key = store.EncryptPIIString(fmt::sprintf("%s %02u", *owner, ToNumber(GetMsgID())));
  if (key.size() > kMaxKeyLength) return std::nullopt;
  return key;
}

// The token goes beside those of the other addresses that gave one, so that a folder that the bank takes back
// to one of them goes on from where that server's history left it: asked for everything, a server tells only
// of what it is still to do, and never of what another folder cancelled there meanwhile. A token that names
// no address is taken for any server's, and so is kept alone. So is one of the payee list, which is set up
// afresh wherever payments go, forgetting what another address told of it: that list starts over there.
bool OnlineQItemDataSync::SaveToken() {
  ZEB store;
  const std::optional<std::string> key = TokenKey(store, m_user_id.View());
  if (!key) return false;
  TagBuff body;
  WriteKeptToken(body, {m_token, m_refresh, m_server_address});
  const bool kept_elsewhere = !m_server_address.empty() && GetMsgID() != OETagID::kPayeeSyncRq;
  if (const std::optional<StoredRecord> stored = kept_elsewhere ? LoadToken(store) : std::nullopt) {
    std::vector<KeptToken> others = OtherAddressesTokens(*stored, m_server_address);
    if (others.size() > kMostOtherAddresses) others.resize(kMostOtherAddresses);
    for (const KeptToken& other : others) {
      TagBuff nested;
      WriteKeptToken(nested, other);
      body.WriteNested(TokenTag::kOtherAddress, nested);
    }
  }
  return store.Save({RecordType::kSyncToken, kAnyId, *key}, body, ZEB_SEARCH_METHOD::kReplaceByKey);
}

// A store may hold a mail token of the whole bank, under the key of no user. Only the bank's first user
// synchronised mail under it, so it is that user's.
std::optional<StoredRecord> OnlineQItemDataSync::LoadToken(ZEB& store) const {
  const std::optional<std::string> key = TokenKey(store, m_user_id.View());
  if (!key) return std::nullopt;
  if (std::optional<StoredRecord> record = store.Load({RecordType::kSyncToken, kAnyId, key})) return record;
  const bool kept_for_the_bank = GetMsgID() == OETagID::kMailSyncRq || GetMsgID() == OETagID::kPmtMailSyncRq;
  const OLAccountList accounts(m_bid);
  if (!kept_for_the_bank || m_user_id.IsEmpty() ||
      EBCache::SSNFromAcctRef(accounts.GetAcctRef(0)) != m_user_id.View()) {
    return std::nullopt;
  }
  const std::optional<std::string> banks = TokenKey(store, {});
  return banks ? store.Load({RecordType::kSyncToken, kAnyId, *banks}) : std::nullopt;
}

// A token names a place in the history of the server that gave it, which another server numbers on its own:
// sent there, it would have the bank pass over what it holds, for good. A token of an older build names no
// address, and is taken for the server's in use.
bool OnlineQItemDataSync::RestoreToken() {
  ZEB store;
  const std::optional<StoredRecord> record = LoadToken(store);
  if (!record) return false;
  std::optional<KeptToken> kept = ReadKeptToken(record->Items(), {m_token, m_refresh, {}});
  if (!kept->address.empty() && !m_server_address.empty() && kept->address != m_server_address) {
    kept.reset();
    for (KeptToken& other : OtherAddressesTokens(*record, {})) {
      if (other.address == m_server_address) {
        kept = std::move(other);
        break;
      }
    }
  }
  if (!kept) {
    ConnLog(LogLevel::kNotice, "Asked for everything: no synchronisation token was this address's");
    return false;
  }
  m_token = std::move(kept->token);
  m_refresh = kept->refresh;
  return true;
}

}  // namespace zentor
