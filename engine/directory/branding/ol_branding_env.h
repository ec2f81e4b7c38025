#pragma once

#include "engine/host/record_type.h"
#include "platform/ofx/values/oe_string.h"
#include "platform/os/bytes.h"

namespace zentor {

class AppIO;
class TagBuff;
class ZEBBank;

// Which server the stored branding came from.
class OlBrandingEnv {
 public:
  virtual ~OlBrandingEnv() = default;

  // Stores the URL of the host's branding server. False when it has none.
  [[nodiscard]] bool Save(ZEBBank& store);

  // Prints the record if it is of this class's type.
  static void DumpRec(RecordType type, ByteSpan body, AppIO& out);

  [[nodiscard]] virtual bool SaveToTagBuff(TagBuff& body) const;
  [[nodiscard]] virtual bool WriteToZEB(ZEBBank& store) const;
  virtual void RestoreFromTagBuff(TagBuff& body);

 private:
  OEString m_url;
};

}  // namespace zentor
