#include "testbank/ofx/branding_server.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "platform/ofx/objects/oe_branding.h"
#include "testbank/ofx/ofx_messages.h"

namespace zentor::testbank {
namespace {

using enum OETagID;

constexpr std::string_view kTier = "GOLD";

OEDataObj& AddTransaction(OEDataObj& set, OETagID tag, const OEDataObj& request) {
  return set.AddChild(tag).Set(kTrnUid, request.TextOf(kTrnUid));
}

void AnswerTiers(const OEDataObj& request, OEDataObj& transaction) {
  const OEDateTime updated(2024, 1, 1);
  if (request.DateOf(kVarnDtTierUp) >= updated) return AddStatus(transaction, OfxCode::kUpToDate);
  AddStatus(transaction, OfxCode::kSuccess);
  OEDataObj& tier = transaction.AddChild(kVarnMktTierRs).Set(kVarnDtTierUp, updated).AddChild(kVarnTierDef);
  tier.Set(kVarnTierCode, kTier).Set(kVarnTierType, 0).Set(kVarnDistMethod, 0);
  for (const char* feature : {"SPLASH", "FINFOTAB", "OCBANNER", "INFIMG", "OLCLOGO"})
    tier.Add(kVarnFeature, feature);
}

}  // namespace

Reply BrandingServer::Answer(std::string_view request) const {
  OEFileRq request_file;
  std::string complaint = "No branding was asked for.\n";
  const OEDataObj* const request_body = ReadRequest(request, request_file, complaint);
  const OEDataObj* const requests =
      request_body != nullptr ? request_body->ChildOf(kVarnBrandMsgsRqV1) : nullptr;
  if (requests == nullptr) return {.body = complaint, .status = Reply::kBadRequest};

  OEFileRs file;
  OEDataObj& body = file.AddChild(kOfxRs);
  AddSignOn(body, OfxCode::kSuccess, OEDateTime::FromTimeT(std::time(nullptr)));
  OEDataObj& answers = body.AddChild(kVarnBrandMsgsRsV1);
  for (const auto& transaction : requests->Children()) {
    if (const OEDataObj* branding = transaction->ChildOf(kVarnBrandRq)) {
      AnswerBranding(*branding, AddTransaction(answers, kVarnBrandTrnRs, *transaction));
    } else if (const OEDataObj* tiers = transaction->ChildOf(kVarnMktTierRq)) {
      AnswerTiers(*tiers, AddTransaction(answers, kVarnMktTierTrnRs, *transaction));
    }
  }
  return WriteAnswer(file);
}

bool BrandingServer::Change(std::string_view key, std::string_view value) {
  static constexpr std::pair<std::string_view, std::string BrandingServer::*> kKeys[] = {
      {"name", &BrandingServer::m_name},         {"url", &BrandingServer::m_url},
      {"protocol", &BrandingServer::m_protocol}, {"marketing", &BrandingServer::m_marketing_url},
      {"move", &BrandingServer::m_move_message},
  };
  const auto* const found = std::ranges::find(kKeys, key, [](const auto& entry) { return entry.first; });
  if (found == std::end(kKeys)) return false;
  this->*found->second = value;
  m_updated = m_updated.PlusDays(1);
  return true;
}

// A bank that it does not know is left out, and one that the client has up to date comes without details.
void BrandingServer::AnswerBranding(const OEDataObj& request, OEDataObj& transaction) const {
  AddStatus(transaction, OfxCode::kSuccess);
  OEDataObj& answer = transaction.AddChild(kVarnBrandRs);
  const auto* const selection = request.ChildOf<OEVarnSelectByBID>(kVarnSelectByBid);
  if (selection == nullptr) return;
  for (const OEVarnBIDInfo* asked : selection->BIDInfos()) {
    if (asked->GetBid() != kBID) continue;
    OEDataObj& data = answer.AddChild(kVarnBrandData);
    data.AddChild(kVarnBidInfo).Set(kVarnBid, kBID).Set(kVarnDtUpdate, m_updated);
    if (asked->GetDateTimeUpdate() < m_updated) Describe(data.AddChild(kVarnBrandDetails));
  }
}

void BrandingServer::Describe(OEDataObj& details) const {
  details.Set(kVarnBrandName, m_name).Set(kVarnProfileUrl, m_url).Set(kVarnRpxFlag, m_protocol);
  details.Set(kVarnTierCode, kTier).Set(kVarnMktIndexUrl, m_marketing_url);
  details.AddChild(kFi).Set(kOrg, "TESTBANK").Set(kFid, "9500");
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
  if (m_move_message.empty()) return;
  details.AddChild(kVarnSpChange)
      .Set(kVarnSpProfileUrl, m_url)
      .Set(kVarnSpCleanMsg, m_move_message)
      .Set(kVarnSpDirtyMsg, m_move_message);
}

}  // namespace zentor::testbank
