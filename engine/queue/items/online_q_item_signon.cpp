#include "engine/queue/items/online_q_item_signon.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/conversions.h"
#include "engine/core/dates.h"
#include "engine/core/ol_crc32.h"
#include "engine/crypto/content/secure_content_engine.h"
#include "engine/directory/marketing/one_to_one_mkt.h"
#include "engine/directory/profiles/ol_fi_info_list.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/host/host_text.h"
#include "engine/protocol/rpx/rpx_recv_buff.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "engine/protocol/send_buff.h"
#include "engine/queue/items/summary_text.h"
#include "engine/queue/online_summary.h"
#include "engine/session/ol_access_info.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_sign_on.h"
#include "platform/os/system_state.h"

namespace zentor {
namespace {

enum class CookieTag : uint16_t { kCookie = 100, kUrl = 101 };

constexpr size_t kInstallationRandomSize = 16;
constexpr RecordId kInstallationRandomId = 0;

constexpr std::pair<char, EBStatus> kRpxSignonStatuses[] = {
    {'A', EBStatus::kRpxSignonAccepted},      {'I', EBStatus::kRpxSignonInvalid},
    {'N', EBStatus::kRpxSignonRefusedN},      {'V', EBStatus::kRpxSignonRefusedV},
    {'B', EBStatus::kRpxSignonRefusedB},      {'L', EBStatus::kRpxSignonLockedOut},
    {'D', EBStatus::kRpxSignonRefusedD},      {'U', EBStatus::kRpxSignonRefusedU},
    {'P', EBStatus::kRpxSignonRefusedP},      {'Q', EBStatus::kRpxSignonRefusedQ},
    {'R', EBStatus::kRpxSignonRefusedR},      {'S', EBStatus::kRpxSignonUnsupportedVersion},
    {'Z', EBStatus::kRpxSignonMustChangePin},
};

ServiceLetter LetterFor(SERVICE_TYPE service) {
  switch (service) {
    case SERVICE_TYPE::kBanking:
    case SERVICE_TYPE::kCreditCard: return ServiceLetter::kBanking;
    case SERVICE_TYPE::kBillPay:
    case SERVICE_TYPE::kPrelimBillPay: return ServiceLetter::kBillPay;
    default: return ServiceLetter::kAny;
  }
}

// A session cookie goes only to the URL and the user that it came from.
using CookieOwner = std::pair<std::string, std::string>;

// The session cookies that answers have given since the command began. A bank may give its cookie once and
// still expect it in every later sign-on, though its later answers carry none.
std::map<CookieOwner, OEString>& GivenSessionCookies() {
  static std::map<CookieOwner, OEString> cookies;
  return cookies;
}

// The id tells URLs apart only by their CRC-32, so several may share it; the key tells users apart.
RecordName CookieRecordOf(ZEB& store, const CookieOwner& owner) {
  const auto& [url, user_id] = owner;
  return {RecordType::kSessionCookie, OlCRC32::Update(0xFFFFFFFF, AsBytes(url)),
          user_id.empty() ? std::string() : store.EncryptPIIString(user_id)};
}

RecordQuery QueryOf(const RecordName& name) {
  return {name.type, name.id, name.key};
}

// The URL in the body decides. A record of an older build names none, and is nobody's.
std::optional<std::string_view> UrlOf(const StoredRecord& record) {
  const std::optional<TagItem> url = record.Items().Find(CookieTag::kUrl);
  return url ? std::optional(url->Text()) : std::nullopt;
}

bool CreateInstallationRandom(ZEB& store) {
  std::array<uint8_t, kInstallationRandomSize> random;
  return GetRandomBytes(random) && store.PutRecord({RecordType::kInstallationRandom, kInstallationRandomId},
                                                   random, ZEB_SEARCH_METHOD::kReplaceById);
}

// Made at first need and never replaced: a bank would take another value for another computer.
std::optional<std::vector<uint8_t>> GetInstallationRandom() {
  ZEB store;
  const RecordQuery query{RecordType::kInstallationRandom, kInstallationRandomId};
  std::optional<StoredRecord> record = store.Load(query);
  if (!record && CreateInstallationRandom(store)) record = store.Load(query);
  if (!record || record->body.size() != kInstallationRandomSize) return std::nullopt;
  return std::move(record->body);
}

}  // namespace

OnlineQItemSignon::OnlineQItemSignon(BID bid, std::time_t session_time, std::string_view url,
                                     const OlAccessInfo* credentials, SERVICE_TYPE service)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kSignon, LetterFor(service), OETagID::kNone, Sync::kNotNeeded),
      m_bid(bid),
      m_url(url) {
  g_sessTimeStamp = session_time;
  if (credentials != nullptr) Init(*credentials);
  RestoreSessionCookie();
}

