/*
 * Finds a bank's marketing index on disk, reads it as INI text and makes queue items from its
 * sections. ParseIndex must run first, since the items and the dates are looked up in the index it
 * keeps. File names are built from the bank's number.
 */
#include "app/host/marketing/host_marketing.h"

#include <optional>

#include <fmt/core.h>

#include "engine/core/ol_file.h"
#include "platform/ofx/values/oe_buffer.h"

namespace zentor {

std::string HostMarketingItem::GetLocalFileName() const {
  // Bank 12, feature 3 and image 1 give "MKT-12-03-01.DAT".
  return fmt::format("MKT-{}-{:02}-{:02}.DAT", ToNumber(GetBID()), ToNumber(GetFeatureID()),
                     GetImbeddedImageIx());
}

std::string HostMarketingIndex::GetIndexFileName() const {
  return fmt::format("MKT-{}.INI", ToNumber(GetBank()));
}

void HostMarketingIndex::ParseIndex() {
  OEBuffer text;
  OlFile file(GetIndexFileName(), OlFile::Kind::kText, OlFile::Access::kRead);
  const bool read = file.Open(/*in_exe_dir=*/true) && file.ReadAll(text, OlFile::Decoding::kPlain) != 0;
  // A missing or empty file replaces any earlier index with an empty one, so no features are
  // found.
  m_index = read ? IniFile(text.View()) : IniFile();
}

std::unique_ptr<OnlineQItemMktMsgs> HostMarketingIndex::NewItemForFeature(MarketingFeatureID feature) {
  const std::string section = MarketingFeature(GetBank(), feature).GetFeatureDesc();
  const std::optional<std::string> url = m_index.GetString(section, "url");
  // A feature needs a section name and a url; the link and both dates may be absent.
  if (section.empty() || !url) return nullptr;

  auto item = std::make_unique<HostMarketingItem>(GetBank(), feature);
  item->SetFeatureURL(*url);
  item->SetLinkURL(m_index.GetString(section, "link").value_or(""));
  item->SetTimeStamp(DateOf(section, "published"));
  item->SetExpirationDate(DateOf(section, "expires"));
  return item;
}

OEDateTime HostMarketingIndex::DateOf(std::string_view section, std::string_view key) const {
  return OEDateTime::Parse(m_index.GetString(section, key).value_or(""));
}

}  // namespace zentor
