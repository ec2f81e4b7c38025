// What a transaction list remembers so that finding duplicates takes time linear in a download's size.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/store/transactions/bank_trans_list.h"
#include "engine/store/transactions/trans_corrections.h"

namespace zentor {

// A bank that re-dates a pending transaction moves it by days, not months, so another day of a FITID is
// looked for this far around its own, which costs a download the days that it spans and no more.
inline constexpr int kRedatedWithinDays = 31;

// Nullopt where the day is none or the move leaves the years that a packed date holds.
std::optional<ONLINE_DATE_TYPE> DaysAway(ONLINE_DATE_TYPE date, int days);

// Stored transactions, each described by a text, that can each answer for one downloaded transaction.
class MatchPool {
 public:
  void Add(std::string description) { ++m_unmatched[std::move(description)]; }

  bool Has(const std::string& description) const {
    const auto found = m_unmatched.find(description);
    return found != m_unmatched.end() && found->second > 0;
  }

  // Uses one up, if any is left.
  bool Take(const std::string& description) {
    const auto found = m_unmatched.find(description);
    if (found == m_unmatched.end() || found->second == 0) return false;
    --found->second;
    return true;
  }

 private:
  std::unordered_map<std::string, int> m_unmatched;
};

// In both states.
struct BankTransList::StoredDay {
  std::unordered_set<std::string> keys_after_day;  // As TransKeys::AfterDay gives them.
  std::unordered_set<std::string> replaced;        // The FITIDs that the day's stored replacements name.
};

// Where the account's transactions of each FITID that the download has are stored, on any day, read once
// when the download first needs to look beyond a day, and kept up to date while it stores.
struct BankTransList::StoredFitids {
  std::unordered_map<std::string, std::vector<TransIdentity>> places;  // Source and day; no FITID.
  std::unordered_set<std::string> replaced;  // Those of the FITIDs that stored replacements name.
};

struct BankTransList::Download {
  // For each IdentityField, where each of its values last occurs in the list.
  using LastPositions = std::unordered_map<std::string, int>;
  std::array<std::optional<LastPositions>, 3> last_positions;
  int position = 0;  // Of the transaction that is being stored.

  bool account_was_empty = false;
  // By key, and read before the download adds anything under that key.
  std::unordered_map<std::string, std::unordered_set<std::string>> long_fitids;
  // What is stored of each day and source, read the first time that the day is asked about.
  std::unordered_map<uint32_t, StoredDay> days;
  std::unordered_map<std::string, MatchPool> anonymous;
  // By the key of a source and day: the particulars of what is stored there with a FITID, and without.
  struct ParticularsOnDay {
    MatchPool named;
    MatchPool unnamed;
  };
  std::unordered_map<std::string, ParticularsOnDay> on_day;
  // The former provider's transactions by their particulars, each able to answer once, and those of them
  // that are to take the new provider's FITID.
  std::optional<std::unordered_map<std::string, std::vector<BankTrans*>>> former_provider;
  std::vector<std::pair<BankTrans*, std::string>> renamed;
  // The FITIDs that the download's corrections name.
  std::optional<std::unordered_set<std::string>> corrected;
  std::optional<TransCorrections> kept_corrections;
  std::optional<StoredFitids> stored_fitids;
  // Where the download has stored each FITID.
  std::unordered_map<std::string, std::vector<TransIdentity>> stored_here;
  // The FITIDs found on two days, with the days, each told once.
  std::set<std::tuple<std::string, ONLINE_DATE_TYPE, ONLINE_DATE_TYPE>> told_days;
};

// What other roads stored, each able to answer for one transaction: by its particulars on its day, or by its
// FITID on a day near it.
struct BankTransList::OtherSources {
  struct Delivered {
    ONLINE_DATE_TYPE day;
    std::string particulars;
    std::string amount;  // With its sign and the check number: the particulars but the day.
  };
  std::vector<SessionDataSrc> sources;
  std::unordered_set<ONLINE_DATE_TYPE> loaded_days;
  bool loaded_undated = false;
  MatchPool transactions;
  std::unordered_map<std::string, std::vector<Delivered>> by_fitid;
};

}  // namespace zentor
