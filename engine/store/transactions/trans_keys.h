// The keys of an account's transaction records (see docs/formats.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/dates.h"
#include "engine/core/eb_types.h"
#include "engine/host/app_store.h"

namespace zentor {

class ZEB;

// The process state that a key is for.
enum class TxMatchValue { kAny = -1, kNew = 0, kProcessed = 1 };
inline constexpr TxMatchValue kStoredTxStates[] = {TxMatchValue::kNew, TxMatchValue::kProcessed};

// What a key says of a transaction. A FITID takes the place of the two sequence fields.
struct TransIdentity {
  static constexpr ONLINE_DATE_TYPE kAnyDate{0xFFFF};

  SessionDataSrc source = SessionDataSrc::eDataSrcUnknown;
  ONLINE_DATE_TYPE posted = kAnyDate;
  std::string_view fitid{};
  uint16_t sequence_number = 0;
  std::string_view sequence_string{};
};

// Holds the account's encrypted text, with which all its keys begin, so that it is encrypted only once.
class TransKeys {
 public:
  // How much of a FITID a key holds.
  static constexpr size_t kFitidLength = 20;
  static constexpr size_t kInvestmentFitidLength = 12;

  // Nullopt for an account that the cache does not know.
  static std::optional<TransKeys> For(ZEB& store, AcctRef account);

  static size_t FitidLengthFor(AcctRef account);

  // Whether other FITIDs can have the same key.
  bool IsLong(std::string_view fitid) const { return fitid.size() > m_fitid_length; }

  // The key of one transaction; for kAny, the account's text alone.
  std::string Exact(TxMatchValue state, const TransIdentity& identity) const;
  // What that key holds after the prefix of its state, source and day, which is as long in either state.
  std::string AfterDay(const TransIdentity& identity) const;
  // The same, but an identity without FITID or sequence gives what the keys of its source and day begin with,
  // and one without a date what those of the state begin with.
  std::string Prefix(TxMatchValue state, const TransIdentity& identity = {}) const;

  // The records under those keys.
  RecordQuery At(TxMatchValue state, const TransIdentity& identity) const;
  RecordQuery Under(TxMatchValue state, const TransIdentity& identity = {}) const;
  // Those of one state and source, on every day.
  RecordQuery FromSource(TxMatchValue state, SessionDataSrc source) const;
  // The source and day of a key of this account's; nullopt for any other key.
  std::optional<TransIdentity> SourceAndDayOf(std::string_view key) const;
  // Moves the store's position to the first record under the identity's key, new or else processed.
  [[nodiscard]] bool Find(ZEB& store, const TransIdentity& identity) const;

 private:
  TransKeys(std::string account_text, size_t fitid_length)
      : m_account_text(std::move(account_text)), m_fitid_length(fitid_length) {}

  std::string DayPrefix(TxMatchValue state, const TransIdentity& identity) const;
  void AppendAfterDay(std::string& key, const TransIdentity& identity) const;

  std::string m_account_text;
  size_t m_fitid_length;
};

}  // namespace zentor
