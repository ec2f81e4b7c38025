// The frame of a request. The requests of the services are in oe_send_buff_requests.cpp.
#include "engine/protocol/ofx/oe_send_buff.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/dates.h"
#include "engine/directory/branding/ol_brand_details.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/directory/profiles/ol_profile_rs.h"
#include "engine/host/app_session.h"
#include "engine/host/app_test.h"
#include "engine/host/conn_log.h"
#include "engine/protocol/ofx/ofx_accounts.h"
#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/queue/items/online_q_item_change_pin.h"
#include "engine/queue/items/online_q_item_data_sync.h"
#include "engine/queue/items/online_q_item_signon.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/objects/oe_file.h"
#include "platform/ofx/oe_utility.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using enum OETagID;

constexpr BID kEndTagBanks[] = {BID{53}, BID{8888}};

// The standard's user ID and password for asking without being anybody.
constexpr std::string_view kAnonymous = "anonymous00000000000000000000000";
constexpr std::string_view kDefaultAppID = "ZUD  ";
constexpr size_t kAppIDLength = 5;
constexpr size_t kAppVersionLength = 4;
constexpr int kClientMillisecond = 123;

OEDateTime ClientDateTime() {
  const OEDateTime local = OEDateTime::FromLocalTimeT(OnlineQItem::GetSessionTimeStamp());
  OEDateTime date(local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute(), local.Second());
  date.SetMillisecond(kClientMillisecond);
  if (const std::optional<TimeZone> zone = GetTimeZone()) date.SetTimeZone(zone->name, zone->hours);
  return date;
}

std::string_view OrAnonymous(std::string_view credential) {
  return credential.empty() && TheAppTest().UseAnonymousSignon() ? kAnonymous : credential;
}

// Null for a bank whose brand names no organisation of its own.
std::unique_ptr<OEFI> MakeFI(const OEDataObjFactory& factory, BID bid) {
  const OlBrandDetails* details = OlBrandList::TheOlBrandList().GetBrandDetails(bid);
  const OEFI* branded = details != nullptr ? details->GetFI() : nullptr;
  if (branded == nullptr) return nullptr;
  const OEString& org = branded->GetOrg();
  if (org.IsEmpty() || org == "Varnel" || org == "OFX") return nullptr;

  std::unique_ptr<OEFI> fi = factory.NewFI();
  fi->SetOrg(org);
  fi->SetFId(branded->GetFId());
  return fi;
}

void SetApplication(OESignOnRq& sign_on, BID bid) {
  const std::string host_id = TheAppSession().GetAppID(bid);
  const std::string version = TheAppSession().GetAppVersion(bid);
  const std::string_view id = host_id.empty() ? kDefaultAppID : Cut(host_id, kAppIDLength);
  sign_on.SetAppId(id);
  sign_on.SetAppVer(version.empty() ? id : Cut(version, kAppVersionLength));
}

void SetSyncStart(OESyncRq& sync, const OnlineQItemDataSync& item) {
  const bool lite = item.GetLiteSyncFlag();
  const bool refresh = item.AsksForEverything();
  if (item.GetCtrlOnlyFlag()) {
    sync.SetTokenOnly(true);
  } else if (refresh && !lite) {
    sync.SetRefresh(true);
  } else {
    if (refresh) sync.SetVarnRefresh(true);
    sync.SetToken(item.GetToken());
  }
}

}  // namespace

int16_t OFXOutputModeFor(BID bid) {
  const bool listed =
      std::find(std::begin(kEndTagBanks), std::end(kEndTagBanks), bid) != std::end(kEndTagBanks);
  return listed ? kOFXEndTagOutput : kOFXStandardOutput;
}

OESendBuff::OESendBuff() : m_factory(TheOEDataObjFactory()) {}

OESendBuff::~OESendBuff() {
  m_buffer.Clear();
}

OEOutputMode OESendBuff::BuilderModeOf(int16_t mode) {
  switch (mode) {
    case kOFXEndTagOutput: return OEOutputMode::kEndTags;
    case kOFXOneLineOutput: return OEOutputMode::kOneLine;
    default: return OEOutputMode::kStandard;
  }
}

RPX_RETCD OESendBuff::WriteRaw(std::span<const uint8_t> bytes) {
  m_buffer.Write(bytes);
  return RPX_RETCD::kOk;
}

void OESendBuff::SetFileUIDs(std::string_view new_file_uid, std::string_view old_file_uid) {
  m_new_file_uid = new_file_uid;
  m_old_file_uid = old_file_uid;
}

