/*
 * Takes over the bytes first, then offers the toolkit the stored copy rather than the moved-from
 * parameter.
 */
#include "engine/crypto/wrappers/key.h"

#include <utility>

namespace zentor::SCE {

Key::Key(const KeyInfoRecord& type, Buffer data) : m_data(std::move(data)), m_key(ctCreateKey()) {
  if (Length() == 0 || ctFailed(ctSetKeyInfo(m_key.get(), type, m_data.Bytes()))) ctDestroyKey(m_key);
}

}  // namespace zentor::SCE
