#pragma once

#include <cstdint>

#include "engine/core/eb_types.h"

namespace zentor {

class ZEB;

// Which sources have ever delivered transactions for an account.
class TranDataSource {
 public:
  // Loads the account's record, if it has one.
  TranDataSource(AcctRef account, ZEB& store);

  // False when there is no record.
  bool Load(ZEB& store);
  [[nodiscard]] bool Save(ZEB& store) const;
  // False when there was no record.
  bool Delete(ZEB& store) const;

  bool HasSource(SessionDataSrc source) const;
  // The number of sources that the record held when it was read.
  int GetCount() const { return m_count; }
  // Adds the source and saves. False when the record could not be written.
  [[nodiscard]] bool MarkSource(SessionDataSrc source, ZEB& store);

 private:
  AcctRef m_account;
  uint32_t m_mask = 0;  // One bit for each source.
  int m_count = 0;
};

}  // namespace zentor