RPX_RETCD OESendBuff::AddSignon(OnlineQItemSignon& item) {
  m_bid = item.GetBID();
  m_sign_on = m_factory.NewSignOnRq();
  m_sign_on->SetDtClient(ClientDateTime());
  if (item.IsClientUIdRequired()) m_sign_on->SetClientUId(item.GetClientUId());
  m_sign_on->SetUserId(OrAnonymous(item.GetUserID()));
  m_sign_on->SetUserPass(OrAnonymous(item.GetPin()));
  m_sign_on->SetGenUserKey(false);
  m_sign_on->SetFI(MakeFI(m_factory, m_bid));
  m_sign_on->SetLanguage("ENG");
  SetApplication(*m_sign_on, m_bid);
  if (const OEString* cookie = item.GetSessCookie()) m_sign_on->SetSessCookie(*cookie);
  return RPX_RETCD::kOk;
}

RPX_RETCD OESendBuff::AddPinChange(OnlineQItemChangePin& item) {
  std::unique_ptr<OEPinChangeRq> request = m_factory.NewPinChangeRq();
  request->SetUserId(item.GetUserID());
  request->SetNewUserPass(item.GetNewPin());
  m_pin_change = MakeTransRq(item, std::move(request));
  return RPX_RETCD::kOk;
}

std::unique_ptr<OETransRq> OESendBuff::MakeTransRq(OnlineQItem& item,
                                                   std::unique_ptr<OETransBase> request) const {
  std::unique_ptr<OETransRq> wrapper = m_factory.NewTransRq();
  wrapper->SetType(OETransRq::MsgIDToTranWrapper(request->GetType()));
  wrapper->SetTransUserID(item.GetTransUID());
  wrapper->SetActualTrans(std::move(request));
  return wrapper;
}

RPX_RETCD OESendBuff::AddTransRq(OnlineQItem& item, std::unique_ptr<OETransBase> request) {
  // Refused here it is one item's failure; in BuildRequest it would be the whole session's.
  if (!OEUtility::AllRequiredPresent(*request)) return RPX_RETCD::kCannotForm;

  MsgSetEntry& entry = GetMsgSetEntry(MapTagToMsgSetTag(request->GetType()));
  const bool needs_sync = item.NeedsSync() && !TheAppTest().SkipSyncWrappers();
  entry.transactions.push_back(
      {MakeTransRq(item, std::move(request)), needs_sync ? item.GetSyncPartner() : nullptr});
  return RPX_RETCD::kOk;
}

OESendBuff::MsgSetEntry& OESendBuff::GetMsgSetEntry(OETagID msg_set) {
  const auto entry = std::find_if(m_msg_sets.begin(), m_msg_sets.end(),
                                  [msg_set](const MsgSetEntry& each) { return each.tag == msg_set; });
  return entry != m_msg_sets.end() ? *entry : m_msg_sets.emplace_back(MsgSetEntry{msg_set});
}

std::unique_ptr<OEBankOrCCAccount> OESendBuff::MakeAccountFrom(AcctRef account) const {
  std::unique_ptr<OEBankOrCCAccount> aggregate = m_factory.NewBankAccount();
  if (EBCache::IsAcctCreditCard(account)) aggregate = m_factory.NewCCAccount();
  return OEAccountFromAcctRef(account, *aggregate) ? std::move(aggregate) : nullptr;
}

std::unique_ptr<OEAccount> OESendBuff::MakeSyncAccount(OETagID sync, AcctRef account) const {
  // An investment account pays bills as a checking account.
  if (!EBCache::IsAcctInvest(account) || sync == kPmtSyncRq || sync == kRecPmtSyncRq) {
    return MakeAccountFrom(account);
  }

  const auto bank = EBCache::AcctRefToBank(account);
  const auto item = EBCache::AcctRefToAcctItem(account);
  if (!bank || !item) return nullptr;
  std::unique_ptr<OEInvAcctFrom> aggregate = m_factory.NewInvAcctFrom();
  aggregate->SetBrokerID(bank->broker_id);
  aggregate->SetAccountID(item->account_number);
  return aggregate;
}

