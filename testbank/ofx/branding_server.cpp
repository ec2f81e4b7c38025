/*
 * Answers branding requests about a fixed set of brands, and lets them be changed while the bank
 * runs. Answer reads the request and gives each brand or tier transaction one of its own in the
 * reply. Both kinds compare the client's date with the server's and leave out details that the
 * client already has. Change therefore moves a brand's date on with each new value, which is what
 * makes clients fetch it again.
 */
#include "testbank/ofx/branding_server.h"

#include <algorithm>
#include <iterator>

#include "platform/ofx/objects/oe_branding.h"
#include "testbank/clock.h"
#include "testbank/ofx/ofx_messages.h"

namespace zentor::testbank {
namespace {

using enum OETagID;

// Used in the tier's definition and in each brand's details, which must agree for a client to
// match a brand to its features.
constexpr std::string_view kTier = "GOLD";

// The client's TRNUID is repeated so that it can pair each answer with what it asked.
OEDataObj& AddTransaction(OEDataObj& set, OETagID tag, const OEDataObj& request) {
  return set.AddChild(tag).Set(kTrnUid, request.TextOf(kTrnUid));
}

void AnswerTiers(const OEDataObj& request, OEDataObj& transaction) {
  const OEDateTime updated(2024, 1, 1);
  // A client that has the tier of 2024-01-01 or later gets the status alone; one with an earlier
  // date gets the full definition.
  if (request.DateOf(kVarnDtTierUp) >= updated) return AddStatus(transaction, OfxCode::kUpToDate);
  AddStatus(transaction, OfxCode::kSuccess);
  OEDataObj& tier = transaction.AddChild(kVarnMktTierRs).Set(kVarnDtTierUp, updated).AddChild(kVarnTierDef);
  tier.Set(kVarnTierCode, kTier).Set(kVarnTierType, 0).Set(kVarnDistMethod, 0);
  for (const char* feature : {"SPLASH", "FINFOTAB", "OCBANNER", "INFIMG", "OLCLOGO", "BIGLOGO"}) {
    tier.Add(kVarnFeature, feature);
  }
}

void Describe(const BrandingServer::Brand& brand, OEDataObj& details) {
  details.Set(kVarnBrandName, brand.name)
      .Set(kVarnProfileUrl, brand.profile_url)
      .Set(kVarnRpxFlag, brand.protocol);
  details.Set(kVarnTierCode, kTier).Set(kVarnMktIndexUrl, brand.marketing_url);
  details.AddChild(kFi).Set(kOrg, "TESTBANK").Set(kFid, std::to_string(brand.bid));
  OEDataObj& services = details.AddChild(kVarnServiceList);
  for (OEVarnService service :
       {OEVarnService::kBanking, OEVarnService::kCreditCard, OEVarnService::kBillPay}) {
    services.Add(kVarnService, service);
  }
  for (const char* feature : {"STMTRS", "CCSTMTRS"}) {
    details.AddChild(kVarnBrowserCentric)
        .Set(kVarnFeature, feature)
        .Set(kVarnWebAccess, OEVarnWebAccess::kBrowserOrDirect);
  }
  // Without a message no change of provider is sent, even if move_url is set. With one, the
  // address falls back to the brand's own profile_url, and the same text serves for both message
  // fields.
  if (brand.move_message.empty()) return;
  details.AddChild(kVarnSpChange)
      .Set(kVarnSpProfileUrl, brand.move_url.empty() ? brand.profile_url : brand.move_url)
      .Set(kVarnSpCleanMsg, brand.move_message)
      .Set(kVarnSpDirtyMsg, brand.move_message);
}

}  // namespace

Reply BrandingServer::Answer(std::string_view request) const {
  OEFileRq request_file;
  // Stands for a request that can be read but holds no branding messages.
  std::string complaint = "No branding was asked for.\n";
  const OEDataObj* const request_body = ReadRequest(request, request_file, complaint);
  const OEDataObj* const requests =
      request_body != nullptr ? request_body->ChildOf(kVarnBrandMsgsRqV1) : nullptr;
  if (requests == nullptr) return {.body = complaint, .status = Reply::kBadRequest};

  OEFileRs file;
  OEDataObj& body = file.AddChild(kOfxRs);
  AddSignOn(body, OfxCode::kSuccess, OEDateTime::FromTimeT(BankNow()));
  OEDataObj& answers = body.AddChild(kVarnBrandMsgsRsV1);
  // Answers keep the order of the request. A transaction of neither kind is passed over without
  // one.
  for (const auto& transaction : requests->Children()) {
    if (const OEDataObj* branding = transaction->ChildOf(kVarnBrandRq)) {
      AnswerBranding(*branding, AddTransaction(answers, kVarnBrandTrnRs, *transaction));
    } else if (const OEDataObj* tiers = transaction->ChildOf(kVarnMktTierRq)) {
      AnswerTiers(*tiers, AddTransaction(answers, kVarnMktTierTrnRs, *transaction));
    }
  }
  return WriteAnswer(file);
}

bool BrandingServer::Change(std::string_view key, std::string_view value, uint32_t bid) {
  // Maps each key to the member that it sets, so a new key needs only a new pair here.
  static constexpr std::pair<std::string_view, std::string Brand::*> kKeys[] = {
      {"name", &Brand::name},         {"url", &Brand::profile_url},
      {"protocol", &Brand::protocol}, {"marketing", &Brand::marketing_url},
      {"move", &Brand::move_message}, {"move-url", &Brand::move_url},
  };
  const auto* const found = std::ranges::find(kKeys, key, [](const auto& entry) { return entry.first; });
  const auto brand_of_bid = std::ranges::find(m_brands, bid, &Brand::bid);
  // Both lookups are checked before anything is written, so a refused change leaves the brand and
  // its date alone.
  if (found == std::end(kKeys) || brand_of_bid == m_brands.end()) return false;
  Brand& brand = *brand_of_bid;
  brand.*found->second = value;
  // The date counts changes rather than telling the real day: after three changes a brand made
  // with the default date stands at 2024-01-04. Setting the value that it already has counts too.
  brand.updated = brand.updated.PlusDays(1);
  return true;
}

bool BrandingServer::SpeaksOfx(uint32_t bid) const {
  const auto brand = std::ranges::find(m_brands, bid, &Brand::bid);
  // A bank that is not known gives false, like one with another protocol.
  return brand != m_brands.end() && brand->protocol == "0";
}

// A bank that it does not know is left out, and one that the client has up to date comes without details.
void BrandingServer::AnswerBranding(const OEDataObj& request, OEDataObj& transaction) const {
  // The status is success even when nothing follows, as when the request selects no banks or only
  // unknown ones.
  AddStatus(transaction, OfxCode::kSuccess);
  OEDataObj& answer = transaction.AddChild(kVarnBrandRs);
  const auto* const selection = request.ChildOf<OEVarnSelectByBID>(kVarnSelectByBid);
  if (selection == nullptr) return;
  for (const OEVarnBIDInfo* asked : selection->BIDInfos()) {
    const auto brand = std::ranges::find(m_brands, asked->GetBid(), &Brand::bid);
    if (brand == m_brands.end()) continue;
    OEDataObj& data = answer.AddChild(kVarnBrandData);
    data.AddChild(kVarnBidInfo).Set(kVarnBid, brand->bid).Set(kVarnDtUpdate, brand->updated);
    // Equal dates bring no details. After one change to a brand dated 2024-01-01, a client that
    // still has that date is behind 2024-01-02 and gets them.
    if (asked->GetDateTimeUpdate() < brand->updated) Describe(*brand, data.AddChild(kVarnBrandDetails));
  }
}

}  // namespace zentor::testbank