OnlineQItemSignon::~OnlineQItemSignon() {
  m_pin.Clear();
  m_new_pin.Clear();
}

void OnlineQItemSignon::Init(const OlAccessInfo& credentials) {
  m_has_credentials = true;
  m_user_id = credentials.GetUserID();
  m_pin = credentials.GetPin();
  m_new_pin = credentials.GetNewPin();
  m_realm = credentials.GetSignonRealm();
  if (m_bid == kNoBID || m_realm.IsEmpty() || m_user_id.IsEmpty()) return;

  const OlFIInfo* profile = OlFIInfoList::TheOlFIInfoList().GetFIInfo(m_bid);
  const OESignOnInfo* rules = profile != nullptr ? profile->GetSignOnInfo(m_realm) : nullptr;
  m_client_uid_required = rules != nullptr && rules->GetClientUIdRequired();
}

FID OnlineQItemSignon::GetFID() const {
  return EBCache::MapHandleToFID(EBCache::MapBIDToHandle(m_bid));
}

bool OnlineQItemSignon::MatchesSSN(std::string_view user_id) const {
  return IsSameUser(user_id, m_user_id.Str());
}

OEString OnlineQItemSignon::GetClientUId() const {
  if (!m_client_uid_required) return {};
  const std::optional<std::vector<uint8_t>> random = GetInstallationRandom();
  return random ? ComputeClientUId(m_user_id, m_bid, *random) : "";
}

void OnlineQItemSignon::ForgetGivenSessionCookies() {
  GivenSessionCookies().clear();
}

EBStatus OnlineQItemSignon::PrepareSendData(SendBuff& writer) {
  // The request may be written after the item was made, and after an answer gave a cookie meanwhile.
  if (const auto given = GivenSessionCookies().find(CookieOwnerOf()); given != GivenSessionCookies().end()) {
    m_session_cookie = given->second;
  }
  return NoteWritten(writer.AddSignon(*this));
}

EBStatus OnlineQItemSignon::ProcessResponse(OEDataObj& response) {
  const auto* signon = response.As<OESignOnRs>();
  if (signon == nullptr) return EBStatus::kUnexpectedResponse;

  const EBStatus status = MapStatusOf(*signon);
  if (status == EBStatus::kOk) TakeAcceptedSignon(*signon);
  if (status == EBStatus::kMustChangePin && !m_user_id.IsEmpty() &&
      EBCache::MapBIDToHandle(m_bid) != kNoBankHandle) {
    RecordPinStatus(/*must_change=*/true);
  }
  SaveSessionCookie();
  return FinishWith(status);
}

void OnlineQItemSignon::TakeAcceptedSignon(const OESignOnRs& response) {
  // Answers are dated with this, and an instruction without such a date counts as unanswered.
  g_hostTime = OEDateTimeToTime(response.GetDtServer()).value_or(g_sessTimeStamp);

  if (m_bid != kNoBID) {
    OlFIInfoList& profiles = OlFIInfoList::TheOlFIInfoList();
    OlFIInfo* profile = profiles.GetFIInfo(m_bid);
    // Should the note be lost, the next sign-on brings the same date.
    if (profile != nullptr && profile->CheckProfUpdate(response.GetDtProfUp())) {
      std::ignore = profiles.SaveAllDirty();
    }
    if (response.ValidateTag(OETagID::kVarnMktCookie)) {
      OneToOneMkt(m_bid).SetCookie(response.GetVarnMktCookie());
    }
  }

  if (response.ValidateTag(OETagID::kSessCookie)) {
    m_session_cookie = response.GetSessCookie();
    GivenSessionCookies().insert_or_assign(CookieOwnerOf(), *m_session_cookie);
  } else if (m_session_cookie && !GivenSessionCookies().contains(CookieOwnerOf())) {
    DeleteSessionCookie();
    m_session_cookie.reset();
  }
}

EBStatus OnlineQItemSignon::ProcessResponse(RpxRecvBuff& reader) {
  RPX_SIGNON_RESP reply;
  if (reader.GetSignonResponse(reply, RpxKeep::kNo) != RPX_RETCD::kOk) {
    SetDownloadStatus(EBStatus::kUnreadableRecord);
    return EBStatus::kUnreadableRecord;
  }

  g_hostTime = reply.second_time;
  // The user's own answer may be lost; another's is never taken for it.
  if (m_has_credentials &&
      reply.user_id != RpxCleanSSN(m_user_id.Str()) + std::to_string(RpxCalcCheckDigit(m_user_id.Str()))) {
    SetDownloadStatus(EBStatus::kAnswerForAnotherUser);
    return EBStatus::kAnswerForAnotherUser;
  }
  const EBStatus status = MapRpxSignonStatus(reply.status);
  const bool accepted = status == EBStatus::kRpxSignonAccepted;
  if (accepted || status == EBStatus::kRpxSignonMustChangePin) RecordPinStatus(/*must_change=*/!accepted);
  SetDownloadStatus(accepted ? EBStatus::kOk : status);
  return status;
}

