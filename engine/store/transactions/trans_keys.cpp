#include "engine/store/transactions/trans_keys.h"

#include <algorithm>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "engine/store/accounts/account_records.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

constexpr size_t kSequenceStringWidth = 17;

}  // namespace

std::optional<TransKeys> TransKeys::For(ZEB& store, AcctRef account) {
  auto text = AccountRecordKey(store, account, RecordType::kTransaction);
  if (!text) return std::nullopt;
  return TransKeys(std::move(*text), FitidLengthFor(account));
}

size_t TransKeys::FitidLengthFor(AcctRef account) {
  return EBCache::IsAcctInvest(account) ? kInvestmentFitidLength : kFitidLength;
}

std::string TransKeys::DayPrefix(TxMatchValue state, const TransIdentity& identity) const {
  return fmt::format(FMT_COMPILE("{} {} {} {:05}"), m_account_text, ToNumber(state),
                     ToNumber(identity.source), ToNumber(identity.posted));
}

std::string TransKeys::Exact(TxMatchValue state, const TransIdentity& identity) const {
  if (state == TxMatchValue::kAny) return m_account_text;
  std::string key = DayPrefix(state, identity);
  // Widths count bytes.
  if (!identity.fitid.empty()) {
    key += identity.fitid.substr(0, m_fitid_length);
    key += IsLong(identity.fitid) ? '1' : '0';
  } else {
    key += fmt::format("{:05} ", identity.sequence_number);
    key.append(kSequenceStringWidth - std::min(kSequenceStringWidth, identity.sequence_string.size()), ' ');
    key += identity.sequence_string;
  }
  return key;
}

std::string TransKeys::Prefix(TxMatchValue state, const TransIdentity& identity) const {
  const bool names_one =
      !identity.fitid.empty() || identity.sequence_number != 0 || !identity.sequence_string.empty();
  if (state == TxMatchValue::kAny || names_one) return Exact(state, identity);
  if (identity.posted != TransIdentity::kAnyDate) return DayPrefix(state, identity);
  return fmt::format("{} {}", m_account_text, ToNumber(state));
}

RecordQuery TransKeys::At(TxMatchValue state, const TransIdentity& identity) const {
  return {RecordType::kTransaction, kAnyId, Exact(state, identity)};
}

RecordQuery TransKeys::Under(TxMatchValue state, const TransIdentity& identity) const {
  return {RecordType::kTransaction, kAnyId, Prefix(state, identity), KeyMatch::kPrefix};
}

RecordQuery TransKeys::FromSource(TxMatchValue state, SessionDataSrc source) const {
  return {RecordType::kTransaction, kAnyId,
          fmt::format(FMT_COMPILE("{} {} {} "), m_account_text, ToNumber(state), ToNumber(source)),
          KeyMatch::kPrefix};
}

bool TransKeys::Find(ZEB& store, const TransIdentity& identity) const {
  return store.FindRecord(At(TxMatchValue::kNew, identity)) ||
         store.FindRecord(At(TxMatchValue::kProcessed, identity));
}

}  // namespace zentor
