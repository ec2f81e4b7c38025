#include "engine/session/sessions/marketing_message_session.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <utility>

#include "engine/core/ol_file.h"
#include "engine/core/secure_url.h"
#include "engine/directory/marketing/mkt_msg_settings.h"
#include "engine/directory/marketing/parse_mkt_msg_index.h"
#include "engine/host/app_class.h"
#include "engine/host/conn_log.h"
#include "engine/queue/items/online_q_item_mkt_msgs.h"

namespace zentor {
namespace {

using enum MarketingFeatureID;

constexpr MarketingFeatureID kAllFeatures[] = {
    kSplash,           kFIInfoTab,         kOnlineCenterBanner, kUpdateStatus, kReconcile, kCollegePlanner,
    kRefinancePlanner, kRetirementPlanner, kInvestmentPlanner,  kLoanPlanner,  kBigLogo,   kOnlineCenterLogo,
    kRegisterLogo,     kHostFeature1,      kHostFeature2,       kHostFeature3,
};
constexpr MarketingFeatureID kLogos[] = {kBigLogo, kOnlineCenterLogo, kRegisterLogo, kOnlineCenterBanner};

// Null when the host has marketing switched off.
std::unique_ptr<MktMsgSettings> EnabledSettings() {
  std::unique_ptr<MktMsgSettings> settings = TheAppClass().NewMktMsgSettings();
  return settings != nullptr && settings->AreMktMsgsEnabled() ? std::move(settings) : nullptr;
}

// The most that the index and all its content may take. Marketing is never worth a long wait.
constexpr std::chrono::seconds kMostFetchTime{60};

// After these no further fetch could succeed, or would be worth its wait: a host that let one fetch time
// out would most likely let every one.
bool StopsFetching(OENetStatus status) {
  return status == OENetStatus::kNoNetwork || status == OENetStatus::kNotOpen ||
         status == OENetStatus::kConnectionLost || status == OENetStatus::kConnectionReset ||
         status == OENetStatus::kCancelled || status == OENetStatus::kTimedOut;
}

}  // namespace

MarketingMessageSession::MarketingMessageSession(BID bank, std::string_view url, bool logos_only,
                                                 bool host_url)
    : DownloadSession(bank, url),
      m_index(TheAppClass().NewParseMktMsgIndex(bank)),
      m_cookie(bank),
      m_logos_only(logos_only),
      m_host_url(host_url) {}

MarketingMessageSession::~MarketingMessageSession() = default;

EBStatus MarketingMessageSession::Init(const SessionItem* /*item*/) {
  if (const std::unique_ptr<MktMsgSettings> settings = EnabledSettings()) {
    if (settings->GetSourceFI() == ProductSource::kUnknown) settings->GetProductSrcFromUser();
    if (settings->GetPrimaryFI() == PrimaryFIStatus::kUndetermined) settings->DeterminePrimaryFI();
  }
  if (m_index == nullptr) return EBStatus::kCancelled;
  if (m_host_url) m_index->ResetExpirationDate();
  return m_index->HasIndexExpired() ? EBStatus::kOk : EBStatus::kCancelled;
}

EBStatus MarketingMessageSession::Execute(OENetAccess& net) {
  if (m_index == nullptr || EnabledSettings() == nullptr) return EBStatus::kOk;
  m_deadline = std::chrono::steady_clock::now() + kMostFetchTime;

  OENetStatus status = DownloadIndex(net);
  if (status == OENetStatus::kOk) {
    m_index->ParseIndex();
    QueueFeatures();
    status = FetchFeatures(net);
  }

  if (status != OENetStatus::kOk) {
    ConnLog(LogLevel::kMilestone, "Marketing session failed, but continuing other sessions");
    return EBStatus::kSessionSkipped;
  }
  ConnLog(LogLevel::kMilestone, "Marketing session completed successfully");
  return EBStatus::kOk;
}

OENetStatus MarketingMessageSession::DownloadIndex(OENetAccess& net) {
  const ScopedRequest request(*this, net);
  if (!request) return OENetStatus::kCannotMakeRequest;

  const std::string url = m_cookie.GetCookie().empty() ? GetURL() : GetURL() + '?' + m_cookie.GetCookie();
  // Refused before it is logged, since it may hold a password.
  if (CheckSecureURL(url) != EBStatus::kOk) return OENetStatus::kBadServerAddress;
  ConnLog(LogLevel::kError, "Marketing session sending to: {}", url);
  OEBuffer content;
  const OENetStatus status = GetInTime(url, Cache::kAllowed, content);
  if (status == OENetStatus::kOk) WriteIndexFile(content);
  return status;
}

OENetStatus MarketingMessageSession::GetInTime(std::string_view url, Cache cache, OEBuffer& content) {
  using std::chrono::duration_cast;
  const auto left = duration_cast<std::chrono::seconds>(m_deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return OENetStatus::kTimedOut;
  return Get(url, cache, content, static_cast<uint16_t>(std::min<int64_t>(left.count(), kTimeoutSeconds)));
}

bool MarketingMessageSession::WriteIndexFile(const OEBuffer& content) const {
  OlFile file(m_index->GetIndexFileName(), OlFile::Kind::kBinary, OlFile::Access::kWrite);
  return file.Open(/*in_exe_dir=*/true) && file.WriteBuffer(content);
}

void MarketingMessageSession::QueueFeatures() {
  using Features = std::span<const MarketingFeatureID>;
  for (const MarketingFeatureID feature : m_logos_only ? Features(kLogos) : Features(kAllFeatures)) {
    std::unique_ptr<OnlineQItemMktMsgs> item = m_index->NewItemForFeature(feature);
    if (item != nullptr && item->IsValidItem()) m_items.Add(std::move(item));
  }
}

// Gives the status of the last fetch. The index is renewed only when every piece arrived.
OENetStatus MarketingMessageSession::FetchFeatures(OENetAccess& net) {
  OENetStatus status = OENetStatus::kOk;
  bool complete = !m_logos_only;
  // The second pass is for the images that the first has added.
  for (int pass = 0, index = 0; pass < 2; ++pass) {
    for (const int end = m_items.NumItems(); index < end && !StopsFetching(status); ++index) {
      auto* item = dynamic_cast<OnlineQItemMktMsgs*>(m_items.GetItem(index));
      if (item == nullptr) continue;
      status = FetchFeature(net, *item);
      if (IsAborted()) status = OENetStatus::kCancelled;
      if (status != OENetStatus::kOk) complete = false;
    }
  }
  if (complete) m_index->SetExpirationDate();
  return status;
}

OENetStatus MarketingMessageSession::FetchFeature(OENetAccess& net, OnlineQItemMktMsgs& item) {
  const ScopedRequest request(*this, net);
  OEBuffer content;
  const OENetStatus status =
      request ? GetInTime(item.GetFeatureURL(), Cache::kBypassed, content) : OENetStatus::kCannotMakeRequest;
  if (status == OENetStatus::kOk) {
    item.SetContentType(GetRequest().GetAnswerHeader("Content-Type").value_or(""));
  }
  item.ProcessResponse(NetStatusToEBStatus(status), content, m_items);
  return status;
}

}  // namespace zentor
