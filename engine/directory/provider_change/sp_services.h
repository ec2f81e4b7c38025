// The services that can change provider: their message sets, and the accounts that use them.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/eb_types.h"
#include "engine/host/sp_change_types.h"
#include "platform/ofx/schema/oe_tag_id.h"

namespace zentor {

class OlProfileRs;
class SPChangeDetails;

struct SPServiceMessageSet {
  SPService service;
  OETagID set;
  OETagID version;
};

// In the order in which a change is checked and carried out.
inline constexpr std::array<SPServiceMessageSet, 4> kSPServices = {{
    {SPService::kBanking, OETagID::kBankMsgSet, OETagID::kBankMsgSetV1},
    {SPService::kCreditCard, OETagID::kCreditCardMsgSet, OETagID::kCreditCardMsgSetV1},
    {SPService::kInvestment, OETagID::kInvStmtMsgSet, OETagID::kInvStmtMsgSetV1},
    {SPService::kBillPay, OETagID::kBillPayMsgSet, OETagID::kBillPayMsgSetV1},
}};

// What a profile does to a service that `provider` has run so far. One that names no provider changes
// nothing.
SPServiceStatus CompareProvider(std::string_view provider, const OlProfileRs& profile, OETagID set,
                                OETagID version);

// An empty user ID stands for every user of the bank.
std::vector<AcctRef> AccountsUsing(SPService service, BID bid, std::string_view user_id);

// What the host's policy says of the bank's pending payments. Nothing when they do not matter: no account
// pays bills there, or the payments stay with their provider.
std::optional<bool> DoPaymentsAllowSPChange(BID bid, SPChangeDetails& details);

}  // namespace zentor