void OnlineQItemSignon::RecordPinStatus(bool must_change) const {
  if (!m_has_credentials) return;
  const std::unique_ptr<ZEBBank> store = TheAppClass().NewZEBBank();
  // It only decides whether the user is asked for a new PIN, and the bank repeats its demand.
  if (store) std::ignore = store->SetPinStatus(m_bid, m_user_id, must_change ? 1 : 0, m_realm);
}

void OnlineQItemSignon::AddToSummary(OnlineSummary& summary) {
  summary.SetSessionTime(g_hostTime);
  const BankHandle bank = EBCache::MapBIDToHandle(m_bid);
  if (!m_has_credentials || bank == kNoBankHandle) return;

  // At an OFX bank the PIN change is an item of its own, which tells of it.
  const bool ofx = EBCache::IsBankOFX(bank);
  const bool changes_pin = !ofx && !m_new_pin.IsEmpty();
  if (GetDownloadStatus() == EBStatus::kOk) {
    if (changes_pin) summary.List(SummaryCategory::kNotices).AddEntry(DODGS(TextId::kPinChanged));
    return;
  }

  SummaryList& errors = summary.Errors();
  errors.AddEntry(
      StatusTextAbout(GetDownloadStatus(), ofx ? m_user_id.Str() : AddDashesToSSN(m_user_id), m_bid));
  AddFIErrorToSummary(errors, NameOfBank(m_bid));
  if (changes_pin) errors.AddEntry(DODGS(TextId::kPinNotChanged));
}

std::pair<std::string, std::string> OnlineQItemSignon::CookieOwnerOf() const {
  return {m_url.Str(), m_has_credentials ? m_user_id.Str() : std::string()};
}

void OnlineQItemSignon::RestoreSessionCookie() {
  ZEB store;
  for (const StoredRecord& record : store.Walk(QueryOf(CookieRecordOf(store, CookieOwnerOf())))) {
    if (UrlOf(record) != m_url.View()) continue;
    if (const std::optional<TagItem> cookie = record.Items().Find(CookieTag::kCookie)) {
      m_session_cookie = cookie->Text();
    }
    return;
  }
}

void OnlineQItemSignon::SaveSessionCookie() const {
  if (!m_session_cookie) return;
  DeleteSessionCookie();
  TagBuff body;
  body.Write(CookieTag::kCookie, m_session_cookie->View());
  body.Write(CookieTag::kUrl, m_url.View());
  ZEB store;
  // A sign-on without the cookie is still valid.
  std::ignore = store.Save(CookieRecordOf(store, CookieOwnerOf()), body, ZEB_SEARCH_METHOD::kAdd);
}

// Also the records of older builds under the id and key, which may be this URL's.
void OnlineQItemSignon::DeleteSessionCookie() const {
  ZEB store;
  for (const StoredRecord& record : store.Walk(QueryOf(CookieRecordOf(store, CookieOwnerOf())))) {
    const std::optional<std::string_view> url = UrlOf(record);
    if (!url || *url == m_url.View()) std::ignore = store.DeleteCurrentRecord();
  }
}

std::string ComputeClientUId(std::string_view user_id, BID bid, std::span<const uint8_t> random) {
  if (user_id.empty()) return {};
  std::array<uint8_t, sizeof(BID)> bid_bytes;
  StoreLittleEndian(bid_bytes, ToNumber(bid));
  const std::string message = fmt::format("{}{}{}", user_id, AsText(bid_bytes), AsText(random));

  SCE::SecureProperty sha256(SCE::AlgorithmId::kSha256, /*flag_word=*/1);
  std::vector<uint8_t> digest;
  if (SCE::SecureContentEngine::Instance().Process(sha256, AsBytes(message), digest) != SCE::Result::kOk) {
    return {};
  }

  // Folded in half, to fit the element.
  std::string uid;
  for (size_t i = 0, half = digest.size() / 2; i < half; ++i) {
    uid += fmt::format("{:02x}", digest[i] ^ digest[half + i]);
  }
  return uid;
}

EBStatus MapRpxSignonStatus(char letter) {
  for (const auto& [known, status] : kRpxSignonStatuses) {
    if (known == letter) return status;
  }
  return EBStatus::kUnreadableRecord;
}

}  // namespace zentor
