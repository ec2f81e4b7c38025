#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/directory/marketing/marketing_feature.h"
#include "engine/queue/online_q_item.h"

namespace zentor {

class OEBuffer;

// Downloads one piece of marketing content. A host subclasses it to say where the content is saved.
class OnlineQItemMktMsgs : public OnlineQItem {
 public:
  OnlineQItemMktMsgs(BID bid, MarketingFeatureID feature);

  bool operator==(const OnlineQItem& other) const override;
  // Whether the feature is allowed and the stored content is missing, expired or older.
  bool IsValidItem() override;

  // After a successful download: saves the content, records the feature, and adds an item to `queue` for each
  // image in it. Always sets the file-added flag and returns `status`.
  virtual EBStatus ProcessResponse(EBStatus status, const OEBuffer& body, OnlineQ& queue);
  using OnlineQItem::ProcessResponse;

  // Nothing is saved under an empty name.
  virtual std::string GetLocalFileName() const { return {}; }
  virtual void SetFeatureURL(std::string_view url) { m_feature->SetSourceURL(url); }
  virtual void SetImbeddedImageIx(uint32_t index) { m_feature->SetImbeddedContentIndex(index); }
  // From the value of a Content-Type header.
  virtual void SetContentType(std::string_view mime);
  virtual bool ShouldParseForImgLinks() const { return GetFeatureID() == MarketingFeatureID::kFIInfoTab; }
  // Looks for images in the saved content. True when there are any.
  virtual bool ParseForImgLinks();

  BID GetBID() const { return m_feature->GetBID(); }
  MarketingFeatureID GetFeatureID() const { return m_feature->GetFeatureID(); }
  const std::string& GetFeatureURL() const { return m_feature->GetSourceURL(); }
  uint32_t GetImbeddedImageIx() const { return m_feature->GetImbeddedContentIndex(); }
  void SetExpirationDate(const OEDateTime& date) { m_feature->SetExpirationDate(date); }
  void SetTimeStamp(const OEDateTime& date) { m_feature->SetTimeStamp(date); }
  void SetLinkURL(std::string_view url) { m_feature->SetLinkURL(url); }

 private:
  bool SaveContent(const OEBuffer& body);
  void QueueImages(OnlineQ& queue) const;

  std::unique_ptr<MarketingFeature> m_feature;  // Never null.
  std::vector<std::string> m_image_links;
};

}  // namespace zentor
