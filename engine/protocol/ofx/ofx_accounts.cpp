/*
 * Translates in both directions between OFX account aggregates and account references, looking
 * accounts up in EBCache and converting their types with the functions of ofx_maps.
 */
#include "engine/protocol/ofx/ofx_accounts.h"

#include <optional>

#include "engine/protocol/ofx/ofx_maps.h"
#include "engine/store/cache/eb_cache.h"
#include "platform/ofx/objects/oe_accounts.h"

namespace zentor {

AcctRef AcctRefFromOEAccount(const OEAccount* account, BID bid) {
  if (account == nullptr) return kNoAccount;

  // Anything but a bank account is looked for as a card.
  EBCache::Filter routing;
  EBAccountType type = EBAccountType::kCreditCard;
  if (const auto* bank = account->As<OEBankOrCCAccount>(); bank != nullptr && !bank->IsCard()) {
    routing = bank->GetBankID().View();
    type = MapOEToEBAcctType(bank->GetAccountType());
  }

  const bool card = type == EBAccountType::kCreditCard;
  const OEString& number = account->GetAccountID();
  // Without a bank the search needs the account type. With one, the bank takes its place and the
  // type counts only through the card flag.
  const AcctRef found = bid == kNoBID ? EBCache::GetFirstAcctRef(routing, type, number, card, std::nullopt)
                                      : EBCache::GetFirstAcctRef(bid, routing, number, card, std::nullopt);
  return found == kAccountNotFound ? kNoAccount : found;
}

bool OEAccountFromAcctRef(AcctRef account, OEBankOrCCAccount& aggregate) {
  if (account == kNoAccount) return false;
  const std::optional<AcctInfoListItem> item = EBCache::AcctRefToAcctItem(account);
  if (!item) return false;

  if (item->account_type != EBAccountType::kCreditCard) {
    aggregate.SetBankID(item->routing_number);
    aggregate.SetAccountType(MapEBToOEAcctType(item->account_type));
  }
  // Cards get this number too, but neither a routing number nor a type.
  aggregate.SetAccountID(item->account_number);
  return true;
}

}  // namespace zentor
