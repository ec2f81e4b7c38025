#include "engine/protocol/ofx/import_ofx_rs.h"

#include <algorithm>
#include <vector>

#include "engine/protocol/ofx/ofx_maps.h"
#include "platform/ofx/objects/oe_envelopes.h"

namespace zentor {
namespace {

using enum OETagID;

constexpr std::string_view kCardRouting = "000000000";

bool IsStatementResponse(OETagID set, OETagID response) {
  switch (set) {
    case kBankMsgsRsV1: return response == kStmtRs || response == kStmtEndRs || response == kIntraRs;
    case kCreditCardMsgsRsV1: return response == kCcStmtRs || response == kCcStmtEndRs;
    case kInvStmtMsgsRsV1: return response == kInvStmtRs;
    case kSecListMsgsRsV1: return true;
    default: return false;
  }
}

const OETransBase* ResponseAt(const OEMessageSetRs& set, uint32_t index) {
  const OETransRs* transaction = set.GetTrans(index);
  return transaction != nullptr ? transaction->GetActualTrans() : nullptr;
}

}  // namespace

bool ImportOFXRs::IsStatementData() const {
  const std::vector<OETransRs*> transactions = m_response->Transactions();
  return !transactions.empty() &&
         std::all_of(transactions.begin(), transactions.end(), [this](const OETransRs* each) {
           const OETransBase* response = each->GetActualTrans();
           return response != nullptr && IsStatementResponse(m_response->GetType(), response->GetType());
         });
}

bool ImportOFXRs::ExtractAcctInfo(uint32_t index, ImportedAccount& account) const {
  const OETransBase* response = ResponseAt(*m_response, index);
  if (response == nullptr) return false;
  const OETagID tag = response->GetType();
  const bool bank = m_response->GetType() == kBankMsgsRsV1 && tag == kStmtRs;
  const bool card = m_response->GetType() == kCreditCardMsgsRsV1 && (tag == kCcStmtRs || tag == kCcStmtEndRs);
  const auto* from = response->ChildOfClass<OEBankOrCCAccount>();
  if ((!bank && !card) || from == nullptr) return false;

  account.currency = response->TextOf(kCurDef);
  account.account_id = from->GetAccountID();
  account.routing = card ? kCardRouting : from->GetBankID().View();
  account.type = MapOEToEBAcctType(from->GetAccountType());
  if (bank && account.type == EBAccountType::kCreditCard) account.type = EBAccountType::kAny;
  return account.type != EBAccountType::kAny;
}

std::string_view ImportOFXRs::GetRSFeatureName(uint32_t index) const {
  const OETransBase* response = ResponseAt(*m_response, index);
  return response != nullptr ? response->GetTagName() : std::string_view();
}

}  // namespace zentor
