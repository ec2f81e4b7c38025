#pragma once

#include <string>
#include <vector>

#include "engine/core/eb_types.h"

namespace zentor {

// The different user IDs of a bank's accounts. Empty for an unknown bank.
class EBUserIDArray {
 public:
  explicit EBUserIDArray(BID bid);

  int GetNumUsers() const { return static_cast<int>(m_users.size()); }
  // Null outside the array.
  const std::string* GetUserID(int index) const;

  auto begin() const { return m_users.begin(); }
  auto end() const { return m_users.end(); }

 private:
  std::vector<std::string> m_users;
};

}  // namespace zentor
