#pragma once

#include <memory>

#include "engine/crypto/toolkit/key.h"
#include "engine/crypto/wrappers/buffer.h"

namespace zentor::SCE {

// A key object made from bytes: a raw key, or an encoded one.
class Key {
 public:
  Key(const KeyInfoRecord& type, Buffer data);

  // Null when the data is empty or was refused.
  CT_KEY* KeyObject() const { return m_key.get(); }
  const Buffer& Data() const { return m_data; }
  size_t Length() const { return m_data.Length(); }

 private:
  Buffer m_data;
  std::unique_ptr<CT_KEY> m_key;
};

}  // namespace zentor::SCE
