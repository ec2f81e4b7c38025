/*
 * Builds the text keys under which an account's transactions are stored, and reads the source and
 * day back out of them. A key is the account's text, then the state, the source and a five-digit
 * day, each after a blank, and directly behind the day either a FITID part or a sequence part.
 * Exact and Prefix join these pieces, and At, Under and FromSource wrap the results in queries.
 * SourceAndDayOf takes apart what DayPrefix writes, so the two must change together.
 */
#include "engine/store/transactions/trans_keys.h"

#include <algorithm>
#include <charconv>
#include <iterator>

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

// Day 42 is written as 00042. The fixed width lets the next part follow without a blank and still
// be told from the day.
std::string TransKeys::DayPrefix(TxMatchValue state, const TransIdentity& identity) const {
  return fmt::format(FMT_COMPILE("{} {} {} {:05}"), m_account_text, ToNumber(state),
                     ToNumber(identity.source), ToNumber(identity.posted));
}

std::string TransKeys::Exact(TxMatchValue state, const TransIdentity& identity) const {
  if (state == TxMatchValue::kAny) return m_account_text;
  std::string key = DayPrefix(state, identity);
  AppendAfterDay(key, identity);
  return key;
}

std::string TransKeys::AfterDay(const TransIdentity& identity) const {
  std::string end;
  AppendAfterDay(end, identity);
  return end;
}

// With a length of 20, the FITID "ABC" gives "ABC0", and one of 25 bytes gives its first 20 and
// then '1'. The last digit keeps a cut FITID apart from a whole one of exactly 20 bytes, but two
// long ones that begin alike still share a key.
void TransKeys::AppendAfterDay(std::string& key, const TransIdentity& identity) const {
  // Widths count bytes.
  if (!identity.fitid.empty()) {
    key += identity.fitid.substr(0, m_fitid_length);
    key += IsLong(identity.fitid) ? '1' : '0';
  } else {
    key += fmt::format("{:05} ", identity.sequence_number);
    // The min keeps the unsigned subtraction from wrapping: 3 bytes get 14 blanks before them, 20
    // bytes get none and are written whole.
    key.append(kSequenceStringWidth - std::min(kSequenceStringWidth, identity.sequence_string.size()), ' ');
    key += identity.sequence_string;
  }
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

// The blank at the end closes the source's number, so that source 1 does not also match the keys
// of source 12.
RecordQuery TransKeys::FromSource(TxMatchValue state, SessionDataSrc source) const {
  return {RecordType::kTransaction, kAnyId,
          fmt::format(FMT_COMPILE("{} {} {} "), m_account_text, ToNumber(state), ToNumber(source)),
          KeyMatch::kPrefix};
}

std::optional<TransIdentity> TransKeys::SourceAndDayOf(std::string_view key) const {
  if (!key.starts_with(m_account_text)) return std::nullopt;
  key.remove_prefix(m_account_text.size());
  // A blank before the state, the source and the date, which is as wide as DayPrefix writes it.
  constexpr size_t kDateWidth = 5;
  uint32_t numbers[3] = {};
  for (size_t i = 0; i < std::size(numbers); ++i) {
    if (!key.starts_with(' ')) return std::nullopt;
    key.remove_prefix(1);
    // The state and source run up to the next blank, but the day has none behind it and is taken
    // by width. When no blank is found, npos is larger than any key and the next line rejects it.
    const size_t width = i + 1 < std::size(numbers) ? key.find(' ') : kDateWidth;
    if (width > key.size()) return std::nullopt;
    const auto [end, error] = std::from_chars(key.data(), key.data() + width, numbers[i]);
    // A number must fill its whole width, so "12x" fails although from_chars reads 12 from it.
    if (error != std::errc() || end != key.data() + width) return std::nullopt;
    key.remove_prefix(width);
  }
  return TransIdentity{.source = static_cast<SessionDataSrc>(numbers[1]),
                       .posted = static_cast<ONLINE_DATE_TYPE>(numbers[2])};
}

bool TransKeys::Find(ZEB& store, const TransIdentity& identity) const {
  return store.FindRecord(At(TxMatchValue::kNew, identity)) ||
         store.FindRecord(At(TxMatchValue::kProcessed, identity));
}

}  // namespace zentor
