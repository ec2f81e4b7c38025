#pragma once

#include <vector>

#include "engine/core/eb_types.h"

namespace zentor {

// The banks whose branding is asked for although they have no record yet. The engine asks for each new
// bank by itself, so it never keeps any here: neither AddBID nor Load adds one.
class OlBIDRequestList {
 public:
  static OlBIDRequestList& TheOlBIDRequestList();
  // Whether TheOlBIDRequestList has made the list since the last Delete.
  static bool Exists();
  static void Delete();

  void Load();
  void AddBID(BID /*bid*/) {}

  int GetNumBIDs() const { return static_cast<int>(m_bids.size()); }
  // kNoBID outside the list.
  BID GetBID(int index) const;
  // -1 when the bank is not in the list.
  int GetIndexForBID(BID bid) const;

  // Takes the bank out of the list and the store. False when it is not in the list.
  [[nodiscard]] bool DeleteBID(BID bid);
  // Writes the list if it has changed.
  [[nodiscard]] bool Save();

 protected:
  void ClearCache() { m_bids.clear(); }

 private:
  std::vector<BID> m_bids;
  bool m_dirty = false;
};

}  // namespace zentor
