/*
 * Copies a bank's account references out of EBCache on construction, so later cache changes do not
 * alter a list being walked; the bill-pay list then drops the accounts without that service.
 */
#include "engine/store/cache/account_list.h"

#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

// Only the bill-pay test depends on `bid`. A service outside these four matches no account, so
// filtering by it empties the list.
bool UsesService(AcctRef account, BID bid, ONLINE_SERVICE_TYPE service) {
  switch (service) {
    case ONLINE_SERVICE_TYPE::kBanking: return EBCache::IsAcctBankOnline(account);
    case ONLINE_SERVICE_TYPE::kBillPay: return EBCache::IsAcctBillPayEnabled(account, bid);
    case ONLINE_SERVICE_TYPE::kInvestment: return EBCache::IsAcctInvest(account);
    case ONLINE_SERVICE_TYPE::kCreditCard: return EBCache::IsAcctCreditCard(account);
    default: return false;
  }
}

}  // namespace

OLAccountList::OLAccountList(BID bid, std::optional<std::string_view> ssn)
    : m_accounts(ssn ? EBCache::EnumAcctsForSSN(bid, *ssn) : EBCache::EnumAcctsForBank(bid)) {}

AcctRef OLAccountList::GetAcctRef(int index) const {
  return index >= 0 && index < GetCount() ? m_accounts[index] : kNoAccount;
}

BPAccountList::BPAccountList(BID bid, std::optional<std::string_view> ssn) : OLAccountList(bid, ssn) {
  FilterByService(bid, ONLINE_SERVICE_TYPE::kBillPay);
}

// Removes for good: a second call narrows what the first one left.
void BPAccountList::FilterByService(BID bid, ONLINE_SERVICE_TYPE service) {
  std::erase_if(m_accounts, [=](AcctRef account) { return !UsesService(account, bid, service); });
}

}  // namespace zentor
