#include "engine/directory/marketing/marketing_feature.h"

#include <ctime>
#include <optional>

#include <fmt/printf.h>

#include "engine/core/ol_file.h"
#include "engine/directory/branding/ol_brand_details.h"
#include "engine/directory/branding/ol_brand_list.h"
#include "engine/directory/branding/ol_tier_def_list.h"
#include "engine/host/app_class.h"
#include "engine/host/globals.h"
#include "engine/store/cache/zeb_b_list.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

enum class FeatureTag : uint16_t {
  kSourceURL = 1,
  kLinkURL = 2,
  kTimeStamp = 3,
  kExpirationDate = 4,
  kLocalFileName = 5,
  kImbeddedIndex = 6,
  kContentType = 7,
};

// By MarketingFeatureID.
constexpr std::string_view kDescriptions[] = {
    "",         "SPLASH",   "FINFOTAB", "OCBANNER", "UPDTSTS", "RECONCIL", "COLLPLAN", "REFIPLAN",
    "RETIPLAN", "INVSPLAN", "LOANPLAN", "INFIMG",   "OLCLOGO", "BIGLOGO",  "REGLOGO",
};

// A tier definition writes this before all of its feature names, or before none.
constexpr std::string_view kTierNamePrefix = "ID_";

}  // namespace

std::unique_ptr<MarketingFeature> MarketingFeature::FindContentForURL(std::string_view url, BID bid,
                                                                      MarketingFeatureID feature) {
  std::unique_ptr<MarketingFeature> image = TheAppClass().NewMarketingFeature(bid, feature);
  if (image == nullptr || !image->IsImbeddedContent()) return nullptr;
  for (uint32_t index = 1;; ++index) {
    image->SetImbeddedContentIndex(index);
    if (!image->ReadFeatureData()) return nullptr;
    if (image->GetSourceURL() == url) return image;
  }
}

MarketingFeatureID MarketingFeature::GetImbeddedFeatureID() const {
  return m_feature == MarketingFeatureID::kFIInfoTab ? MarketingFeatureID::kInfoImage
                                                     : MarketingFeatureID::kNone;
}

std::string MarketingFeature::GetFeatureDesc() const {
  const auto index = static_cast<size_t>(m_feature);
  return std::string(index < std::size(kDescriptions) ? kDescriptions[index] : "");
}

void MarketingFeature::operator<<(const TagItems& body) {
  for (const TagItem& item : body) {
    switch (item.Tag<FeatureTag>()) {
      case FeatureTag::kSourceURL: item.Read(m_source_url); break;
      case FeatureTag::kLinkURL: item.Read(m_link_url); break;
      case FeatureTag::kTimeStamp: item.Read(m_time_stamp); break;
      case FeatureTag::kExpirationDate: item.Read(m_expiration_date); break;
      case FeatureTag::kLocalFileName: item.Read(m_local_file_name); break;
      case FeatureTag::kImbeddedIndex: item.Read(m_imbedded_index); break;
      case FeatureTag::kContentType: item.Read(m_content_type); break;
    }
  }
}

void MarketingFeature::operator>>(TagBuff& body) const {
  body.Write(FeatureTag::kSourceURL, m_source_url);
  body.Write(FeatureTag::kLinkURL, m_link_url);
  body.Write(FeatureTag::kTimeStamp, m_time_stamp);
  body.Write(FeatureTag::kExpirationDate, m_expiration_date);
  body.Write(FeatureTag::kLocalFileName, m_local_file_name);
  body.Write(FeatureTag::kImbeddedIndex, m_imbedded_index);
  body.Write(FeatureTag::kContentType, m_content_type);
}

bool MarketingFeature::IsFeatureAllowedForBID() const {
  const OlBrandDetails* brand = OlBrandList::TheOlBrandList().GetBrandDetails(m_bid);
  if (brand == nullptr) return false;
  const OlTierDef* tier = OlTierDefList::TheOlTierDefList().FindTierDef(
      brand->GetTierCode(), brand->GetTierType(), OEVarnDistMethod::kDefault);
  if (tier == nullptr) return false;

  std::string name = GetFeatureDesc();
  if (StartsWithIgnoreCase(tier->GetFeatureName(0), kTierNamePrefix)) name.insert(0, kTierNamePrefix);
  for (uint32_t i = 0; i < tier->GetNumFeatureName(); ++i) {
    if (tier->GetFeatureName(i) == name) return true;
  }
  return false;
}

std::string MarketingFeature::RecordKey() const {
  return IsImbeddedContent() ? fmt::sprintf("%s%02d", GetFeatureDesc(), m_imbedded_index) : GetFeatureDesc();
}

bool MarketingFeature::ReadFeatureData() {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  if (store == nullptr) return false;
  const std::optional<StoredRecord> record =
      store->Load({RecordType::kMarketingContent, ToRecordId(m_bid), RecordKey()});
  if (record) *this << record->Items();
  return record.has_value();
}

bool MarketingFeature::WriteFeatureData() const {
  TagBuff body;
  *this >> body;
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  return store != nullptr && store->Save({RecordType::kMarketingContent, ToRecordId(m_bid), RecordKey()},
                                         body, ZEB_SEARCH_METHOD::kReplaceByIdAndKey);
}

bool MarketingFeature::DeleteFeatureData() const {
  const std::unique_ptr<ZEBBList> store = TheAppClass().NewZEBBList();
  return store != nullptr &&
         store->DeleteRecord({RecordType::kMarketingContent, ToRecordId(m_bid), RecordKey()});
}

bool MarketingFeature::HasExpired() const {
  return m_expiration_date.IsValidDate() && OEDateTime::FromTimeT(std::time(nullptr)) > m_expiration_date;
}

bool MarketingFeature::IsValid() const {
  if (m_local_file_name.empty()) return false;
  OlFile file(m_local_file_name, OlFile::Kind::kBinary, OlFile::Access::kRead);
  return file.Open(/*in_exe_dir=*/true) && IsFeatureAllowedForBID();
}

}  // namespace zentor
