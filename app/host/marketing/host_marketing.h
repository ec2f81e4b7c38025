// The reference host's side of marketing content: its index format, and where the content is kept.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/directory/marketing/parse_mkt_msg_index.h"
#include "engine/queue/items/online_q_item_mkt_msgs.h"
#include "platform/os/ini_file.h"

namespace zentor {

class HostMarketingItem final : public OnlineQItemMktMsgs {
 public:
  using OnlineQItemMktMsgs::OnlineQItemMktMsgs;

  // Made of numbers only, so that no server has a say in where a file goes.
  std::string GetLocalFileName() const override;
};

// The index is an INI text, with a section for each feature and dates as OFX writes them:
//
//   [INDEX]
//   expires=20300101
//   [FINFOTAB]
//   url=https://bank.example/about.html
//   link=https://bank.example/
//   published=20240101
//   expires=20300101
class HostMarketingIndex final : public ParseMktMsgIndex {
 public:
  using ParseMktMsgIndex::ParseMktMsgIndex;

  std::string GetIndexFileName() const override;
  void ParseIndex() override;
  std::unique_ptr<OnlineQItemMktMsgs> NewItemForFeature(MarketingFeatureID feature) override;
  OEDateTime GetIndexExpirationDate() const override { return DateOf("INDEX", "expires"); }

 private:
  OEDateTime DateOf(std::string_view section, std::string_view key) const;

  IniFile m_index;
};

}  // namespace zentor
