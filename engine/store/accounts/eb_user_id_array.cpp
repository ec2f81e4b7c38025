/*
 * Copies the user IDs once, when made, so later changes to the bank's accounts do not show in it.
 */
#include "engine/store/accounts/eb_user_id_array.h"

#include "engine/store/cache/eb_cache.h"

namespace zentor {

EBUserIDArray::EBUserIDArray(BID bid) {
  if (const auto bank_name = EBCache::MapBIDToBankName(bid)) m_users = EBCache::EnumSSNForBank(*bank_name);
}

const std::string* EBUserIDArray::GetUserID(int index) const {
  return index >= 0 && index < GetNumUsers() ? &m_users[index] : nullptr;
}

}  // namespace zentor