std::unique_ptr<OESyncRq> OESendBuff::MakeSyncRq(const OnlineQItemDataSync& item) const {
  std::unique_ptr<OESyncRq> sync = m_factory.NewSyncRq();
  sync->SetType(item.GetMsgID());
  SetSyncStart(*sync, item);
  sync->SetRejectIfMissing(false);
  sync->SetIncludeImages(TheAppUtil().MailIncludeImages());
  sync->SetUseHTML(TheAppUtil().MailUseHTML());
  if (item.GetAcctRef() == kNoAccount) return sync;

  sync->SetAccount(MakeSyncAccount(item.GetMsgID(), item.GetAcctRef()));
  return sync->GetAccount() != nullptr ? std::move(sync) : nullptr;
}

RPX_RETCD OESendBuff::AddSyncRequest(OnlineQItemDataSync& item) {
  const OETagID tag = item.GetMsgID();
  const AcctRef account = item.GetAcctRef();
  if (MapTagToMsgSetTag(tag) == kNone) return RPX_RETCD::kFailed;
  std::unique_ptr<OESyncRq> sync = MakeSyncRq(item);
  if (sync == nullptr) return RPX_RETCD::kOk;

  std::vector<FiledSync>& syncs = GetMsgSetEntry(MapTagToMsgSetTag(tag)).syncs;
  const bool filed = std::any_of(syncs.begin(), syncs.end(), [&](const FiledSync& each) {
    return each.request->GetType() == tag && (account == kNoAccount || each.account == account);
  });
  if (!filed) syncs.push_back({std::move(sync), account, item.GetSyncPartner()});
  return RPX_RETCD::kOk;
}

std::unique_ptr<OEMessageSetRq> OESendBuff::MakeMessageSet(MsgSetEntry& entry) const {
  std::unique_ptr<OEMessageSetRq> set = m_factory.NewMessageSetRq();
  set->SetType(entry.tag);

  std::stable_partition(entry.syncs.begin(), entry.syncs.end(),
                        [](const FiledSync& sync) { return sync.sync_partner == nullptr; });
  for (FiledSync& sync : entry.syncs) {
    for (auto& [wrapper, partner] : entry.transactions) {
      const bool paired = wrapper != nullptr && partner != nullptr && partner == sync.sync_partner;
      if (paired && OESyncRq::MsgIDToSyncWrapper(wrapper->GetType()) == sync.request->GetType()) {
        sync.request->AppendTrans(std::move(wrapper));
      }
    }
    set->AppendSync(std::move(sync.request));
  }
  // Also those whose synchronisation was not filed: their items count as sent, so they must go.
  for (FiledTransaction& transaction : entry.transactions) set->AppendTrans(std::move(transaction.wrapper));
  return set;
}

EBStatus OESendBuff::BuildRequest() {
  std::unique_ptr<OEFileRq> file = m_factory.NewFileRq();
  file->SetMFAHeaderRequired(m_sign_on != nullptr && m_sign_on->ValidateTag(kClientUid));
  if (!m_msg_sets.empty()) {
    file->SetHeader(OEHeader::kOldFileUid, m_old_file_uid);
    file->SetHeader(OEHeader::kNewFileUid, m_new_file_uid);
  }

  std::unique_ptr<OEMessageSetRq> sign_on_set = m_factory.NewMessageSetRq();
  sign_on_set->SetType(kSignOnMsgsRqV1);
  sign_on_set->SetSignOnRq(std::move(m_sign_on));
  sign_on_set->AppendTrans(std::move(m_pin_change));

  file->SetRequest(m_factory.NewRequest());
  OERequest& request = *file->GetRequest();
  request.AppendMessageSet(std::move(sign_on_set));
  for (MsgSetEntry& entry : std::exchange(m_msg_sets, {})) request.AppendMessageSet(MakeMessageSet(entry));

  if (!m_builder.Build(m_buffer, *file)) return EBStatus::kCannotWriteRequest;
  CheckMsgSetVersions(request);
  return EBStatus::kOk;
}

// Only for the log: the bank has the last word on what it accepts.
void OESendBuff::CheckMsgSetVersions(const OERequest& request) const {
  if (m_bid == kNoBID) return;
  const OlFIInfo* info = OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bid);
  const OlProfileRs* profile = info != nullptr ? info->GetProfileRs() : nullptr;

  for (const OEMessageSetRq* set : request.MessageSets()) {
    const OETagID group = MapTagToGroupTag(set->GetType());
    if (group == kSignOnMsgSet || group == kProfMsgSet || group == kSignUpMsgSet) continue;
    if (profile == nullptr || profile->FindMsgSetVer(group, MsgSetIDToMsgSetVerID(group)) == nullptr) {
      ConnLog(LogLevel::kNotice, "Sending a message set version that is not in the profile for this FI");
      return;
    }
  }
}

}  // namespace zentor
