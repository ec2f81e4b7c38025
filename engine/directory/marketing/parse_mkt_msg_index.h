#pragma once

#include <memory>
#include <string>

#include "engine/core/eb_types.h"
#include "engine/directory/marketing/marketing_feature.h"
#include "platform/ofx/values/oe_date_time.h"

namespace zentor {

class OnlineQItemMktMsgs;

// A bank's marketing index, which says what content to fetch and when to ask again. The engine downloads it
// and keeps its expiry; its format, and so its reading, is the host's.
class ParseMktMsgIndex {
 public:
  explicit ParseMktMsgIndex(BID bid) : m_bid(bid) {}
  virtual ~ParseMktMsgIndex() = default;

  // The local file that the index is downloaded to, and that ParseIndex reads.
  virtual std::string GetIndexFileName() const = 0;
  virtual void ParseIndex() = 0;
  // The item that downloads the feature; null when the index does not list it.
  virtual std::unique_ptr<OnlineQItemMktMsgs> NewItemForFeature(MarketingFeatureID feature) = 0;
  // As the parsed index states it. An invalid date has the index fetched in every run.
  virtual OEDateTime GetIndexExpirationDate() const { return {}; }

  // By the stored expiry; true when none is stored.
  virtual bool HasIndexExpired() const;

  // Store the index's own expiry, or one that has passed.
  bool SetExpirationDate() const;
  bool ResetExpirationDate() const;
  bool DeleteIndexRecord() const;

  BID GetBank() const { return m_bid; }

 private:
  bool WriteExpirationDate(const OEDateTime& date) const;

  BID m_bid;
};

}  // namespace zentor
