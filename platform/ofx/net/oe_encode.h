#pragma once

#include <string_view>

#include "platform/ofx/values/oe_buffer.h"

namespace zentor {

// The transport encoding of a hub request's body. TLS already protects it, so the bytes stay as they are.
class OEEncode {
 public:
  void SetInputData(std::string_view bytes) { m_output = OEBuffer(bytes); }
  const OEBuffer& GetOutputData() const { return m_output; }

 private:
  OEBuffer m_output;
};

}  // namespace zentor
