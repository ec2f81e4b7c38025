#include "engine/queue/items/online_q_item_mkt_msgs.h"

#include <algorithm>
#include <utility>

#include "engine/core/ol_file.h"
#include "engine/directory/marketing/image_links.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/queue/online_q.h"
#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

using ContentType = MarketingFeature::ContentType;

constexpr std::pair<std::string_view, ContentType> kContentTypes[] = {
    {"text/html", ContentType::kHtml},
    {"image/jpeg", ContentType::kJpeg},
    {"image/bmp", ContentType::kBmp},
    {"image/png", ContentType::kPng},
};

std::unique_ptr<MarketingFeature> NewFeature(BID bid, MarketingFeatureID id) {
  std::unique_ptr<MarketingFeature> feature = TheAppClass().NewMarketingFeature(bid, id);
  return feature != nullptr ? std::move(feature) : std::make_unique<MarketingFeature>(bid, id);
}

// Removes the next word of a Content-Type header from `text`, and returns it.
std::string_view TakeWord(std::string_view& text) {
  text = Slice(text, text.find_first_not_of(" \t\r\n/"));
  const std::string_view word = text.substr(0, text.find_first_of(" \t\r\n/;"));
  text.remove_prefix(word.size());
  return word;
}

}  // namespace

OnlineQItemMktMsgs::OnlineQItemMktMsgs(BID bid, MarketingFeatureID feature)
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kMarketingMessages, ServiceLetter::kAny, OETagID::kNone,
                  Sync::kNotNeeded),
      m_feature(NewFeature(bid, feature)) {}

bool OnlineQItemMktMsgs::operator==(const OnlineQItem& other) const {
  const auto* item = dynamic_cast<const OnlineQItemMktMsgs*>(&other);
  return item != nullptr && *m_feature == *item->m_feature;
}

bool OnlineQItemMktMsgs::IsValidItem() {
  if (!m_feature->IsFeatureAllowedForBID()) return false;
  const std::unique_ptr<MarketingFeature> stored = NewFeature(GetBID(), GetFeatureID());
  return !stored->ReadFeatureData() || stored->HasExpired() ||
         stored->IsOlderThan(m_feature->GetTimeStamp()) || !stored->IsValid();
}

void OnlineQItemMktMsgs::SetContentType(std::string_view mime) {
  const std::string type = ToLower(TakeWord(mime));
  const std::string name = type + '/' + ToLower(TakeWord(mime));
  const auto* known = std::find_if(std::begin(kContentTypes), std::end(kContentTypes),
                                   [&name](const auto& row) { return row.first == name; });
  m_feature->SetContentType(known != std::end(kContentTypes) ? known->second : ContentType::kOther);
}

EBStatus OnlineQItemMktMsgs::ProcessResponse(EBStatus status, const OEBuffer& body, OnlineQ& queue) {
  if (status == EBStatus::kOk && SaveContent(body) &&
      m_feature->GetImbeddedFeatureID() != MarketingFeatureID::kNone && ParseForImgLinks()) {
    QueueImages(queue);
  }
  FileAdded(true);
  return status;
}

// Content that is not on disk whole gets no record, so that it is fetched again.
bool OnlineQItemMktMsgs::SaveContent(const OEBuffer& body) {
  m_feature->SetLocalFileName(GetLocalFileName());
  OlFile file(m_feature->GetLocalFileName(), OlFile::Kind::kBinary, OlFile::Access::kWrite);
  if (m_feature->GetLocalFileName().empty() || !file.Open(/*in_exe_dir=*/true) || !file.WriteBuffer(body)) {
    return false;
  }
  file.Close();
  return m_feature->WriteFeatureData();
}

bool OnlineQItemMktMsgs::ParseForImgLinks() {
  if (!ShouldParseForImgLinks()) return false;
  m_image_links.clear();

  OEBuffer page;
  OlFile file(GetLocalFileName(), OlFile::Kind::kText, OlFile::Access::kRead);
  if (!file.Open(/*in_exe_dir=*/true) || file.ReadAll(page, OlFile::Decoding::kPlain) == 0) return false;
  m_image_links = FindImageLinks(page.View());
  return !m_image_links.empty();
}

void OnlineQItemMktMsgs::QueueImages(OnlineQ& queue) const {
  uint32_t index = 0;
  for (const std::string& link : m_image_links) {
    ++index;
    std::unique_ptr<OnlineQItemMktMsgs> image =
        TheAppClass().NewOnlineQItemMktMsgs(GetBID(), MarketingFeatureID::kInfoImage);
    if (image == nullptr) continue;
    image->SetImbeddedImageIx(index);
    image->SetFeatureURL(link);
    image->SetExpirationDate(m_feature->GetExpirationDate());
    image->SetTimeStamp(m_feature->GetTimeStamp());
    queue.Add(std::move(image));
  }
}

}  // namespace zentor
