#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"
#include "platform/ofx/values/oe_date_time.h"

namespace zentor {

class TagBuff;
class TagItems;

enum class MarketingFeatureID : int32_t {
  kNone = 0,
  kSplash = 1,
  kFIInfoTab = 2,
  kOnlineCenterBanner = 3,
  kUpdateStatus = 4,
  kReconcile = 5,
  kCollegePlanner = 6,
  kRefinancePlanner = 7,
  kRetirementPlanner = 8,
  kInvestmentPlanner = 9,
  kLoanPlanner = 10,
  kInfoImage = 11,  // One of the images of kFIInfoTab; each has an index of its own.
  kOnlineCenterLogo = 12,
  kBigLogo = 13,
  kRegisterLogo = 14,
  // Asked for with the others, but described only by a host's subclass.
  kHostFeature1 = 15,
  kHostFeature2 = 16,
  kHostFeature3 = 17,
};

// One piece of a bank's marketing content: where it came from, how long it is good for, and the local file
// that holds it.
class MarketingFeature {
 public:
  enum class ContentType : uint32_t { kOther = 0, kHtml = 1, kBmp = 2, kPng = 3, kJpeg = 4 };

  MarketingFeature(BID bid, MarketingFeatureID feature) : m_bid(bid), m_feature(feature) {}
  virtual ~MarketingFeature() = default;

  // The stored image of the bank that came from `url`. Null when there is none, and for any feature but
  // kInfoImage.
  static std::unique_ptr<MarketingFeature> FindContentForURL(std::string_view url, BID bid,
                                                             MarketingFeatureID feature);

  // The feature that this one's images are; kNone when it has none.
  virtual MarketingFeatureID GetImbeddedFeatureID() const;
  // Such as "SPLASH": its name in record keys and tier definitions.
  virtual std::string GetFeatureDesc() const;
  virtual void operator<<(const TagItems& body);
  virtual void operator>>(TagBuff& body) const;
  // Whether the tier of the bank's brand lists the feature.
  virtual bool IsFeatureAllowedForBID() const;

  // False when there is no record; the object is then unchanged.
  [[nodiscard]] bool ReadFeatureData();
  [[nodiscard]] bool WriteFeatureData() const;
  bool DeleteFeatureData() const;

  // Never, without an expiration date.
  bool HasExpired() const;
  // Whether it is allowed and its file can be read.
  bool IsValid() const;
  bool IsImbeddedContent() const { return m_feature == MarketingFeatureID::kInfoImage; }
  bool HasLink() const { return !m_link_url.empty(); }
  bool IsOlderThan(const OEDateTime& date) const { return m_time_stamp < date; }
  bool operator==(const MarketingFeature& other) const {
    return m_feature == other.m_feature && m_bid == other.m_bid;
  }

  BID GetBID() const { return m_bid; }
  MarketingFeatureID GetFeatureID() const { return m_feature; }
  void SetFeatureID(MarketingFeatureID feature) { m_feature = feature; }
  const std::string& GetSourceURL() const { return m_source_url; }
  void SetSourceURL(std::string_view url) { m_source_url = url; }
  const std::string& GetLinkURL() const { return m_link_url; }
  void SetLinkURL(std::string_view url) { m_link_url = url; }
  const OEDateTime& GetTimeStamp() const { return m_time_stamp; }
  void SetTimeStamp(const OEDateTime& date) { m_time_stamp = date; }
  const OEDateTime& GetExpirationDate() const { return m_expiration_date; }
  void SetExpirationDate(const OEDateTime& date) { m_expiration_date = date; }
  const std::string& GetLocalFileName() const { return m_local_file_name; }
  void SetLocalFileName(std::string_view name) { m_local_file_name = name; }
  uint32_t GetImbeddedContentIndex() const { return m_imbedded_index; }
  void SetImbeddedContentIndex(uint32_t index) { m_imbedded_index = index; }
  ContentType GetContentType() const { return m_content_type; }
  void SetContentType(ContentType type) { m_content_type = type; }

 private:
  std::string RecordKey() const;

  BID m_bid;
  MarketingFeatureID m_feature;
  std::string m_source_url;
  std::string m_link_url;
  OEDateTime m_time_stamp;
  OEDateTime m_expiration_date;
  std::string m_local_file_name;
  uint32_t m_imbedded_index = 0;
  ContentType m_content_type = ContentType::kOther;
};

}  // namespace zentor
